#pragma once

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "XyElem.h"

class QCPGraphData;
template <class DataType>
class QCPDataContainer;
class QCPCurve;
class QCPItemStraightLine;
class QCPScatterStyle;
class QColor;

namespace vexaplot {

class CWAxis;
class CWGraph;
class CColumnGraph;

// Points that a plot draws straight from a document's columns, without a copy of its own:
// point i has the value ys[i] and the X value xs[i], or firstX + i without xs. owner keeps
// that memory alive, and its holder leaves the values unchanged, while a plot holds it.
struct ColumnPoints {
  std::shared_ptr<const void> owner;
  std::span<const double> ys;
  const double* xs = nullptr;
  double firstX = 0;

  std::size_t size() const { return ys.size(); }
  double X(std::size_t i) const { return xs ? xs[i] : firstX + static_cast<double>(i); }
};

// Marker shapes by MarkerStyle value (0 none). A plot takes any value as its MarkerStyle (a
// workspace may hold any number as a plot's Point); a value without a shape draws no marker.
//   1 EmptySquare  2 SolidSquare  3 Asterisk  4 DottedEmptySquare  5 DottedSolidSquare
//   6 SolidDiamond  7 EmptySquareWithX  8 EmptySquareWithCross  9 EmptyCircle  10 SolidCircle
//   11 DottedEmptyCircle  12 DottedSolidCircle  13 X  14 BoldX  15 SmallX  16 Cross
//   17 BoldCross  18 Triangle  19 SmallEmptySquare  20 SmallSolidSquare  21 SimpleDot
//   22 EmptyDiamond
inline constexpr int kMarkerStyleCount = 23;
QCPScatterStyle MakeMarker(int style, const QColor& color);

// A plot of the graph control: a list of points drawn as a line (DrawStyle 1) or as histogram
// steps centred on the points (DrawStyle 8), on the X axis and one Y axis.
//
// Points whose X never decreases are drawn through the drawing library's sampling, so that
// millions of points draw in milliseconds; any other list is drawn point by point in its own
// order, every point kept. For long ascending lists the plot also keeps coarser copies that
// hold the lowest and the highest point of each run of points, in their order; a redraw uses
// the coarsest copy whose runs are narrower than half a pixel, which draws the same picture
// (every pixel column still reaches the same lowest and highest value) at a cost that no
// longer grows with the length of the list.
//
// Points given as ColumnPoints are not copied when their X ascends: the plot keeps only the
// coarser copies and, when the view needs every point, the points of the shown X range (with
// a margin of a range on either side), copied from the columns as the view moves.
class CWPlot {
 public:
  static constexpr int kLine = 1;
  static constexpr int kHistogram = 8;

  CWPlot(CWGraph& graph, QString name, std::uint32_t color, CWAxis& xAxis, CWAxis& yAxis);
  ~CWPlot();
  CWPlot(const CWPlot&) = delete;
  CWPlot& operator=(const CWPlot&) = delete;

  const QString& Name() const { return m_name; }
  int DrawStyle() const { return m_drawStyle; }
  bool HistogramFill() const { return m_histogramFill; }
  bool HistogramBase() const { return m_histogramBase; }
  int MarkerStyle() const { return m_markerStyle; }
  int Width() const { return m_width; }
  CWAxis& YAxis() const { return *m_yAxis; }
  std::uint32_t Color() const { return m_color; }
  std::uint32_t PointColor() const { return m_pointColor; }
  std::uint32_t FillColor() const { return m_fillColor; }
  std::uint32_t LineBaseColor() const { return m_lineBaseColor; }
  // The colour the line is drawn with: Color, or the palette's colour while that is "Default".
  std::uint32_t DrawnColor() const { return m_color == 0xFFFFFFFFu ? m_paletteColor : m_color; }
  // True when the line runs from each value to the next one across the gaps between them;
  // false (the default) breaks the line at each gap.
  bool ConnectGaps() const { return m_connectGaps; }
  // The points as last set, in their order.
  std::vector<XYELMEM> GetPoints() const;
  int PointCount() const;
  // X of the first and of the last point as last set, in list order; NaN without points.
  double FirstX() const;
  double LastX() const;
  // True when the points are drawn one by one in their order (X not ascending).
  bool DrawsInListOrder() const { return m_inListOrder; }
  // The lowest and the highest value of the points whose X lies in [lower, upper]; values
  // that are not numbers are left out, and so are those of the wrong sign for sign > 0
  // (only positive values) or sign < 0 (only negative ones). Nothing without such a value.
  // A long ascending list is answered from its coarser copies, each fine enough for the
  // middle of the range, and from finer ones near its ends: the cost does not grow with the
  // number of points in the range. (With a sign, a run whose lowest value has the wrong sign
  // gives its highest one only.)
  std::optional<std::pair<double, double>> ValuesBetween(double lower, double upper,
                                                         int sign = 0) const;

