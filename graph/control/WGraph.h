#pragma once

#include <QPixmap>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "WAxis.h"
#include "WCollection.h"
#include "WCursor.h"
#include "WLabel.h"
#include "WPlot.h"

class QCustomPlot;
class QCPAxis;
class QMouseEvent;
class QWheelEvent;
class QPainter;
class QPicture;

namespace vexaplot {

class CPlotCanvas;

// The graph control: a widget that draws plots on axes, with cursors and text labels, and
// lets the user zoom, pan and drag cursors with the mouse. It starts with one plot and the
// axes "XAxis" and "YAxis-1". Objects are reached through the collections (Item by 1-based
// number or by name, Count, Add, Remove); every change redraws on the next event loop turn.
//
// Mouse modes: 2 drag cursors, 3 drag to pan, 6 zoom into a rectangle, 7 zoom X to a band,
// 8 zoom Y to a band. In every mode the wheel over the plot area zooms X around the mouse,
// with Shift every Y axis, with Ctrl both. Dragging is done with the left button. ViewChanged
// follows every zoom or pan made with the mouse, once, when the button is released (or the
// wheel turned), and every UserZoom and UserPan. A right press, or the Menu key while the
// graph has the keyboard, sends a context-menu event to the control's parent.
//
// Fit Y to visible (on at first): after the user changed the X range, and whenever automatic
// axes fit their data while X is not automatic, the automatic Y axes fit the values inside
// the X range shown (see CWAxis).
class CWGraph : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kCursorMove = 2;
  static constexpr int kPan = 3;
  static constexpr int kZoomXY = 6;
  static constexpr int kZoomX = 7;
  static constexpr int kZoomY = 8;

  explicit CWGraph(QWidget* parent = nullptr);
  ~CWGraph() override;

  // Red in the lowest byte. Until set, the application palette's base colour.
  std::uint32_t BackgroundColor() const;
  int MouseMode() const { return m_mouseMode; }
  CWCollection<CWPlot>& Plots() { return m_plots; }
  // Item 1 is "XAxis" and cannot be removed; the others are Y axes, of which one must stay.
  CWCollection<CWAxis>& Axes() { return m_axes; }
  CWCollection<CWCursor>& Cursors() { return m_cursors; }
  CWCollection<CWLabel>& Labels() { return m_labels; }
  CWLabel& LabelDefaults() { return m_labelDefaults; }
  // The graph as drawn at the control's size (640 x 480 while it has no size).
  QPixmap GetImage();
  // The same drawing as a picture of drawing commands, which keeps lines and text sharp when
  // drawn larger (DrawPicture).
  QPicture GetPicture();
  // Draws a picture of GetPicture scaled to fill target, in the painter's coordinates, on any
  // device (screen, image, printer, SVG) whatever its pixels per inch; text keeps its size
  // relative to the graph.
  static void DrawPicture(QPainter& painter, const QPicture& picture, const QRectF& target);
  // True once a background colour has been set (SetBackgroundColor); until then the
  // background follows the palette.
  bool HasBackgroundColor() const { return m_backgroundSet; }
  // The plot area in pixels of the control, laid out for the control's current size.
  void GetPlotArea(int& left, int& top, int& width, int& height);
  // Pixels kept free above the plot area (at least), for labels placed there; 0 at first.
  int TopMargin() const { return m_topMargin; }
  // The tool tip of the drawn label under a point of the control, or an empty text.
  QString LabelToolTipAt(const QPoint& point) const;
  // True while the drawing keeps its paint buffers (only while the control is shown).
  bool HoldsPaintBuffers() const;
  bool FitYToVisible() const { return m_fitYToVisible; }

  void SetBackgroundColor(std::uint32_t color);
  // The background follows the palette again.
  void ClearBackgroundColor();
  // 2, 3, 6, 7 or 8; throws CInvalidArgument for other values.
  void SetMouseMode(int mode);
  void SetTopMargin(int pixels);
  // Turning it on fits the automatic Y axes to the X range shown at once (unless X is
  // automatic); turning it off fits them to all their data.
  void SetFitYToVisible(bool on);

