#pragma once

#include <QFont>
#include <QHash>
#include <QPair>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Spectrum.h"
#include "XyElem.h"
#include "control/WGraph.h"

class QMenu;
class QPaintDevice;
class QPainter;
class QPicture;

namespace vexaplot {

class CChildFrameData;
class CGraphPage;
class CTabStrip;

// The histogram of a plot as of its last data apply.
struct _PlotHistogram {
  std::vector<std::uint32_t> counts;
  double scale = 1.0;       // 1 / BinWidth
  double offset = 0;        // Offset
  std::uint64_t below = 0;  // values below the first bin
  std::uint64_t above = 0;  // values above the last bin
  // The bins this plot's histogram last chose from its values (chosenWidth 0: none).
  double chosenWidth = 0;
  int chosenBins = 0;
  double chosenOffset = 0;
};

// How the spectrum of a plot was taken at its last data apply, for the page to tell.
struct _PlotSpectrum {
  SampleSpacing spacing;
  std::size_t gapsFilled = 0;     // values that were not numbers, interpolated
  std::size_t segmentLength = 0;  // 0: no spectrum
  std::size_t segments = 0;
  QString fault;  // why there is no spectrum, empty when there is one
};

// The bins of a new plot.
inline constexpr double kDefaultBinWidth = 0.01;
inline constexpr int kDefaultBinCount = 2048;

// One plot of a graph page: which columns feed it and how, and its control plot.
struct _PlotData {
  CWPlot* plot = nullptr;                // the control's plot, alive as long as the page
  CWCollection<CWAxis>* axes = nullptr;  // the control's axes, for the Y axis choice
  CChildFrameData* document = nullptr;   // the document whose columns feed the plot
  CGraphPage* page = nullptr;            // the owning page
  int Data = -1;                         // column of the Y values; -1: the plot is not fed
  int XData = -1;             // column of the X values; -1: the row number is the X value
  int plotIndex = 0;          // number of the plot among those made on the page, never given twice;
                              // its legend label is "L<n>"
  CWLabel* legend = nullptr;  // the plot's legend line
  double BinWidth = kDefaultBinWidth;
  int nBin = kDefaultBinCount;
  double Offset = 0;  // value at the centre of bin 0
  // While true and BinWidth, nBin and Offset are still those of a new plot or those that the
  // last histogram apply chose, a histogram apply chooses them from the values it counts
  // (ChooseBins) and stores them here. Any other value set makes the bins the plot's own; a
  // workspace file sets this false, so that stored bins stay as stored.
  bool binsFromData = true;
  _PlotHistogram histogram;
  _PlotSpectrum spectrum;
  int Point = 0;  // marker style shown when the points are far enough apart
  int Start = 0;  // first row plotted
  int End = -1;   // row after the last one plotted; -1: to the end of the column
  // Runs compared on one graph: the full path of another document's file whose columns feed
  // the plot (Data and XData are then its columns); empty: the page's own document. source is
  // that document while it is open and bound, nullptr otherwise: the plot then draws nothing.
  std::u16string sourceFile;
  CChildFrameData* source = nullptr;
  // The X of each point counted from the X of the first row the plot shows (two runs line up
  // by elapsed time), then xOffset added; in the X column's unit (days for date-time X).
  bool alignAtStart = false;
  double xOffset = 0;

  // The document whose columns the plot draws; nullptr while its source is not open.
  CChildFrameData* ColumnsDocument() const { return sourceFile.empty() ? document : source; }
};

// What a plot adds to the X of its rows (see alignAtStart and xOffset), for columns the plot's
// ColumnsDocument holds: 0 for a plot that shifts nothing or whose rows hold no X value.
double XShiftOf(const _PlotData& p, const ColumnSet& columns);

// A graph page: one tab of a document window, holding the graph control and filling it with
// the document's columns. After construction the page is ready: the control has its first
// plot with a legend line and the page has that plot's record.
class CGraphPage : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kXyPlot = 0;
  static constexpr int kHistogram = 1;
  static constexpr int kSpectrum = 2;
  // Name of the label that tells the values a histogram leaves outside its bins.
  static constexpr char kOutsideNote[] = "Outside";
  // Name of the label that tells how the spectra of a spectrum page were taken.
  static constexpr char kSpectrumNote[] = "Spectrum";
  // The title a spectrum page gives its X axis.
  static constexpr char kFrequencyTitle[] = "Frequency (Hz)";
  enum class LabelKind { Legend, Cursor, XDifference, YDifference };

