/*
 * Tests CRegex, a POSIX regex wrapper that compiles with REG_EXTENDED | REG_NEWLINE. A successful
 * Match keeps the subject and one (start, end) pair for the whole match followed by one pair for
 * each group. A miss leaves every pair at -1, no subject and REG_NOMATCH. An object that was never
 * compiled, or whose compile failed, has no pairs, an empty pattern and zero flags. The tests also
 * reuse one object across subjects and recompile it after a failed compile.
 */
#include "Regex.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vexaplot {
namespace {

using Positions = std::vector<std::pair<int, int>>;

// This holds for any number of pairs, including none after a failed compile.
void ExpectNoMatchState(const CRegex& regex) {
  for (const auto& [start, end] : regex.MatchPositions()) {
    EXPECT_EQ(start, -1);
    EXPECT_EQ(end, -1);
  }
  EXPECT_FALSE(regex.HasSubject());
  EXPECT_EQ(regex.Subject(), "");
}

TEST(Regex, CompiledExpressionRecordsPatternFlagsAndGroups) {
  CRegex regex("(hh|nn|ss|dd|mm|yy)");
  ASSERT_TRUE(regex.IsCompiled());
  EXPECT_EQ(regex.LastResult(), 0);
  EXPECT_EQ(regex.Pattern(), "(hh|nn|ss|dd|mm|yy)");
  EXPECT_EQ(regex.Flags(), REG_EXTENDED | REG_NEWLINE);
  // Before any match there is one pair for the whole match and one for the single group, both at
  // -1.
  EXPECT_EQ(regex.MatchPositions(), (Positions{{-1, -1}, {-1, -1}}));
  ExpectNoMatchState(regex);
}

// One expression used for many subjects: each match replaces the positions and the subject of
// the one before, and a miss clears them.
TEST(Regex, AxisFormatsShowingDatesAndTimes) {
  CRegex regex("(hh|nn|ss|dd|mm|yy)");
  const struct {
    const char* subject;
    std::optional<Positions> positions;  // nothing: no match
  } rows[] = {
      {"hh:nn:ss", Positions{{0, 2}, {0, 2}}},
      {"dd/mm/yy", Positions{{0, 2}, {0, 2}}},
      {"HH:NN", std::nullopt},
      {"0.00 mm", Positions{{5, 7}, {5, 7}}},
      {"n.ss", Positions{{2, 4}, {2, 4}}},
      {"0.00", std::nullopt},
      {"", std::nullopt},
  };
  // The pattern is one group around the whole pattern, so both pairs are the same. In "n.ss" a
  // lone n does not match, and the first match is ss at 2 to 4.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.subject);
    EXPECT_EQ(regex.Match(row.subject), row.positions.has_value());
    if (row.positions) {
      EXPECT_EQ(regex.MatchPositions(), *row.positions);
      EXPECT_TRUE(regex.HasSubject());
      EXPECT_EQ(regex.Subject(), row.subject);
      EXPECT_EQ(regex.LastResult(), 0);
    } else {
      // A miss resets each pair but keeps the count at groups plus one.
      EXPECT_EQ(regex.MatchPositions().size(), 2u);
      ExpectNoMatchState(regex);
      EXPECT_EQ(regex.LastResult(), REG_NOMATCH);
    }
  }
}

TEST(Regex, ExtendedNewlineSensitiveUnanchoredMatching) {
  const struct {
    const char* pattern;
    std::string subject;
    std::optional<Positions> positions;
  } rows[] = {
      {"[0-9]+", "ab12cd", Positions{{2, 4}}},
      {"a+(b|c)?", "xaac", Positions{{1, 4}, {3, 4}}},
      {"(x)|(a)", "a", Positions{{0, 1}, {-1, -1}, {0, 1}}},
      {"^b", "a\nb", Positions{{2, 3}}},
      {"a$", "a\nb", Positions{{0, 1}}},
      {"a.b", "a\nb", std::nullopt},
      {"a[^x]b", "a\nb", std::nullopt},
      {"\\(a\\)", "(a)", Positions{{0, 3}}},
      {"hh", std::string("x\0hh", 4), std::nullopt},  // the subject ends at a zero byte
  };
  // A group that takes no part, like (x) on "a", stays at -1. With REG_NEWLINE, "^" and "$" match
  // at the newline, and "." and "[^x]" do not cross it.
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.pattern) + " | " + row.subject);
    CRegex regex(row.pattern);
    ASSERT_TRUE(regex.IsCompiled());
    EXPECT_EQ(regex.Match(row.subject), row.positions.has_value());
    if (row.positions) {
      EXPECT_EQ(regex.MatchPositions(), *row.positions);
    }
  }
}

// The start of a longer text: "$" matches only at a line end inside it, not at its end.
TEST(Regex, MatchOnAPrefixDoesNotTakeItsEndForTheEnd) {
  // Match treats the end of its subject as a line end, so "$" matches after 12. MatchPrefix does
  // not, so only the newline in "ab12\ncd" gives "$" somewhere to match.
  CRegex regex("[0-9]+$");
  EXPECT_TRUE(regex.Match("ab12"));
  EXPECT_FALSE(regex.MatchPrefix("ab12"));
  EXPECT_TRUE(regex.MatchPrefix("ab12\ncd"));
  CRegex digits("[0-9]+");
  EXPECT_TRUE(digits.MatchPrefix("ab12"));
}

TEST(Regex, UncompiledOrFailedExpressionMatchesNothing) {
  CRegex never;
  EXPECT_FALSE(never.IsCompiled());
  EXPECT_FALSE(never.Match("anything"));
  EXPECT_EQ(never.Pattern(), "");
  EXPECT_EQ(never.Flags(), 0);
  ExpectNoMatchState(never);

  // These are an unbalanced group, an unclosed bracket, a reversed count and an unknown class.
  // Each compile follows a successful match, so the failure must also drop the earlier pattern,
  // flags, positions and subject.
  for (const char* invalid : {"(", "[0-9", "a{2,1}", "[[:digits:]]"}) {
    SCOPED_TRACE(invalid);
    CRegex regex("[0-9]+");
    ASSERT_TRUE(regex.Match("12"));
    EXPECT_FALSE(regex.Compile(invalid));
    EXPECT_FALSE(regex.IsCompiled());
    EXPECT_NE(regex.LastResult(), 0);
    EXPECT_EQ(regex.Pattern(), "");
    EXPECT_EQ(regex.Flags(), 0);
    EXPECT_TRUE(regex.MatchPositions().empty());
    ExpectNoMatchState(regex);
    EXPECT_FALSE(regex.Match("12"));
    EXPECT_FALSE(regex.Match(invalid));

    // A failed compile leaves the object usable: "2" in "12" matches at 1 to 2.
    EXPECT_TRUE(regex.Compile("2"));
    EXPECT_TRUE(regex.Match("12"));
    EXPECT_EQ(regex.MatchPositions(), (Positions{{1, 2}}));
  }
}

}  // namespace
}  // namespace vexaplot
