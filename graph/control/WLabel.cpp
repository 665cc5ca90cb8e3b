#include "WLabel.h"

#include <qcustomplot.h>

#include "Colorref.h"
#include "Errors.h"
#include "WGraph.h"

namespace vexaplot {

void CWFont::SetSize(double points) {
  if (!(points > 0)) throw CInvalidArgument("a font size must be above 0");
  m_size = points;
  m_label.Apply();
}

QFont CWFont::ToQFont() const {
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

void CWLabel::CopyLook(const CWLabel& other) {
  m_frame.SetFrameStyle(other.m_frame.FrameStyle());
  m_text.SetColor(other.m_text.Color());
  m_text.Font().SetSize(other.m_text.Font().Size());
}

bool CWLabel::Covers(const QPointF& point) const {
  if (!m_item || !m_item->visible()) return false;
  const QFontMetricsF metrics(m_text.Font().ToQFont());
  const QRectF box(m_text.Left(), m_text.Top(), metrics.horizontalAdvance(m_text.Value()) + 4,
                   metrics.height());
  return box.contains(point);
}

void CWLabel::Apply() {
  if (!m_item) return;
  m_item->setText(m_text.Value());
  m_item->position->setCoords(m_text.Left(), m_text.Top());
  m_item->setColor(FromColorref(m_text.Color()));
  m_item->setFont(m_text.Font().ToQFont());
  m_item->setPen(m_frame.FrameStyle() != 0 ? QPen(FromColorref(m_text.Color()), 1)
                                           : QPen(Qt::NoPen));
  m_item->setVisible(m_visible && m_enabled);
  m_graph.RequestRedraw();
}

void CWLabel::Detach() {
  if (m_item) m_graph.Canvas()->removeItem(m_item);
  m_item = nullptr;
}

}  // namespace vexaplot
