#include "NumberParse.h"

#include <fast_float/fast_float.h>

#include <locale.h>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vexaplot {
namespace {

locale_t ClassicLocale() {
  static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return classic;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The C library's answer for the forms fast_float does not read as atof does (leading white
// space or '+', hexadecimal, inf/nan spellings, no number at all).
double ParseWithCLibrary(const char* first, const char* last) {
  const std::size_t length = static_cast<std::size_t>(last - first);
  char small[256];
  if (length < sizeof small) {
    std::memcpy(small, first, length);
    small[length] = '\0';
    return strtod_l(small, nullptr, ClassicLocale());
  }
  const std::string copy(first, length);
  return strtod_l(copy.c_str(), nullptr, ClassicLocale());
}

}  // namespace

const char* ParsePlainNumber(const char* first, const char* last, double& value) noexcept {
  if (first == last) return nullptr;
  const char c = *first;
  const bool plain = IsDigit(c) || (c == '.' && last - first > 1 && IsDigit(first[1])) ||
                     (c == '-' && last - first > 1 && (IsDigit(first[1]) || first[1] == '.'));
  if (!plain) return nullptr;
  const auto result = fast_float::from_chars(first, last, value);
  if (result.ec != std::errc() ||
      (result.ptr != last && (*result.ptr == 'x' || *result.ptr == 'X')))  // hexadecimal
    return nullptr;
  return result.ptr;
}

double ParseNumber(const char* first, const char* last) noexcept {
  if (first == last) return 0.0;
  double value = 0.0;
  if (ParsePlainNumber(first, last, value)) return value;
  try {
    return ParseWithCLibrary(first, last);
  } catch (...) {  // a field too long for memory: no number
    return 0.0;
  }
}

}  // namespace vexaplot
