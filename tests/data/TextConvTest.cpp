/*
 * Tests text conversion between bytes and UTF-16. NarrowLowBytes and WidenBytes map code units and
 * bytes one for one. DecodeLocalBytes picks UTF-8 or a Windows code page per string. GuessCodePage
 * picks one page for all the fields of a header line, and DecodeBytes then applies that page to
 * each field. UTF-8 conversion is checked both ways, including invalid input.
 */
#include "TextConv.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace vexaplot {
namespace {

TEST(TextConv, NarrowAndWidenAreByteForByte) {
  // Only the low 8 bits of each unit are kept, so U+0141 narrows to 0x41, 'A'.
  EXPECT_EQ(NarrowLowBytes(u"a\u00e9\u0141"), std::string("a\xe9\x41"));
  // Each byte becomes the unit of the same value, with no code page applied.
  EXPECT_EQ(WidenBytes("a\xe9\xff"), std::u16string(u"a\u00e9\u00ff"));
  EXPECT_EQ(WidenBytes(""), u"");
}

// Header names: UTF-8 when they are, else the likelier Windows code page.
TEST(TextConv, LocalBytesPreferUtf8AndFallBackToAWindowsCodePage) {
  // Each row gives raw bytes and the text they must decode to. The first row is valid UTF-8, and
  // the same text in single bytes must give the same result.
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
  // The failure message prints the raw bytes so the failing row can be identified.
  for (const auto& row : rows) EXPECT_EQ(DecodeLocalBytes(row.bytes), row.text) << row.bytes;
}

// The names of a header line in one 8-bit code page, chosen from them all: the page whose
// letters make words of one script, with accents where its languages write them.
TEST(TextConv, HeaderNamesReadInTheirFilesCodePage) {
  const struct {
    const char* name;
    std::vector<std::string_view> fields;
    CodePage page;
    std::vector<std::u16string> names;
  } rows[] = {
      {"Czech (1250)",
       {"Teplota ve\xb0"
        "C",
        "Tlak \xe8"
        "erpadla",
        "Pr\xf9tok", "Nap\xect\xed"},
       CodePage::kWindows1250,
       {u"Teplota ve\u00b0C", u"Tlak \u010derpadla", u"Pr\u016ftok", u"Nap\u011bt\u00ed"}},
      {"a Czech word alone (1250)",
       {"Tlak \xe8"
        "erpadla"},
       CodePage::kWindows1250,
       {u"Tlak \u010derpadla"}},
      {"Polish (1250)",
       {"Ci\x9cnienie", "Przep\xb3yw"},
       CodePage::kWindows1250,
       {u"Ci\u015bnienie", u"Przep\u0142yw"}},
      {"a Polish word alone (1250)", {"Ci\x9cnienie"}, CodePage::kWindows1250, {u"Ci\u015bnienie"}},
      {"Hungarian (1250)",
       {"H\xf5m\xe9rs\xe9klet", "Nyom\xe1s"},
       CodePage::kWindows1250,
       {u"H\u0151m\u00e9rs\u00e9klet", u"Nyom\u00e1s"}},
      {"Russian (1251)",
       {"\xd2\xee\xea", "\xcd\xe0\xef\xf0\xff\xe6\xe5\xed\xe8\xe5, \xc2"},
       CodePage::kWindows1251,
       {u"\u0422\u043e\u043a",
        u"\u041d\u0430\u043f\u0440\u044f\u0436\u0435\u043d\u0438\u0435, \u0412"}},
      {"German (1252)",
       {"Gr\xf6\xdf"
        "e",
        "Volumen m\xb3",
        "Temp \xb0"
        "C"},
       CodePage::kWindows1252,
       {u"Gr\u00f6\u00dfe", u"Volumen m\u00b3", u"Temp \u00b0C"}},
      {"French (1252)",
       {"Temp\xe9rature", "Lumi\xe8re",
        "Niveau \xe0 l'entr\xe9"
        "e"},
       CodePage::kWindows1252,
       {u"Temp\u00e9rature", u"Lumi\u00e8re", u"Niveau \u00e0 l'entr\u00e9e"}},
      {"French and Portuguese (1252)",
       {"C\x9cur",
        "Press\xf5"
        "es"},
       CodePage::kWindows1252,
       {u"C\u0153ur", u"Press\u00f5es"}},
      {"UTF-8",
       {"Tlak \xc4\x8d"
        "erpadla",
        "\xc2\xb0"
        "C"},
       CodePage::kUtf8,
       {u"Tlak \u010derpadla", u"\u00b0C"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // JoinFields lets the guess weigh the whole line at once, so one field alone cannot decide the
    // page. The same page then decodes every field separately.
    const CodePage page = GuessCodePage(JoinFields(row.fields));
    // Pages are compared by name so a failure prints readable names rather than enum values.
    EXPECT_EQ(CodePageName(page), std::string(CodePageName(row.page)));
    std::vector<std::u16string> names;
    for (const std::string_view field : row.fields) names.push_back(DecodeBytes(field, page));
    EXPECT_EQ(names, row.names);
  }
}

TEST(TextConv, Utf8RoundTripIncludingSurrogatePairs) {
  const std::u16string text = u"/data/\u0434\u0430\u043d\u043d\u044b\u0435/\U0001F600.csv";
  // The emoji lies outside the Basic Multilingual Plane, so it is a surrogate pair in UTF-16 and
  // must come back as both units.
  EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
  // A byte that cannot start UTF-8 decodes to the replacement character U+FFFD.
  EXPECT_EQ(FromUtf8("\xff"), u"\ufffd");
}

}  // namespace
}  // namespace vexaplot
