#include "ReadoutFormat.h"

#include <cmath>
#include <optional>
#include <string>

#include "DateTime.h"
#include "Errors.h"

namespace vexaplot {
namespace {

constexpr double kLowest = 0.99995;  // below this the value is scaled up
constexpr double kHighest = 999.95;  // from this on it is scaled down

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
  QString text = QString::number(v, 'f', precision);
  if (e != 0) text += QString::asprintf("e%+d", e);
  return text;
}

QString FormatDateReadout(double x, std::u16string_view dataTimeFormat) {
  const std::optional<std::int64_t> instant = FromOleDate(x);
  if (!instant) {
    throw CInvalidArgument("the date " + std::to_string(x) + " cannot be shown");
  }
  return QString::fromStdU16String(FormatDateTime(*instant, dataTimeFormat));
}

}  // namespace vexaplot
