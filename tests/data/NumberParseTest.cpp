/*
 * Checks ParseNumber and ParsePlainNumber against strtod_l in the "C" locale, which sets the
 * expected value and, for ParsePlainNumber, where the number ends. Reference reads a
 * zero-terminated copy of the text. The parsers are given a range as first and last pointers, and
 * the last test makes sure they stop at last even when more digits follow. SameDouble compares bit
 * patterns, so a sign or rounding slip of one unit in the last place fails while any two NaNs
 * agree.
 */
#include "NumberParse.h"

#include <gtest/gtest.h>

#include <locale.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vexaplot {
namespace {

// The explicit "C" locale makes the reference read '.' as the point under whatever global locale
// the process runs in. The locale object is made on the first call and kept.
double Reference(const std::string& text) {
  static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return strtod_l(text.c_str(), nullptr, classic);
}

// NaN is handled first because two NaNs may differ in payload, as "NaN(123)" can. Otherwise the
// bytes must match: memcmp tells -0.0 from 0.0, which == would not.
bool SameDouble(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Every form a field may take must read as the C library's atof reads it in the "C" locale.
TEST(NumberParse, AgreesWithTheCLibraryInTheClassicLocale) {
  // Partial numbers end where the C library stops, with a value of 0 if nothing was read. For
  // example, "1e" reads as 1 because an exponent without digits is not taken, and "12abc" reads as
  // 12. The list also covers hexadecimal, infinities, overflow to infinity, underflow, the
  // smallest subnormal and 2^53+1, which must round to the even neighbour 2^53.
  const char* cases[] = {"0",
                         "-0",
                         "1",
                         "-1",
                         "4.4",
                         "0.001065",
                         "1.09355e-3",
                         "2300",
                         "1e5",
                         "1E+05",
                         "-2.5e-3",
                         ".5",
                         "-.5",
                         "5.",
                         "1,5",
                         "1.5;2",
                         "12abc",
                         "1e",
                         "1e+",
                         "1.0e-",
                         "",
                         "-",
                         "+",
                         "+1.5",
                         "  7.25",
                         "\t-3",
                         "0x1A",
                         "-0X1p3",
                         "0x",
                         "inf",
                         "-INF",
                         "infinity",
                         "nan",
                         "NaN(123)",
                         "1e400",
                         "-1e400",
                         "1e-400",
                         "4.9406564584124654e-324",
                         "2.2250738585072011e-308",
                         "9007199254740993",
                         "0.1000000000000000055511151231257827",
                         "\"3.5\"",
                         "abc",
                         ".",
                         "-.",
                         "00012",
                         "1_000",
                         "123456789012345678901234567890",
                         "3.14159265358979323846264338327950288419716939937510582097494459"};
  for (const char* text : cases) {
    SCOPED_TRACE(std::string("field \"") + text + "\"");
    // The range excludes the terminating zero, so the parser cannot use it to find the end.
    const double got = ParseNumber(text, text + std::strlen(text));
    EXPECT_TRUE(SameDouble(got, Reference(text))) << got << " vs " << Reference(text);
  }
}

// Decimals around the limits of the quick readings (7 and 8 digits on each side of the point,
// 19 digits, a whole number of 2^53, powers of ten 10^-22 and 10^22), with and without sign,
// point and exponent, alone and followed by more of a line: the value and where the number ends
// must be those of the C library.
TEST(NumberParse, UsualDecimalsReadAsTheCLibraryReadsThem) {
  // Each mantissa is also split by a point at every position. The list includes the neighbours of
  // 2^53, 19- and 20-digit runs, and leading zeros that do not count as significant digits.
  const char* const mantissas[] = {"0",
                                   "1",
                                   "7",
                                   "65",
                                   "9007199254740992",
                                   "9007199254740993",
                                   "9007199254740994",
                                   "18014398509481985",
                                   "1234567890123456789",
                                   "12345678901234567890",
                                   "9999999999999999999",
                                   "0000000000000000001",
                                   "00000000000000000001",
                                   "4294967297",
                                   "1234567",
                                   "12345678",
                                   "99999999",
                                   "9999999999999999",
                                   "10000001"};
  // "e", "e+" and "e-" carry no digits, so the number must end before the e. The huge and long
  // zero-padded exponents test overflow, underflow and exponent counting.
  const char* const exponents[] = {"",
                                   "e0",
                                   "e+1",
                                   "e-1",
                                   "e22",
                                   "e-22",
                                   "e23",
                                   "e-23",
                                   "E+05",
                                   "e",
                                   "e+",
                                   "e-",
                                   "e308",
                                   "e-330",
                                   "e99999999999999999999",
                                   "e-0000000000000000000003"};
  // Each tail must stop the number. ".", "e" and " 3" test that a second point, a second e or a
  // blank end it.
  const char* const tails[] = {"", ",5", ";x", "\r", "x1", "e", ".", " 3"};
  int compared = 0;
  for (const std::string sign : {"", "-"}) {
    for (const std::string mantissa : mantissas) {
      // point runs from 0 to the size, so the point can lead (".65") or trail ("65.").
      for (std::size_t point = 0; point <= mantissa.size(); ++point) {
        for (const char* exponent : exponents) {
          for (const char* tail : tails) {
            const std::string text =
                sign + mantissa.substr(0, point) + "." + mantissa.substr(point) + exponent + tail;
            const std::string whole = sign + mantissa + exponent + tail;
            // Followed by more of a line, a number is read eight bytes at a time.
            const std::string more = ",12345678901234567890123456789";
            // The appended field gives the parser more bytes past the number, as inside a line, so
            // a wide read must not swallow the comma or what follows it.
            for (const std::string& field : {text, whole, text + more, whole + more}) {
              SCOPED_TRACE("field \"" + field + "\"");
              static const locale_t classic =
                  newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
              char* referenceEnd = nullptr;
              const double reference = strtod_l(field.c_str(), &referenceEnd, classic);
              const char* const first = field.data();
              const char* const last = first + field.size();
              ASSERT_TRUE(SameDouble(ParseNumber(first, last), reference));
              double value = 0.0;
              // ParsePlainNumber returns null for text it does not take. Only accepted text is
              // compared, and then both the end and the value must match. ParseNumber must match
              // on every field.
              if (const char* end = ParsePlainNumber(first, last, value)) {
                // Offsets are compared, since referenceEnd points into c_str() and end into data()
                // of the same string.
                ASSERT_EQ(end, first + (referenceEnd - field.c_str()));
                ASSERT_TRUE(SameDouble(value, reference));
                ++compared;
              }
            }
          }
        }
      }
    }
  }
  // This keeps the test from passing when ParsePlainNumber declines nearly every field.
  EXPECT_GT(compared, 10000);
}

TEST(NumberParse, StopsAtTheEndOfTheRangeWithoutATerminatingZero) {
  const std::string buffer = "12345";
  // The range stops inside the buffer. "12345" cut after 3 bytes reads as 123, and "0x1Fxyz" cut
  // after 3 bytes reads as "0x1", which is 1. An empty range gives 0.
  EXPECT_EQ(ParseNumber(buffer.data(), buffer.data() + 3), 123.0);
  const std::string hex = "0x1Fxyz";
  EXPECT_EQ(ParseNumber(hex.data(), hex.data() + 3), 1.0);
  EXPECT_EQ(ParseNumber(buffer.data(), buffer.data()), 0.0);
}

}  // namespace
}  // namespace vexaplot