  // Menu commands of the graph's context menu.
  static constexpr int kAddCursorX = 2001;
  static constexpr int kDeleteCursor = 2002;
  static constexpr int kCursorMove = 2003;
  static constexpr int kPan = 2004;
  static constexpr int kZoomXY = 2005;
  static constexpr int kZoomX = 2006;
  static constexpr int kZoomY = 2007;
  static constexpr int kZoomAll = 2008;
  static constexpr int kZoomOut = 2009;
  static constexpr int kAddCursorY = 2010;

  explicit CGraphPage(QWidget* parent = nullptr);
  // Clears the points of every plot before the control goes.
  ~CGraphPage() override;

  CWGraph* Graph() const { return m_graph; }
  const QString& Name() const { return m_name; }
  int Type() const { return m_type; }
  // How a spectrum page takes the spectra of its plots.
  const SpectrumSettings& Spectrum() const { return m_spectrum; }
  int PlotCount() const { return static_cast<int>(m_plots.size()); }
  // Record index 0 .. PlotCount-1; throws CInvalidArgument outside.
  _PlotData& Plot(int index);
  // Line height of the labels in pixels (H).
  int LineHeight() const { return m_lineHeight; }
  int LegendLineCount() const { return m_legendLines; }
  // The rows the legend is set out in above the plot area; the readouts stand below them.
  int LegendRowCount() const { return m_legendRows; }
  int DifferenceLineCount() const { return m_differenceLines; }
  // Data coordinates of the last right-click inside the plot area; (0, 0) before any.
  QPointF ContextPoint() const { return m_contextPoint; }
  // Control cursor numbers (1-based) of the X and of the Y cursors, in creation order; the
  // first of each is the one the difference lines measure from.
  const std::vector<int>& XCursorNumbers() const { return m_xCursors; }
  const std::vector<int>& YCursorNumbers() const { return m_yCursors; }
  // Counts the data applies; what is computed from the plots' columns is stale when it changed.
  unsigned DataGeneration() const { return m_dataGeneration; }

  void SetName(const QString& name) { m_name = name; }
  // 0 XY plot, 1 histogram, 2 spectrum; takes effect at the next ApplyColumns. A page that
  // becomes a spectrum titles its X axis kFrequencyTitle and drops a date-time format from it;
  // one that stops being a spectrum gives the axis its former title and format back where they
  // were not changed meanwhile. Throws CInvalidArgument for other values.
  void SetType(int type);
  // Takes effect at the next ApplyColumns. Throws CInvalidArgument, keeping the settings it
  // had, for a segment length that is not a power of two from 4 to 2^24.
  void SetSpectrum(const SpectrumSettings& settings);
  void SetTabStrip(CTabStrip* strip) { m_tabStrip = strip; }
  // Relabels this page's tab in its tab strip (nothing without one); the name stays as it is.
  void SetTabTitle(const QString& text);

