#pragma once

#include <QString>
#include <vector>

#include "AxisFormat.h"

namespace vexaplot {

class CChildFrameData;
class CGraphPage;

// The most columns the first graph of an opened file shows, and the most Y axes it makes; the
// other columns stay in the document for plots the user adds later.
inline constexpr int kMaxAutoPlots = 8;
inline constexpr int kMaxAutoYAxes = 3;
// The most columns a user's own choice of columns plots at once.
inline constexpr int kMaxChosenPlots = 32;

// Columns share a Y axis in the first graph only while the variation of each fills at least
// 1/kAxisScaleFactor of the axis fitted to them all.
inline constexpr double kAxisScaleFactor = 20;

// A column whose sampled rows are more often gaps than values draws as a line across its gaps.
inline constexpr double kSparseGapShare = 0.5;

// The first graph of a file, decided from its columns.
struct FirstGraph {
  // X column: the first date-time column that is not a part of a derived date-time (a date and
  // a time of day give way to their combination), else the first column that rises throughout
  // (never falls and rises in at least a third of its steps), else -1 (the row number). A column is
  // X only when another column is left to plot against it.
  int xColumn = -1;
  // The plotted columns in column order, at most kMaxAutoPlots. Never plotted: the X column
  // and date-time columns, the parts of a derived date-time (IsDatePart), the X column's twin
  // (values a linear function of X's on five or more sampled rows, such as day numbers of the same
  // instants), constant columns, counters (whole values that rise by exactly one from row to row on
  // five or more rows), text columns and columns without a value. When that leaves nothing, every
  // column with values but X is plotted; without such a column X itself is plotted against the row
  // number; without any value at all every column is.
  std::vector<int> yColumns;
  // Per plotted column its Y axis: 0 the first (left) axis, n > 0 the n-th axis on the right.
  // The first column whose values vary makes the left axis; each later varying column joins
  // the first axis on which its variation and that of every column already there each fill
  // at least 1/kAxisScaleFactor of the axis fitted to them all, else it makes a right axis.
  // A column that would need a fourth axis is not plotted. (Constant columns, plotted only
  // when nothing else is, join the first axis they fit, else get a right axis of their own.)
  std::vector<int> yAxes;
  // Per plotted column: whether the plot connects its points across gaps (more than
  // kSparseGapShare of its sampled rows are gaps).
  std::vector<bool> connectGaps;
  // Columns that would have been plotted but for the limits on plots and axes, in column order.
  std::vector<int> leftOut;
};

// Reads every row of doc from row start on; takes time in proportion to the values. Allocates.
FirstGraph ChooseFirstGraph(const CChildFrameData& doc, int start);

// The columns a user has chosen for the first graph: X (-1 the row number) and the plotted ones.
struct ChosenColumns {
  int xColumn = -1;
  std::vector<int> yColumns;
};

// The first graph of chosen columns: those of them that doc has (X the row number when its
// column is missing), at most kMaxChosenPlots, on the Y axes ChooseFirstGraph would give them
// (without a limit on their number).
FirstGraph ChosenGraph(const CChildFrameData& doc, int start, const ChosenColumns& chosen);

// A column's name as an axis title gives it: the name, and its unit in brackets when it has
// one ("Force [N]").
QString ColumnTitle(const CChildFrameData& doc, int column);

// Makes page show doc's columns as ChooseFirstGraph decides (or the chosen ones, when given): the
// first plot takes the first plotted column and one plot is added for each further one, a right Y
// axis is added for each right axis. A date-time X column gives the X axis a date-time format. With
// a header line the header's empty row is left out, the plots and their legend lines take the
// column names and each axis the titles of its columns. Plots of sparse columns connect their
// points across gaps. Does not feed the plots; ApplyColumns does that.
void BindAllColumns(CGraphPage& page, CChildFrameData& doc, const ChosenColumns* chosen = nullptr);

// A plot of one more column, added to a graph at the user's request.
struct AddedColumnPlot {
  int plot = -1;           // the new plot record's index
  bool axisAdded = false;  // a right Y axis was made for it (the last of the page's axes)
};

// Adds to page a plot of doc's column: against the X column that the page's plots of columns use
// (the row number when none draws one), from the first data row, named after the column; on the
// first Y axis where its values and unit fit beside the columns drawn there, by the rule that
// shares axes in ChooseFirstGraph (an axis without such plots takes it); else on a new right axis
// while the page has fewer than kMaxAutoYAxes Y axes, else on the first Y axis. Does not feed the
// plot; ApplyColumns does that. Throws CInvalidArgument for a column doc does not have.
AddedColumnPlot AddColumnPlot(CGraphPage& page, CChildFrameData& doc, int column);

// The X axis format given to date-time X columns.
inline constexpr const char* kDateTimeAxisFormat = kAutoDateTimeFormat;

}  // namespace vexaplot
