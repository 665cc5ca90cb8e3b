#include "ParseInteger.h"

#include <gtest/gtest.h>

#include <string>

namespace vexaplot {
namespace {

TEST(ParseInteger, ReadsDecimalAndHexadecimalWithWrapAround) {
  const struct {
    std::u16string text;
    std::uint32_t expected;
  } cases[] = {
      {u"", 0},
      {u"0x0000FF", 255},
      {u"255", 255},
      {u"0xFFFFFFFF", 0xFFFFFFFFu},
      {u"0xffffff", 0xFFFFFFu},
      {u"-0x10", 0},
      {u"12ab", 12},
      {u"-12", 0xFFFFFFF4u},
      {u"+7", 7},
      {u" \t 42", 42},
      {u"42 7", 42},
      {u"- 5", 0},  // a blank after the sign ends the number
      {u"--5", 0},  // a second sign ends it
      {u"5-3", 5},
      {u"0X10", 0},  // only a lower-case x starts hexadecimal
      {u"1x10", 1},  // x only after a single 0
      {u"00x10", 0},
      {u"0x1g", 1},
      {u"4294967296", 0},  // 2^32 wraps to 0
      {u"4294967297", 1},
      {u"0x1FFFFFFFF", 0xFFFFFFFFu},
      {u"abc", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    EXPECT_EQ(static_cast<std::uint32_t>(ParseInteger(c.text)), c.expected);
  }
}

}  // namespace
}  // namespace vexaplot
