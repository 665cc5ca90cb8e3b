/*
 * Reads the user's text into the item's value, choosing the parser by the value's current type.
 * Each branch builds a new QVariant of that same type and stores it through SetValue. A type with
 * no branch returns false before SetValue, so the value is left as it was.
 */
#include "MFCPropertyGridPropertyEx.h"

#include <QByteArray>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "NumberParse.h"
#include "ParseInteger.h"

namespace vexaplot {
namespace {

// The QString's UTF-16 buffer is viewed in place, with its length, rather than copied. Callers
// cast the 32-bit result to the item's type, so short keeps the low 16 bits: 70000 becomes 4464.
std::int32_t ParseIntegerText(const QString& text) {
  return ParseInteger(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                          static_cast<std::size_t>(text.size())));
}

// The C library's decimal reading (atol): leading white space, one sign, decimal digits;
// values beyond 32 bits stop at the nearest limit.
std::int32_t ParseDecimal(const QString& text) {
  const QByteArray bytes = text.toLatin1();
  // strtoll reads up to 64 bits, so the two checks below can clamp 32-bit overflow: "3000000000"
  // gives 2147483647. Text with no digits gives 0.
  const long long v = std::strtoll(bytes.constData(), nullptr, 10);
  if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

double ParseReal(const QString& text) {
  const QByteArray bytes = text.trimmed().toLatin1();
  // An empty text after trimming gives 0 without calling ParseNumber.
  if (bytes.isEmpty()) return 0.0;
  return ParseNumber(bytes.constData(), bytes.constData() + bytes.size());
}

bool IsTrue(QString text) {
  while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
  // The parameter is a copy so it can be chopped. "True  " reads as true; " True" and "true" read
  // as false.
  return text == QStringLiteral("True");
}

}  // namespace

bool CMFCPropertyGridPropertyEx::TextToVar(const QString& text) {
  QVariant value;
  switch (GetValue().typeId()) {
    case QMetaType::Short:
      // QVariant has no short, ushort or uchar constructor, so fromValue keeps the exact type
      // instead of widening to int.
      value = QVariant::fromValue(static_cast<short>(ParseIntegerText(text)));
      break;
    case QMetaType::UShort:
      value = QVariant::fromValue(static_cast<ushort>(ParseIntegerText(text)));
      break;
    case QMetaType::UInt:
      // A negative text wraps: "-1" gives 4294967295.
      value = static_cast<uint>(ParseIntegerText(text));
      break;
    case QMetaType::Int:
      value = static_cast<int>(ParseDecimal(text));
      break;
    case QMetaType::Float:
      value = static_cast<float>(ParseReal(text));
      break;
    case QMetaType::Double:
      value = ParseReal(text);
      break;
    case QMetaType::QString:
      value = text;
      break;
    case QMetaType::Bool:
      value = IsTrue(text);
      break;
    case QMetaType::UChar:
      value =
          QVariant::fromValue(static_cast<uchar>(text.isEmpty() ? 0 : text[0].unicode() & 0xFF));
      break;
    default:
      return false;
  }
  SetValue(value);
  return true;
}

}  // namespace vexaplot