  // Adds a plot to the control, its legend line and its record, then refreshes the cursor
  // readouts, whose lines move down by a line; returns the record index. Throws as
  // UpdateCursorReadout, the plot being added.
  int AddPlot();
  // Deletes plot record index with its control plot and its legend line; the records behind
  // it move up by one. The legend closes the gap and the cursor readouts are refreshed at once.
  // Throws CInvalidArgument outside, and as UpdateCursorReadout.
  void DeletePlot(int index);
  // Moves plot record from, with its control plot, to index to; the records between shift by
  // one and the legend follows the new order. Throws CInvalidArgument outside.
  void MovePlot(int from, int to);
  // The legend line of a plot, or nullptr when its label is no longer in the control.
  CWLabel* LegendLabel(const _PlotData& record) const;
  // Names a plot: its control plot and its legend line; the legend is laid out again.
  void SetPlotName(_PlotData& record, const QString& name);
  // Sets the legend lines out in a band above the plot area: rows of equal columns, as many
  // columns as the control's width holds, in plot order. The band takes at most a fifth of the
  // control's height (at least one row); plots that do not fit are hidden and a last entry
  // "+N more" names them in its tool tip. The plot area starts below the band, so the legend
  // covers neither curves, axes nor tick labels. Runs by itself whenever the legend or the
  // control's size changes.
  void LayOutLegend();
  // Adds a label named by kind and number ("L%d", "C%d", "DCX%d", "DCY%d") at the left edge.
  CWLabel& AddLabel(LabelKind kind, int number, const QString& text, std::uint32_t color,
                    double top);
  // Takes the label font's height as line height.
  void ComputeLineHeight();
  // Data coordinates of a point on the screen, or nothing when it is outside the plot area.
  std::optional<QPointF> PointToData(const QPoint& globalPoint);

  // Hands every fed plot its points: XY rows, histogram counts on a histogram page, or on a
  // spectrum page the spectrum of its rows (gaps interpolated, the sample rate from its X
  // column, a date-time X in seconds, the row number at 1 Hz; see Spectrum.h); then
  // decides the point markers. Rewrites the x of each fed column (row number or the XData
  // column's values). Throws CInvalidArgument for a column or start row that does not exist;
  // plots before the failing one keep their new points. An XY plot whose X ascends draws
  // straight from the columns and holds on to them until it is fed again.
  //
  // A histogram page that stands in a tab strip and is not shown only takes note of the
  // columns: it checks the plots as the apply would and chooses their bins, but counts nothing
  // and its plots hold no points until the page is shown or drawn (GetPicture, PrintPage); a
  // page that goes out of view lets its counts and points go again. So a workspace of many
  // histogram pages holds the bins of the pages on the screen only.
  void ApplyColumns(const std::shared_ptr<ColumnSet>& columns);
  // The same for columns that hold what the last apply showed with rows appended (the last
  // row held may have changed): an XY plot that draws from columns folds only the new rows
  // into its coarser copies, at a cost that grows with the new rows rather than with the file.
  void AppendColumns(const std::shared_ptr<ColumnSet>& columns);
  // True while the histograms of the last apply are counted and handed to the plots.
  bool HistogramsBuilt() const;
  // Shows a plot's markers (its Point style) only where its points stand more than ten pixels
  // apart on the screen: on an XY page judged by the plot's own points (first and last X and
  // their count), on a histogram page by its bin width. Throws CInvalidArgument when a plot's
  // Data column is not in its document.
  void UpdatePointMarkers();
  // The mean X distance between neighbours of count points running from firstX to lastX
  // (NaN for no points).
  static double PointStep(double firstX, double lastX, std::size_t count);
  // True when points step apart in X stand more than ten pixels apart on an X range of span
  // shown over width pixels.
  static bool MarkersVisible(double span, double width, double step);
  // Colour of cursor number n: red, green, yellow, blue, magenta, cyan, white for 1 to 7, the
  // same pattern in other shades for 8 to 31, repeating every 32; never black.
  static std::uint32_t CursorColor(int n);
  // Adds an X (kind 2) or Y (kind 6) cursor at the context point with its readout line, and a
  // difference line when it is not the first of its kind; then refreshes every readout.
  void AddCursor(int kind);
  // Deletes the newest cursor with its readout line and its difference line, if it had one;
  // then refreshes every readout. Without cursors only refreshes.
  void DeleteCursor();
  // Writes the readout line of cursor number a (1-based) and the difference lines of its kind,
  // and places them below the legend. An X cursor on a date-time X axis (IsDateTimeFormat)
  // reads out the date in the DataTimeFormat of the first plot's document, its differences in
  // seconds. Throws CInvalidArgument for an unknown cursor, a missing label, a missing Y axis,
  // and for a date readout without a first plot or without its document.
  void UpdateCursorReadout(int a);
  void UpdateAllCursorReadouts();
  // Puts cursor number (1-based) at position, as (X, Y), and writes the readouts of its kind
  // again. Throws CInvalidArgument for an unknown cursor, and as UpdateCursorReadout.
  void MoveCursor(int number, QPointF position);
  // Where the pages report every readout line they write (label name and text), for checks
  // of the running program; one for all pages, none while empty. Interface thread only.
  using ReadoutWatcher = std::function<void(const QString& label, const QString& text)>;
  static void SetReadoutWatcher(ReadoutWatcher watcher);

