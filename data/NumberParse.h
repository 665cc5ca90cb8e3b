#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace vexaplot {

// Reads the number at the start of [first, last) exactly as the C library's atof does in the
// "C" locale, whatever the process locale: leading white space skipped, the longest valid
// prefix (decimal, hexadecimal, inf, nan) taken, 0.0 when there is none. The range need not be
// zero-terminated. Allocates nothing.
double ParseNumber(const char* first, const char* last) noexcept;

// The quick part of ParseNumber: a number that starts with a digit, a point and a digit, or a
// minus sign and one of those, read by fast_float. Returns the end of the number read, with
// value set to what ParseNumber gives for [first, end of the field) whenever the field ends at
// or after that point, or nullptr for every other form (ParseNumber then needs the C library).
// Inline for the loader's inner loop: the usual short decimal of a data file is read there
// eight bytes at a time, the rest out of line.
inline const char* ParsePlainNumber(const char* first, const char* last, double& value) noexcept;

// Whether ParseNumber finds a number at the start of [first, last): after leading white space
// and one optional sign, a digit, a point followed by a digit, or "inf" or "nan" in any case.
bool HasNumberPrefix(const char* first, const char* last) noexcept;

// Whether field, blanks and tabs around it left out, is one number from end to end (as the
// plain reading takes numbers: "1.5", "-2e3", "inf"), not a number followed by anything.
bool IsWholeNumber(std::string_view field) noexcept;

namespace number_parse {

// ParsePlainNumber for every form; the inline part takes the short decimals.
const char* ParsePlainNumberFully(const char* first, const char* last, double& value) noexcept;

// Exact powers of ten as doubles.
inline constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
inline constexpr std::uint64_t kSmallWholePowersOfTen[] = {1,     10,     100,     1000,
                                                           10000, 100000, 1000000, 10000000};

// The 8 bytes at p, the first in the lowest byte.
inline std::uint64_t LoadEight(const char* p) noexcept {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// How many of the 8 bytes of word, from the first, are ASCII digits before the first that is
// not (8 when all are). A byte is a digit when its high half is 3 and adding 6 leaves it 3. An
// addition carries into the next byte only from a byte of 0xFA or more, which is no digit, so
// every byte before the first non-digit is judged right.
inline unsigned LeadingDigits(std::uint64_t word) noexcept {
  constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0u;
  constexpr std::uint64_t kThrees = 0x3030303030303030u;
  const std::uint64_t other =
      ((word & kHigh) ^ kThrees) | (((word + 0x0606060606060606u) & kHigh) ^ kThrees);
  return other == 0 ? 8u : static_cast<unsigned>(__builtin_ctzll(other)) / 8u;
}

// The value of the first count (1 to 7) digits of word. The digits are shifted to the top as
// an eight-digit number with leading zeros, then combined pairwise (10, 100 and 10000 at a
// time) by three multiplications. A borrow of the subtraction starts only at a byte after the
// digits and leaves with the shift.
inline std::uint64_t DigitsValue(std::uint64_t word, unsigned count) noexcept {
  std::uint64_t v = (word - 0x3030303030303030u) << (8u * (8u - count));
  v = v * 10u + (v >> 8u);
  constexpr std::uint64_t kPairs = 0x000000FF000000FFu;
  v = (((v & kPairs) * 0x000F424000000064u) + (((v >> 16u) & kPairs) * 0x0000271000000001u)) >> 32u;
  return static_cast<std::uint32_t>(v);
}

}  // namespace number_parse

// Always inlined: the compiler's estimate at -O2 keeps it out of line, and the call then costs
// about a sixth of a load.
[[gnu::always_inline]] inline const char* ParsePlainNumber(const char* first, const char* last,
                                                           double& value) noexcept {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  using namespace number_parse;
  // Up to 7 digits, a point and up to 7 digits, an exponent of up to 3 digits: a whole number
  // below 10^14 and, where the power of ten is within 10^-22 .. 10^22, both are exact doubles,
  // so one correctly rounded multiplication or division gives the correctly rounded value, the
  // same as the full reading's. Reads up to 23 bytes from first; nearer to last the full
  // reading takes over.
  if (last - first >= 24) {
    const char* p = first;
    const bool negative = *p == '-';
    p += negative;
    std::uint64_t word = LoadEight(p);
    const unsigned digits = LeadingDigits(word);
    if (digits < 8) {
      std::uint64_t whole = digits > 0 ? DigitsValue(word, digits) : 0;
      p += digits;
      unsigned fraction = 0;
      if (*p == '.') {
        word = LoadEight(++p);
        fraction = LeadingDigits(word);
        if (fraction > 0 && fraction < 8) {
          whole = whole * kSmallWholePowersOfTen[fraction] + DigitsValue(word, fraction);
          p += fraction;
        }
      }
      if (fraction < 8 && digits + fraction > 0) {
        int exponent = -static_cast<int>(fraction);
        if (*p == 'e' || *p == 'E') {
          // An exponent of up to three digits; an 'e' without digits is not part of the
          // number. The power of ten must stay exact (10^-22 to 10^22), as in the full reading.
          const char* q = p + 1;
          const bool negativeExponent = *q == '-';
          q += *q == '-' || *q == '+';
          int written = 0;
          const char* const exponentDigits = q;
          while (q - exponentDigits < 4 && *q >= '0' && *q <= '9')
            written = written * 10 + (*q++ - '0');
          if (q - exponentDigits == 4)
            return number_parse::ParsePlainNumberFully(first, last, value);
          if (q != exponentDigits) {
            exponent += negativeExponent ? -written : written;
            p = q;
          }
        }
        const char c = *p;
        if (exponent >= -22 && exponent <= 22 && c != 'x' && c != 'X') {
          double magnitude = static_cast<double>(whole);
          magnitude = exponent < 0 ? magnitude / kPowersOfTen[-exponent]
                                   : magnitude * kPowersOfTen[exponent];
          value = negative ? -magnitude : magnitude;
          return p;
        }
      }
    }
  }
#endif
  return number_parse::ParsePlainNumberFully(first, last, value);
}

}  // namespace vexaplot
