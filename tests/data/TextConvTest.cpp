#include "TextConv.h"

#include <gtest/gtest.h>

namespace vexaplot {
namespace {

TEST(TextConv, NarrowAndWidenAreByteForByte) {
  EXPECT_EQ(NarrowLowBytes(u"a\u00e9\u0141"), std::string("a\xe9\x41"));
  EXPECT_EQ(WidenBytes("a\xe9\xff"), std::u16string(u"a\u00e9\u00ff"));
  EXPECT_EQ(WidenBytes(""), u"");
}

TEST(TextConv, LocalBytesPreferUtf8AndFallBackToLatin1) {
  EXPECT_EQ(DecodeLocalBytes("Temp \xc2\xb0"
                             "C"),
            u"Temp \u00b0C");
  EXPECT_EQ(DecodeLocalBytes("Temp \xb0"
                             "C"),
            u"Temp \u00b0C");
  EXPECT_EQ(DecodeLocalBytes("\xe2\x82"), u"\u00e2\u0082");  // truncated sequence
}

TEST(TextConv, Utf8RoundTripIncludingSurrogatePairs) {
  const std::u16string text = u"/data/\u0434\u0430\u043d\u043d\u044b\u0435/\U0001F600.csv";
  EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
  EXPECT_EQ(FromUtf8("\xff"), u"\ufffd");
}

}  // namespace
}  // namespace vexaplot
