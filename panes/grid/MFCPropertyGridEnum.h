#pragma once

#include <QList>

#include "MFCPropertyGridProperty.h"

namespace vexaplot {

// A choice among labels that stands for an integer. Its value is always the label shown (a
// text); the owner adds the choices (label, integer) in order and may set the integer read
// when the text matches no label (0 unless set). The user picks a label from the list or types
// any text.
class CMFCPropertyGridEnum : public CMFCPropertyGridProperty {
 public:
  CMFCPropertyGridEnum(const QString& name, const QString& description, int id);

  int GetNoMatchValue() const { return m_noMatch; }
  void SetNoMatchValue(int value) { m_noMatch = value; }

  // Appends a choice; the list offers a label once even when it is added twice.
  void AddChoice(const QString& label, int value);

  // A text is shown as it is; an integer shows the label of the first choice with that
  // integer, or an empty text when no choice has it.
  void SetValue(const QVariant& value) override;
  // The same mapping, applied to the reference value.
  void SetOriginalValue(const QVariant& value) override;

  // The integer of the current text: the no-match value, unless the text equals a label exactly
  // (case-sensitive); when several labels are equal, the last one wins. An int variant.
  QVariant GetIntValue();

 private:
  QString LabelOf(const QVariant& value) const;

  QVariant m_result = 0;
  QStringList m_labels;
  QList<int> m_values;
  int m_noMatch = 0;
};

}  // namespace vexaplot