  // Every axis back to automatic range.
  void ZoomAll();
  // Triples the visible range of "XAxis" and "YAxis-1" around its centre (Y not on a
  // logarithmic axis); a logarithmic X axis is widened by the same factor in decades.
  void ZoomOut();
  // Whether the X axis is held at its span ending at the newest row (CWAxis::HoldsEnd).
  bool FollowsEnd() const;
  // On: the X axis follows the end, automatic again, with a span of kDefaultRowSpan X units
  // (kDefaultTimeSpan on a date-time axis) when it has none. Off: X keeps the range shown.
  void SetFollowsEnd(bool on);
  static constexpr char kDefaultRowSpan[] = "1000";
  static constexpr char kDefaultTimeSpan[] = "10 min";

  // Prints the page on the current sheet of device, with painter active on it: the control
  // takes, on the screen, the shape of the sheet's printable area less half an inch on every
  // side (PrintGeometry), and its picture is drawn on a white background into the same area of
  // the sheet. Afterwards the control has its former position, size and background again.
  void PrintPage(QPainter& painter, const QPaintDevice& device);
  // The graph as its control draws it at size (screen pixels) on a white background, as a
  // picture for CWGraph::DrawPicture. The control keeps its position, size and background.
  QPicture GetPicture(const QSize& size);

  // The context menu, with the current mouse mode checked. The caller owns it.
  QMenu* CreateContextMenu();
  // Shows the context menu for a right-click at a screen point and returns it, or returns
  // nullptr and changes nothing when the point is outside the plot area.
  QMenu* ShowContextMenu(const QPoint& globalPoint);
  // Runs a command of the context menu; throws CInvalidArgument for an unknown one.
  void OnCommand(int command);

