/*
 * Implements a grid item: either a group, which has no value and cannot be edited, or a value item
 * holding a QVariant and a reference value. Each item owns its sub-items. SetModel passes the
 * model down to every sub-item. Redraw reports visible changes to the model, and Expand reports
 * expansion. Values go both ways through text: FormatVariant produces the text shown, and
 * TextToVar reads edited text back using the type of the current value.
 */
#include "MFCPropertyGridProperty.h"

#include <QLocale>
#include <charconv>

#include "NumberParse.h"
#include "PropertyGridModel.h"

namespace vexaplot {

CMFCPropertyGridProperty::CMFCPropertyGridProperty(const QString& groupName, int id)
    : m_name(groupName), m_id(id), m_group(true), m_allowEdit(false) {}

CMFCPropertyGridProperty::CMFCPropertyGridProperty(const QString& name, const QVariant& value,
                                                   const QString& description, int id)
    : m_name(name), m_description(description), m_id(id), m_value(value), m_original(value) {}

CMFCPropertyGridProperty::~CMFCPropertyGridProperty() = default;

CMFCPropertyGridProperty* CMFCPropertyGridProperty::GetSubItem(int index) const {
  if (index < 0 || index >= GetSubItemsCount()) return nullptr;
  // Sub-items are held by owning pointers, so the raw pointer returned stays owned by this item.
  return m_subItems[static_cast<std::size_t>(index)].get();
}

CMFCPropertyGridProperty* CMFCPropertyGridProperty::FindSubItemByData(int id) {
  // The search is depth-first and checks this item first, so with duplicate ids the first in that
  // order wins.
  if (m_id == id) return this;
  for (const auto& sub : m_subItems) {
    if (auto* found = sub->FindSubItemByData(id)) return found;
  }
  return nullptr;
}

void CMFCPropertyGridProperty::SetName(const QString& name) {
  m_name = name;
  Redraw();
}

void CMFCPropertyGridProperty::SetDescription(const QString& description) {
  m_description = description;
  Redraw();
}

void CMFCPropertyGridProperty::SetValue(const QVariant& value) {
  m_value = value;
  Redraw();
}

void CMFCPropertyGridProperty::SetOriginalValue(const QVariant& value) { m_original = value; }

void CMFCPropertyGridProperty::ResetOriginalValue() {
  m_modified = false;
  SetValue(m_original);
}

void CMFCPropertyGridProperty::RestoreOriginalValue(const QVariant& original) {
  m_original = original;
  // The modified flag compares the current value with the new reference, so a value that already
  // equals it is no longer marked.
  m_modified = m_value != original;
  Redraw();
}

void CMFCPropertyGridProperty::Enable(bool enable) {
  m_enabled = enable;
  Redraw();
}

void CMFCPropertyGridProperty::AllowEdit(bool allow) { m_allowEdit = allow; }

void CMFCPropertyGridProperty::Expand(bool expand) {
  m_expanded = expand;
  if (m_model != nullptr) m_model->ItemExpanded(this);
}

void CMFCPropertyGridProperty::EnableSpinControl(bool enable, int min, int max) {
  m_spin = enable;
  m_spinMin = min;
  m_spinMax = max;
}

bool CMFCPropertyGridProperty::AddOption(const QString& option) {
  if (m_options.contains(option)) return false;
  m_options.append(option);
  return true;
}

void CMFCPropertyGridProperty::RemoveAllOptions() { m_options.clear(); }

void CMFCPropertyGridProperty::AddSubItem(CMFCPropertyGridProperty* item) {
  // The item is taken over, and it gets this item's model along with its own sub-items. Items
  // added before their parent joins a model get the model later, through SetModel.
  item->m_parent = this;
  item->SetModel(m_model);
  m_subItems.emplace_back(item);
}

QString CMFCPropertyGridProperty::FormatProperty() const { return FormatVariant(m_value); }

bool CMFCPropertyGridProperty::TextToVar(const QString& text) {
  // The C locale reads '.' as the decimal point, whatever the user's locale is.
  const QLocale c = QLocale::c();
  bool ok = true;
  QVariant value;
  switch (m_value.typeId()) {
    case QMetaType::QString:
      value = text;
      break;
    case QMetaType::Bool:
      // Any text other than "True", after trimming, is accepted and read as false.
      value = text.trimmed() == QStringLiteral("True");
      break;
    case QMetaType::Short:
      // fromValue keeps the short type, so the variant's type id does not change after an edit.
      value = QVariant::fromValue(c.toShort(text.trimmed(), &ok));
      break;
    case QMetaType::UShort:
      value = QVariant::fromValue(c.toUShort(text.trimmed(), &ok));
      break;
    case QMetaType::Int:
      value = c.toInt(text.trimmed(), &ok);
      break;
    case QMetaType::UInt:
      value = c.toUInt(text.trimmed(), &ok);
      break;
    case QMetaType::Float:
      value = c.toFloat(text.trimmed(), &ok);
      break;
    case QMetaType::Double:
      value = c.toDouble(text.trimmed(), &ok);
      break;
    // Other types refuse text, and the value stays as it was.
    default:
      return false;
  }
  // When parsing fails the value is unchanged and false is returned.
  if (!ok) return false;
  m_value = value;
  return true;
}

CMFCPropertyGridProperty::Editor CMFCPropertyGridProperty::GetEditor() const {
  if (m_group) return Editor::kNone;
  // A bool, or any item with options, gets the choice list; options win over the spin box.
  if (m_value.typeId() == QMetaType::Bool || !m_options.isEmpty()) return Editor::kChoice;
  if (m_spin) return Editor::kSpin;
  return Editor::kLine;
}

void CMFCPropertyGridProperty::Redraw() {
  if (m_model != nullptr) m_model->ItemChanged(this);
}

void CMFCPropertyGridProperty::SetModel(CPropertyGridModel* model) {
  m_model = model;
  for (const auto& sub : m_subItems) sub->SetModel(model);
}

namespace {

// The shortest text that reads back as value.
template <class T>
QString Shortest(T value) {
  char text[64];
  // Without a format argument, to_chars writes the shortest text that reads back as exactly the
  // same value.
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return QString::fromLatin1(text, end - text);
}

// "%f" where it reads back as the value; otherwise (values below 1e-6, more than six decimals)
// the shortest text that does, so that the text shown and edited never changes the value.
template <class T>
QString FormatReal(T value) {
  // "%f" gives six decimals, so 0.1 shows as "0.100000". 1e-7 would show as "0.000000", which
  // reads back as 0, so the shortest form "1e-07" is used instead.
  const QString fixed = QString::asprintf("%f", static_cast<double>(value));
  const QByteArray bytes = fixed.toLatin1();
  // The parsed number is cast back to T, so a float is compared at float precision.
  if (static_cast<T>(ParseNumber(bytes.constData(), bytes.constData() + bytes.size())) == value)
    return fixed;
  return Shortest(value);
}

}  // namespace

QString FormatVariant(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Short:
    case QMetaType::Int:
      return QString::asprintf("%d", value.toInt());
    case QMetaType::UShort:
    case QMetaType::UInt:
      return QString::asprintf("%u", value.toUInt());
    case QMetaType::Float:
      return FormatReal(value.toFloat());
    case QMetaType::Double:
      return FormatReal(value.toDouble());
    case QMetaType::Bool:
      return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::UChar:
      // A UChar is shown as one character, not as a number.
      return QString(QChar(value.value<uchar>()));
    default:
      return value.toString();
  }
}

}  // namespace vexaplot
