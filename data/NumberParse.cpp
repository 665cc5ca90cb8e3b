#include "NumberParse.h"

#include <fast_float/fast_float.h>

#include <locale.h>
#include <clocale>
#include <cstdint>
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

// fast_float's first path for the usual short numbers, inline: digits, an optional point and
// digits, an optional exponent; at most 19 digits that make a whole number w <= 2^53, and a
// power of ten p within 10^-22 .. 10^22. Then w and p are both exact doubles and one correctly
// rounded multiplication or division gives the correctly rounded value. Returns nullptr for
// every other number, which fast_float then reads in full. first starts with a digit, a point
// and a digit, or a minus sign and one of those.
inline const char* ParseShortDecimal(const char* first, const char* last, double& value) {
  const char* p = first;
  const bool negative = *p == '-';
  if (negative) ++p;
  std::uint64_t whole = 0;
  const char* const digits = p;
  while (p != last && IsDigit(*p)) whole = whole * 10 + static_cast<unsigned>(*p++ - '0');
  std::ptrdiff_t count = p - digits;
  std::int64_t exponent = 0;
  if (p != last && *p == '.') {
    const char* const fraction = ++p;
    while (p != last && IsDigit(*p)) whole = whole * 10 + static_cast<unsigned>(*p++ - '0');
    exponent = fraction - p;
    count += p - fraction;
  }
  if (count == 0 || count > 19) return nullptr;
  if (p != last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    bool negativeExponent = false;
    if (q != last && (*q == '+' || *q == '-')) negativeExponent = *q++ == '-';
    if (q != last && IsDigit(*q)) {
      std::int64_t written = 0;
      while (q != last && IsDigit(*q)) {
        if (written < 100000) written = written * 10 + (*q - '0');
        ++q;
      }
      exponent += negativeExponent ? -written : written;
      p = q;
    }
  }
  if (whole > (std::uint64_t{1} << 53) || exponent < -22 || exponent > 22) return nullptr;
  double magnitude = static_cast<double>(whole);
  magnitude = exponent < 0 ? magnitude / number_parse::kPowersOfTen[-exponent]
                           : magnitude * number_parse::kPowersOfTen[exponent];
  value = negative ? -magnitude : magnitude;
  return p;
}

}  // namespace

const char* number_parse::ParsePlainNumberFully(const char* first, const char* last,
                                                double& value) noexcept {
  if (first == last) return nullptr;
  const char c = *first;
  const bool plain = IsDigit(c) || (c == '.' && last - first > 1 && IsDigit(first[1])) ||
                     (c == '-' && last - first > 1 && (IsDigit(first[1]) || first[1] == '.'));
  if (!plain) return nullptr;
  if (const char* end = ParseShortDecimal(first, last, value)) {
    if (end == last || (*end != 'x' && *end != 'X')) return end;
    return nullptr;  // hexadecimal
  }
  const auto result = fast_float::from_chars(first, last, value);
  if (result.ec != std::errc() ||
      (result.ptr != last && (*result.ptr == 'x' || *result.ptr == 'X')))  // hexadecimal
    return nullptr;
  return result.ptr;
}

bool HasNumberPrefix(const char* first, const char* last) noexcept {
  const char* p = first;
  while (p != last && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) ++p;
  if (p != last && (*p == '+' || *p == '-')) ++p;
  if (p == last) return false;
  if (IsDigit(*p)) return true;
  if (*p == '.') return last - p > 1 && IsDigit(p[1]);
  if (last - p < 3) return false;
  const auto lower = [](char c) { return static_cast<char>(c | 0x20); };
  const char word[] = {lower(p[0]), lower(p[1]), lower(p[2])};
  return std::memcmp(word, "inf", 3) == 0 || std::memcmp(word, "nan", 3) == 0;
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

bool IsWholeNumber(std::string_view field) noexcept {
  while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) field.remove_prefix(1);
  while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.remove_suffix(1);
  double value = 0;
  const char* last = field.data() + field.size();
  return !field.empty() && number_parse::ParsePlainNumberFully(field.data(), last, value) == last;
}

}  // namespace vexaplot
