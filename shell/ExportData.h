#pragma once

#include <string>

namespace vexaplot {

class CChildFrameData;
class CGraphPage;

// The rows of a document that an XY graph page shows, as CSV text: the X column of the page's
// first fed plot (or "Row", the row number, for a plot against the row number), then the Data
// column of every fed plot that shares that X, each once, in plot order (plots that draw another
// document's columns are left out). A row is written when
// its X lies inside the X axis's range and it is inside the rows some such plot shows (Start to
// End). The header names the columns as the document does. Fields are written as the document
// reads them: its separator, its date-time format for date-time columns, a decimal comma where
// it reads decimal commas; a gap is an empty field; a name that holds the separator or a quote
// is quoted. Text is UTF-8. Throws CInvalidArgument when the page is a histogram or has no fed
// plot.
std::string VisibleDataCsv(CGraphPage& page, const CChildFrameData& document);

}  // namespace vexaplot
