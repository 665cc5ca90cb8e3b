#pragma once

#include <vector>

namespace vexaplot {

class CChildFrameData;
class CGraphPage;

// The most columns the first graph of an opened file shows; the others stay in the document for
// plots the user binds later.
inline constexpr int kMaxAutoPlots = 32;

// Columns share a Y axis in the first graph only while the variation of each fills at least
// 1/kAxisScaleFactor of the axis fitted to them all.
inline constexpr double kAxisScaleFactor = 50;

// The first graph of a file, decided from its columns.
struct FirstGraph {
  // X column: the first date-time column, else the first column that rises throughout (never
  // falls and rises in at least a third of its steps), else -1 (the row number). A column is X
  // only when another column is left to plot against it.
  int xColumn = -1;
  // The plotted columns in column order: every column but X and the date-time ones, at most
  // kMaxAutoPlots.
  std::vector<int> yColumns;
  // Per plotted column its Y axis: 0 the first (left) axis, n > 0 the n-th axis on the right.
  // The first column whose values vary makes the left axis; each later varying column joins
  // the first axis on which its variation and that of every column already there each fill
  // at least 1/kAxisScaleFactor of the axis fitted to them all, else it makes a right axis.
  // Constant columns then join the first axis they fit without shrinking the others, else get
  // a right axis of their own. Columns without finite values, and every column when none
  // varies, stay left.
  std::vector<int> yAxes;
};

// Reads every row of doc from row start on; takes time in proportion to the values. Allocates.
FirstGraph ChooseFirstGraph(const CChildFrameData& doc, int start);

// The columns a user has chosen for the first graph: X (-1 the row number) and the plotted ones.
struct ChosenColumns {
  int xColumn = -1;
  std::vector<int> yColumns;
};

// The first graph of chosen columns: those of them that doc has (X the row number when its
// column is missing), on the Y axes ChooseFirstGraph would give them.
FirstGraph ChosenGraph(const CChildFrameData& doc, int start, const ChosenColumns& chosen);

// Makes page show doc's columns as ChooseFirstGraph decides (or the chosen ones, when given): the
// first plot takes the first plotted column and one plot is added for each further one, a right Y
// axis is added for each right axis. A date-time X column gives the X axis a date-time format. With
// a header line the header's empty row is left out and the plots and their legend lines take the
// column names. Does not feed the plots; ApplyColumns does that.
void BindAllColumns(CGraphPage& page, CChildFrameData& doc, const ChosenColumns* chosen = nullptr);

// The X axis format given to date-time X columns.
inline constexpr char kDateTimeAxisFormat[] = "dd/mm/yy hh:nn:ss";

}  // namespace vexaplot
