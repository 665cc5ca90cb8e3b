#pragma once

#include <QFont>
#include <QRectF>
#include <QPointF>
#include <QString>
#include <cstdint>

class QCPItemText;
class QCPItemTracer;

namespace vexaplot {

class CWGraph;
class CWLabel;

// The font of a label's text.
class CWFont {
 public:
  explicit CWFont(CWLabel& label) : m_label(label) {}
  double Size() const { return m_size; }
  // Size in points; throws CInvalidArgument unless above 0.
  void SetSize(double points);
  QFont ToQFont() const;

 private:
  CWLabel& m_label;
  double m_size = 8;
};

// The frame drawn around a label: FrameStyle 0 none, any other value a thin line.
class CWFrame {
 public:
  explicit CWFrame(CWLabel& label) : m_label(label) {}
  int FrameStyle() const { return m_style; }
  void SetFrameStyle(int style);

 private:
  CWLabel& m_label;
  int m_style = 0;
};

// The text of a label, placed with its top left corner at (Left, Top) in pixels from the
// control's top left corner.
class CWLabelText {
 public:
  explicit CWLabelText(CWLabel& label) : m_label(label) {}
  const QString& Value() const { return m_value; }
  double Left() const { return m_left; }
  double Top() const { return m_top; }
  std::uint32_t Color() const { return m_color; }
  CWFont& Font() { return m_font; }
  const CWFont& Font() const { return m_font; }

  void SetValue(const QString& value);
  void SetLeft(double left);
  void SetTop(double top);
  void SetColor(std::uint32_t color);

 private:
  CWLabel& m_label;
  QString m_value;
  double m_left = 0;
  double m_top = 0;
  std::uint32_t m_color = 0;
  CWFont m_font{m_label};
};

// A text label of the graph control. Placement and Anchor are kept as given; every label is
// placed in pixels (Placement 2) with its text's top left corner as anchor (Anchor 0). A label
// is drawn while it is both Visible and Enabled. The control's LabelDefaults is a label that
// is never drawn; new labels start as copies of it.
class CWLabel {
 public:
  // drawn: false for the defaults, which have no drawing object.
  CWLabel(CWGraph& graph, QString name, bool drawn);
  CWLabel(const CWLabel&) = delete;
  CWLabel& operator=(const CWLabel&) = delete;

  const QString& Name() const { return m_name; }
  bool Visible() const { return m_visible; }
  bool Enabled() const { return m_enabled; }
  int Placement() const { return m_placement; }
  int Anchor() const { return m_anchor; }
  // Shown while the mouse rests on the drawn label; empty for none.
  const QString& ToolTip() const { return m_toolTip; }
  CWFrame& Frame() { return m_frame; }
  CWLabelText& Text() { return m_text; }
  const CWLabelText& Text() const { return m_text; }

  void SetName(const QString& name) { m_name = name; }
  void SetVisible(bool on);
  void SetEnabled(bool on);
  void SetPlacement(int placement) { m_placement = placement; }
  void SetAnchor(int anchor) { m_anchor = anchor; }
  // A readout: Left counts from the left edge of the plot area instead of the control's, so
  // that the text keeps clear of the Y axes and their tick labels however wide they are, and
  // the text stands on a box of the colour, black or white, that contrasts more with it, so
  // that it reads on any background.
  void SetReadout(bool on);
  bool Readout() const { return m_readout; }

  // Where the label is drawn, in pixels of the control; empty while it is not drawn.
  QRectF Bounds() const;
  void SetToolTip(const QString& text) { m_toolTip = text; }

  // Takes the frame and text settings (not the text value) of another label.
  void CopyLook(const CWLabel& other);
  // The control's own use.
  // True when the label is drawn and its text covers the point (control pixels).
  bool Covers(const QPointF& point) const;
  void Apply();
  void Detach();

 private:
  CWGraph& m_graph;
  QString m_name;
  QCPItemText* m_item = nullptr;
  QCPItemTracer* m_plotAreaLeft = nullptr;  // the origin of Left of a readout
  bool m_readout = false;
  bool m_visible = true;
  bool m_enabled = true;
  int m_placement = 2;
  int m_anchor = 0;
  QString m_toolTip;
  CWFrame m_frame{*this};
  CWLabelText m_text{*this};
};

}  // namespace vexaplot
