/*
 * Keeps a label's drawing object in step with its settings: each setter stores its value and calls
 * Apply, which copies every setting onto a text item of the drawing library and asks the graph to
 * redraw. The defaults label has no item, so Apply does nothing for it. A readout's Left is tied
 * to a hidden tracer at the plot area's left edge, made when first needed. Detach removes both
 * items from the canvas, and Bounds and Covers answer hit tests.
 */
#include "WLabel.h"

#include <qcustomplot.h>

#include <cmath>

#include "Colorref.h"
#include "Errors.h"
#include "WGraph.h"

namespace vexaplot {

void CWFont::SetSize(double points) {
  // Written as a negation so that NaN is refused too.
  if (!(points > 0)) throw CInvalidArgument("a font size must be above 0");
  m_size = points;
  m_label.Apply();
}

QFont CWFont::ToQFont() const {
  // The family and style come from the application font; only the size is the label's own.
  QFont font = QApplication::font();
  font.setPointSizeF(m_size);
  return font;
}

void CWFrame::SetFrameStyle(int style) {
  m_style = style;
  m_label.Apply();
}

void CWLabelText::SetValue(const QString& value) {
  m_value = value;
  m_label.Apply();
}

void CWLabelText::SetLeft(double left) {
  m_left = left;
  m_label.Apply();
}

void CWLabelText::SetTop(double top) {
  m_top = top;
  m_label.Apply();
}

void CWLabelText::SetColor(std::uint32_t color) {
  m_color = color;
  m_label.Apply();
}

CWLabel::CWLabel(CWGraph& graph, QString name, bool drawn)
    : m_graph(graph), m_name(std::move(name)) {
  if (drawn) {
    m_item = new QCPItemText(graph.Canvas());
    m_item->setLayer(QStringLiteral("overlay"));
    m_item->position->setType(QCPItemPosition::ptAbsolute);
    m_item->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Not clipped, so a label can stand in the margins outside the plot area.
    m_item->setClipToAxisRect(false);
    m_item->setPadding(QMargins(2, 0, 2, 0));
  }
  Apply();
}

void CWLabel::SetVisible(bool on) {
  m_visible = on;
  Apply();
}

void CWLabel::SetEnabled(bool on) {
  m_enabled = on;
  Apply();
}

void CWLabel::SetReadout(bool on) {
  m_readout = on;
  Apply();
}

QRectF CWLabel::Bounds() const {
  if (!m_item || !m_item->visible()) return {};
  return QRectF(m_item->topLeft->pixelPosition(), m_item->bottomRight->pixelPosition());
}

void CWLabel::CopyLook(const CWLabel& other) {
  m_frame.SetFrameStyle(other.m_frame.FrameStyle());
  m_text.SetColor(other.m_text.Color());
  m_text.Font().SetSize(other.m_text.Font().Size());
}

namespace {

// Relative luminance of a colour, as contrast ratios of text are measured.
double Luminance(const QColor& c) {
  // Each channel is turned from its encoded value to linear light before weighting.
  const auto linear = [](double v) {
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

// Black or white, whichever text of the colour reads better on.
QColor ContrastingBox(const QColor& text) {
  const double l = Luminance(text);
  // Compares the contrast of the text against black with its contrast against white; pure red has
  // luminance 0.2126, giving 5.25 against 3.99, so it gets a black box.
  return (l + 0.05) / 0.05 >= 1.05 / (l + 0.05) ? QColor(Qt::black) : QColor(Qt::white);
}

}  // namespace

bool CWLabel::Covers(const QPointF& point) const {
  if (!m_item || !m_item->visible()) return false;
  const QFontMetricsF metrics(m_text.Font().ToQFont());
  // The 4 pixels added to the width match the item's padding of 2 on each side.
  const QRectF box(m_text.Left(), m_text.Top(), metrics.horizontalAdvance(m_text.Value()) + 4,
                   metrics.height());
  return box.contains(point);
}

void CWLabel::Apply() {
  if (!m_item) return;
  // Ratio (0, 0) of the axis rect is its top left corner; only its X serves as the parent anchor.
  if (m_readout && !m_plotAreaLeft) {
    m_plotAreaLeft = new QCPItemTracer(m_graph.Canvas());
    m_plotAreaLeft->setVisible(false);
    m_plotAreaLeft->setStyle(QCPItemTracer::tsNone);
    m_plotAreaLeft->position->setType(QCPItemPosition::ptAxisRectRatio);
    m_plotAreaLeft->position->setAxisRect(m_graph.Canvas()->axisRect());
    m_plotAreaLeft->position->setCoords(0, 0);
  }
  m_item->position->setParentAnchorX(m_readout ? m_plotAreaLeft->position : nullptr);
  m_item->setText(m_text.Value());
  m_item->position->setCoords(m_text.Left(), m_text.Top());
  m_item->setColor(FromColorref(m_text.Color()));
  m_item->setBrush(m_readout ? QBrush(ContrastingBox(FromColorref(m_text.Color())))
                             : QBrush(Qt::NoBrush));
  m_item->setFont(m_text.Font().ToQFont());
  m_item->setPen(m_frame.FrameStyle() != 0 ? QPen(FromColorref(m_text.Color()), 1)
                                           : QPen(Qt::NoPen));
  // A hidden item gives empty Bounds and false from Covers.
  m_item->setVisible(m_visible && m_enabled);
  m_graph.RequestRedraw();
}

void CWLabel::Detach() {
  if (m_item) m_graph.Canvas()->removeItem(m_item);
  if (m_plotAreaLeft) m_graph.Canvas()->removeItem(m_plotAreaLeft);
  m_item = nullptr;
  m_plotAreaLeft = nullptr;
}

}  // namespace vexaplot
