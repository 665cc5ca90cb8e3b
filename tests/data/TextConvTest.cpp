#include "TextConv.h"

#include <gtest/gtest.h>

namespace vexaplot {
namespace {

TEST(TextConv, NarrowAndWidenAreByteForByte) {
  EXPECT_EQ(NarrowLowBytes(u"a\u00e9\u0141"), std::string("a\xe9\x41"));
  EXPECT_EQ(WidenBytes("a\xe9\xff"), std::u16string(u"a\u00e9\u00ff"));
  EXPECT_EQ(WidenBytes(""), u"");
}

// Header names: UTF-8 when they are, else the likelier Windows code page.
TEST(TextConv, LocalBytesPreferUtf8AndFallBackToAWindowsCodePage) {
  const struct {
    std::string bytes;
    std::u16string text;
  } rows[] = {
      {"Temp \xc2\xb0"
       "C",
       u"Temp \u00b0C"},
      {"Temp \xb0"
       "C",
       u"Temp \u00b0C"},
      {"\xe2\x82", u"\u00e2\u201a"},  // a truncated sequence reads as Windows-1252
      {"Verf\xfcgbare MB \x96 \x80", u"Verf\u00fcgbare MB \u2013 \u20ac"},
      {"\xd2\xe5\xec\xef\xe5\xf0\xe0\xf2\xf3\xf0\xe0 (\xb0"
       "C)",
       u"\u0422\u0435\u043c\u043f\u0435\u0440\u0430\u0442\u0443\u0440\u0430 (\u00b0C)"},
      {"Gr\xf6\xdf"
       "e",
       u"Gr\u00f6\u00dfe"},  // two accented letters in a row stay Western
  };
  for (const auto& row : rows) EXPECT_EQ(DecodeLocalBytes(row.bytes), row.text) << row.bytes;
}

TEST(TextConv, Utf8RoundTripIncludingSurrogatePairs) {
  const std::u16string text = u"/data/\u0434\u0430\u043d\u043d\u044b\u0435/\U0001F600.csv";
  EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
  EXPECT_EQ(FromUtf8("\xff"), u"\ufffd");
}

}  // namespace
}  // namespace vexaplot