 signals:
  // After the readouts were written: a cursor was added, deleted or moved, or a plot added.
  void ReadoutsChanged();
  // The user has dragged a cursor from one position to another, as (X, Y); its readouts show
  // where it stands now.
  void CursorMoveMade(int cursor, QPointF from, QPointF to);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // Arrows pan by a tenth of the span (Left and Right X, Up and Down every Y axis), + and -
  // zoom X in and out around the middle, Home shows everything (Zoom All).
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void OnInitDialog();
  _PlotData& AppendRecord(CWPlot& plot, CWLabel& legend);
  // One XY plot's part of ApplyColumns: its column, the rows it shows, its drawing copies.
  struct XyFeed {
    _PlotData* record = nullptr;
    std::shared_ptr<ColumnSet> owner;  // holds the columns for the plot
    const XyColumn* column = nullptr;
    const XyColumn* xs = nullptr;  // the X column, or none for row numbers
    std::size_t first = 0;
    std::size_t end = 0;
    std::shared_ptr<CWPlot::PreparedPoints> prepared;
    double xShift = 0;  // added to every X (XShiftOf)
    const CWPlot* grownFrom = nullptr;  // the plot whose copies the new rows extend
  };
  void Apply(const std::shared_ptr<ColumnSet>& columns, bool appended);
  XyFeed PlanXy(_PlotData& p, const std::shared_ptr<ColumnSet>& columns);
  static void PrepareXy(std::vector<XyFeed>& feeds);
  static void PrepareXyFeed(XyFeed& feed, unsigned threads);
  void ApplyHistogram(_PlotData& p, const ColumnSet& columns);
  void ApplySpectra(const ColumnSet& columns);
  void ApplySpectrum(_PlotData& p, const ColumnSet& columns);
  // Says on the page, at the top right, how each plot's spectrum was taken (scale and unit,
  // sample rate, segments, window) and what it had to pass over: uneven sampling, gaps filled,
  // an X that does not increase. Hidden on other pages.
  void UpdateSpectrumNote();
  // Shows text in the label name at the top right, or hides it when text is empty.
  void ShowCornerNote(const char* name, const QString& text, std::uint32_t color);
  // True when histograms are counted only once the page is shown: it is a hidden tab.
  bool HistogramsWait() const;
  // Checks the plots and chooses their bins without counting (see ApplyColumns).
  void HoldHistograms(const ColumnSet& columns);
  // Counts the histograms of the last apply and hands them to the plots, unless done.
  void BuildHistograms();
  // Lets the counts and the histogram points go; the columns stay for the next BuildHistograms.
  void ReleaseHistograms();
  // Says on the page how many values of each histogram lie outside its bins (label "Outside",
  // at the top right); hides it on an XY page or when every value is in a bin.
  void UpdateOutsideNote();
  void PlaceOutsideNote();
  CWAxis& AxisNamed(const QString& name, int fallback);
  // Gives the control the page's size now, also while the page is hidden (a hidden widget
  // gets its resize event only when shown).
  void FitGraph();
  // Decides the markers after a user zoom or pan.
  void OnViewChanged();
  // Refreshes a readout while the user drags a cursor.
  void OnCursorMoved(int cursor);
  // The readout text of an X value: its date on a date axis, else "X=" and the number.
  QString XReadout(double x, bool dateAxis);
  // The value of a Y cursor on every Y axis.
  std::vector<double> YValues(const CWCursor& cursor);
  // Runs an action of the interface, telling the user when it fails.
  template <class F>
  void Guarded(F&& action);
  void Tell(const QString& text);

  CWGraph* m_graph;
  CWLabel* m_moreLabel = nullptr;  // "+N more" while the legend does not fit, else none
  QHash<QPair<QString, double>, int> m_labelWidths;  // legend text widths already measured,
  QFont m_labelWidthsFont;                           // in this application font
  int m_plotsMade = 0;
  QPointF m_contextPoint{0, 0};
  int m_legendLines = 0;
  int m_legendRows = 0;
  int m_differenceLines = 0;
  int m_lineHeight = 0;
  CTabStrip* m_tabStrip = nullptr;
  std::vector<std::unique_ptr<_PlotData>> m_plots;
  int m_type = kXyPlot;
  SpectrumSettings m_spectrum;
  struct AxisLook {
    QString format;
    QString title;
  };
  std::optional<AxisLook> m_xAxisBeforeSpectrum;
  QString m_name = QStringLiteral("Graph-1");
  unsigned m_dataGeneration = 0;
  // The columns of the last histogram apply, counted when the page is shown or drawn; the plot
  // whose check stopped that apply (none: every plot is counted).
  std::shared_ptr<ColumnSet> m_histogramColumns;
  const _PlotData* m_histogramStop = nullptr;
  bool m_histogramsBuilt = false;
  std::vector<int> m_xCursors;
  std::vector<int> m_yCursors;
  QString m_viewErrorTold;    // the error of the marker rule last told after a zoom or pan
  QString m_cursorErrorTold;  // the error of a readout last told while a cursor moved
};

}  // namespace vexaplot
