#pragma once

namespace vexaplot {

class CChildFrameData;
class CGraphPage;

// The most columns the first graph of an opened file shows; the others stay in the document for
// plots the user binds later.
inline constexpr int kMaxAutoPlots = 32;

// Makes page show the numeric columns of doc, at most kMaxAutoPlots of them, in column order:
// the first plot takes the first numeric column and one plot is added for each further one.
// Takes time in proportion to the columns of doc. If the first column is a date-time column it is
// every plot's X column and the X axis gets a date-time format. With a header line the header's
// empty row is left out and the plots and their legend lines take the column names. Does not
// feed the plots; ApplyColumns does that.
void BindAllColumns(CGraphPage& page, CChildFrameData& doc);

// The X axis format given to date-time X columns.
inline constexpr char kDateTimeAxisFormat[] = "dd/mm/yy hh:nn:ss";

}  // namespace vexaplot