  void SetName(const QString& name) { m_name = name; }
  // 1 or 8; throws CInvalidArgument for other values.
  void SetDrawStyle(int style);
  void SetHistogramFill(bool on);
  void SetHistogramBase(bool on);
  // Any value; 1 .. 22 draw the shapes of MakeMarker, others none.
  void SetMarkerStyle(int style);
  // Line width in pixels, 0 for the thinnest line; throws CInvalidArgument below 0.
  void SetWidth(int width);
  // axis must be a Y axis of the same control; throws CInvalidArgument otherwise.
  void SetYAxis(CWAxis& axis);
  // Colours as 0x00BBGGRR; 0xFFFFFFFF ("Default") is kept as it is and draws with the plot's
  // own colour from the control's palette (its tint for the fill, dark grey for the base line).
  void SetColor(std::uint32_t color);
  void SetPointColor(std::uint32_t color);
  void SetFillColor(std::uint32_t color);
  void SetLineBaseColor(std::uint32_t color);
  void SetConnectGaps(bool on);

  // The drawing copies of a point list, made without touching any control so that several
  // lists can be prepared on several threads at once and then handed over with TakePoints.
  struct PreparedPoints;
  // Copies points (x then y each), a long list in parts on up to threads threads. A
  // histogram's points are always drawn in X order.
  static std::shared_ptr<PreparedPoints> PreparePoints(std::span<const XYELMEM> points,
                                                       bool histogram, unsigned threads = 1);
  // The same for points drawn straight from columns: one pass checks their order and makes
  // the first coarser copy; points whose X does not ascend are copied to be drawn in order.
  static std::shared_ptr<PreparedPoints> PrepareColumnPoints(const ColumnPoints& points,
                                                             unsigned threads = 1);

  // The drawing copies of the points this plot draws from columns, grown by rows appended to
  // those columns: grown holds the same rows as the points held, but for the last of them, and
  // more after it. Only the new rows are folded (the coarser copies' part for the rows before
  // is kept). Nothing when the plot does not draw from columns, has no coarser copies or the
  // new rows' X does not go on ascending: PrepareColumnPoints serves those. Reads this plot
  // only, so several plots may prepare side by side.
  std::shared_ptr<PreparedPoints> PrepareGrown(const ColumnPoints& grown) const;

  void ClearPoints();
  // Copies the points (x then y each). With update, axes with Auto fit the new data and the
  // control redraws.
  void SetPoints(std::span<const XYELMEM> points, bool update = true);
  // Takes points prepared for this plot's draw style (as SetPoints does after copying).
  void TakePoints(PreparedPoints& prepared, bool update = true);

  // The control's own use: the drawing objects follow an axis that changed sides.
  void AttachAxes();
  void Detach();
  // Hands the drawing the copy of the points that suits the X range over the given width.
  void ChooseDetail(double pixels);
  // Number of points the next redraw walks through (for measurements).
  int DrawnPointCount() const;
  // True when the points are read from columns rather than from a copy of the whole list.
  bool DrawsFromColumns() const { return m_source.has_value(); }
  // The coarser copies of a long ascending list, with the X and Y ranges of the list. Plots
  // handed the same prepared points share one set; none for a short list or one drawn in
  // list order.
  struct DetailLevels;
  std::shared_ptr<const DetailLevels> Levels() const { return m_levels; }

 private:
  void ApplyStyle();
  void BuildDetailLevels();
  // The coarser copies of an ascending list from its first coarser copy.
  static std::shared_ptr<DetailLevels> MakeLevels(const QVector<QCPGraphData>& folded,
                                                        double widestRun);
  // Notes where the last run of source, whose first copy has foldedSize points, begins.
  static void CloseRuns(DetailLevels& levels, const ColumnPoints& source, std::size_t foldedSize);
  // Makes the drawn points those of the columns around the X range (all of them for a short
  // list), unless the points drawn already cover it.
  void ShowColumnWindow(double lower, double upper);
  // ValuesBetween from coarser copy level down (-1: from the points themselves).
  void GatherValues(int level, double lower, double upper, int sign,
                    std::pair<double, double>& extent) const;

  using Container = QCPDataContainer<QCPGraphData>;

  CWGraph& m_graph;
  QString m_name;
  CWAxis* m_xAxis;
  CWAxis* m_yAxis;
  CColumnGraph* m_sorted = nullptr;
  QCPCurve* m_ordered = nullptr;
  QCPItemStraightLine* m_base = nullptr;
  bool m_inListOrder = false;
  QSharedPointer<Container> m_all;       // every point, ascending X (none when drawn from columns)
  std::optional<ColumnPoints> m_source;  // the columns drawn from, X ascending
  QSharedPointer<Container> m_window;    // the source's rows [m_windowBegin, m_windowEnd)
  std::size_t m_windowBegin = 0;
  std::size_t m_windowEnd = 0;
  std::shared_ptr<const DetailLevels> m_levels;
  int m_shownLevel = -1;  // -1: every point
  int m_drawStyle = kLine;
  bool m_histogramFill = false;
  bool m_histogramBase = false;
  int m_markerStyle = 0;
  int m_width = 1;
  std::uint32_t m_color;
  std::uint32_t m_pointColor;
  std::uint32_t m_fillColor;
  std::uint32_t m_lineBaseColor = 0x404040;
  // What the colours draw with while they are "Default" (0xFFFFFFFF): the colour the plot was
  // made with, its light tint for the fill, dark grey for the base line.
  std::uint32_t m_paletteColor;
  std::uint32_t m_paletteFill = 0;
  bool m_connectGaps = false;
};

}  // namespace vexaplot
