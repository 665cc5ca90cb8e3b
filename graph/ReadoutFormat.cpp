#include "ReadoutFormat.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "DateTime.h"
#include "Errors.h"

namespace vexaplot {
namespace {

constexpr double kLowest = 0.99995;  // below this the value is scaled up
constexpr double kHighest = 999.95;  // from this on it is scaled down

// Fixed-point text of v as printf's "%.*f" writes it in the C locale: rounded by the exact
// binary value, a tie to the even digit.
QString Fixed(double v, int precision) {
  char text[64];
  const std::to_chars_result end =
      std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, precision);
  return QString::fromLatin1(text, static_cast<qsizetype>(end.ptr - text));
}

}  // namespace

QString FormatEngineering(double v) {
  if (std::isnan(v)) return QStringLiteral("nan");
  if (std::isinf(v)) return v > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
  if (v == 0) return QStringLiteral("0.000");
  int e = 0;
  // Scaled one way only: a product rounded across a bound is not scaled back, so the loop
  // ends after at most about 110 steps for any finite value.
  if (std::fabs(v) < kLowest) {
    while (std::fabs(v) < kLowest) {
      v *= 1000;
      e -= 3;
    }
  } else {
    while (std::fabs(v) >= kHighest) {
      v /= 1000;
      e += 3;
    }
  }
  const double magnitude = std::fabs(v);
  const int precision = magnitude < 9.9995 ? 3 : magnitude < 99.995 ? 2 : 1;
  // Width (1, 2 or 3 places before the point) never pads: the scaled value fills it.
  QString text = Fixed(v, precision);
  if (e != 0) text += QString::asprintf("e%+d", e);
  return text;
}

QString FormatDuration(double seconds) {
  const double magnitude = std::fabs(seconds);
  // Below a minute, and beyond any span of calendar time, the seconds themselves.
  if (!(magnitude >= 59.5) || magnitude >= 1e15) return FormatEngineering(seconds) + " s";
  auto rest = static_cast<std::int64_t>(std::llround(magnitude));
  const std::int64_t s = rest % 60;
  rest /= 60;
  const std::int64_t min = rest % 60;
  rest /= 60;
  const std::int64_t h = rest % 24;
  const std::int64_t d = rest / 24;
  QString text = seconds < 0 ? QStringLiteral("-") : QString();
  if (d > 0) text += QStringLiteral("%1 d ").arg(d);
  if (d > 0 || h > 0) text += QStringLiteral("%1 h ").arg(h);
  return text + QStringLiteral("%1 min %2 s").arg(min).arg(s);
}

QString FormatDateReadout(double x, std::u16string_view dataTimeFormat) {
  const std::optional<std::int64_t> instant = FromOleDate(x);
  if (!instant) {
    throw CInvalidArgument("the date " + std::to_string(x) + " cannot be shown");
  }
  return QString::fromStdU16String(FormatDateTime(*instant, dataTimeFormat));
}

}  // namespace vexaplot