  // Zooms as the user would: the X axis (Horizontal) and every Y axis (Vertical) shrink to
  // factor of their span (grow above 1) around the pixel at (the middle of the plot area
  // without one); a logarithmic axis in decades. The axes moved lose Auto and ViewChanged is
  // sent.
  void UserZoom(Qt::Orientations axes, double factor, std::optional<QPointF> at = std::nullopt);
  // Pans as the user would by fractions of the spans shown: the X axis by dx (positive shows
  // greater X), every Y axis by dy (positive shows greater values).
  void UserPan(double dx, double dy);
  // Every automatic axis fits its data again, the X axis first (so that automatic Y axes fit
  // what X shows while it holds the end of the data).
  void RefitAutoAxes();

  // For the control's own objects.
  QCustomPlot* Canvas() const;
  void RequestRedraw();
  void PointsChanged(CWPlot& plot);
  // The same for plots given new points together: each automatic axis that shows one of them
  // fits its data once, not once per plot.
  void PointsChanged(const std::vector<CWPlot*>& plots);
  void MoveAxis(CWAxis& axis);
  void StyleAxis(QCPAxis& axis);

 signals:
  void CursorMoved(int cursor);
  // A drag of a cursor has ended (after its last CursorMoved): from is where the cursor stood,
  // as (X, Y), when the button went down.
  void CursorDragEnded(int cursor, QPointF from);
  void ViewChanged();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  friend class CPlotCanvas;

  CWAxis& XAxis() const { return m_axes.Item(1); }
  CWAxis& FirstYAxis() const { return m_axes.Item(2); }
  std::unique_ptr<CWAxis> MakeAxis();
  void DisposeAxis(CWAxis& axis);
  // New or removed axes take part in dragging, zooming and the grid.
  void AxesChanged();
  std::unique_ptr<CWPlot> MakePlot();
  std::unique_ptr<CWCursor> MakeCursor();
  std::unique_ptr<CWLabel> MakeLabel();
  void ApplyMouseMode();
  void ApplyPalette();
  void UpdateGrids();
  void TintAxes();

  // Mouse handling of the canvas; the cursor functions return true when they took the event.
  bool BeginCursorDrag(QMouseEvent* event);
  bool DragCursor(QMouseEvent* event);
  bool EndCursorDrag(QMouseEvent* event);
  // A gesture runs from a left press to its release (or is one wheel turn); at its end the
  // axes it moved lose Auto and ViewChanged is sent.
  void BeginGesture();
  void EndGesture();
  // The wheel's zoom: returns false when the event is not over the plot area.
  bool WheelZoom(QWheelEvent* event);
  // Scales the chosen axes by factor around the pixel at.
  void ScaleAxes(Qt::Orientations axes, double factor, QPointF at);
  // The automatic Y axes fit the X range shown, when the graph does that.
  void FitYAxesToView();

  CPlotCanvas* m_canvas;
  CWCollection<CWAxis> m_axes;
  CWCollection<CWPlot> m_plots;
  CWCollection<CWCursor> m_cursors;
  CWCollection<CWLabel> m_labels;
  CWLabel m_labelDefaults;
  int m_mouseMode = kCursorMove;
  int m_yAxesMade = 0;
  int m_plotsMade = 0;
  int m_cursorsMade = 0;
  int m_labelsMade = 0;
  int m_topMargin = 0;
  bool m_backgroundSet = false;
  bool m_fitYToVisible = true;
  std::uint32_t m_background = 0xFFFFFF;
  int m_dragCursor = 0;  // 1-based number of the cursor being dragged, 0 for none
  QPointF m_dragFrom;    // (X, Y) of that cursor when the drag began
  std::vector<std::pair<double, double>> m_gestureRanges;  // at the gesture's start; empty
                                                           // while none runs
};

}  // namespace vexaplot
