/*
 * Stores an enum item's value as label text and maps labels to integers through two parallel lists
 * filled by AddChoice. AddChoice also feeds the option list that the choice editor shows.
 */
#include "MFCPropertyGridEnum.h"

namespace vexaplot {

CMFCPropertyGridEnum::CMFCPropertyGridEnum(const QString& name, const QString& description, int id)
    : CMFCPropertyGridProperty(name, QVariant(QString()), description, id) {}

void CMFCPropertyGridEnum::AddChoice(const QString& label, int value) {
  m_labels.append(label);
  m_values.append(value);
  AddOption(label);
}

void CMFCPropertyGridEnum::SetValue(const QVariant& value) {
  CMFCPropertyGridProperty::SetValue(LabelOf(value));
}

void CMFCPropertyGridEnum::SetOriginalValue(const QVariant& value) {
  CMFCPropertyGridProperty::SetOriginalValue(LabelOf(value));
}

QVariant CMFCPropertyGridEnum::GetIntValue() {
  // The result is reset on each call, so text that matches nothing gives the no-match value. The
  // loop runs to the end, so the last equal label wins.
  m_result = m_noMatch;
  const QString text = GetValue().toString();
  for (qsizetype i = 0; i < m_labels.size(); ++i) {
    if (m_labels[i] == text) m_result = m_values[i];
  }
  return m_result;
}

QString CMFCPropertyGridEnum::LabelOf(const QVariant& value) const {
  // A string passes unchanged, even when it matches no label.
  if (value.typeId() == QMetaType::QString) return value.toString();
  const int v = value.toInt();
  const qsizetype at = m_values.indexOf(v);
  return at < 0 ? QString() : m_labels[at];
}

}  // namespace vexaplot
