/*
 * Maps each import-setting enum to a short lower-case name and back. Both directions search small
 * constant tables one entry at a time. NameOf gives an empty view for a value that is not in its
 * table. ModeOf matches a name ignoring ASCII letter case and gives nothing when no entry matches.
 */
#include "ImportSettings.h"

#include <array>
#include <utility>

namespace vexaplot {
namespace {

// Lengths must agree first, so "no" never matches "none". Only A to Z are folded, by adding 32
// ('A', 65, becomes 'a', 97). Every other byte, non-ASCII included, must match exactly.
bool SameAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Each setting has its own table, so "none" can name both a quote mode and a thousands mode
// without a clash.
template <class Mode, std::size_t N>
using Names = std::array<std::pair<Mode, std::string_view>, N>;

constexpr Names<HeaderMode, 3> kHeaderNames{
    {{HeaderMode::kAuto, "auto"}, {HeaderMode::kYes, "yes"}, {HeaderMode::kNo, "no"}}};
constexpr Names<QuoteMode, 2> kQuoteNames{
    {{QuoteMode::kNone, "none"}, {QuoteMode::kDoubleQuote, "dq"}}};
constexpr Names<MissingMode, 2> kMissingNames{
    {{MissingMode::kZero, "zero"}, {MissingMode::kGap, "gap"}}};
constexpr Names<LineEndMode, 2> kLineEndNames{{{LineEndMode::kLf, "lf"}, {LineEndMode::kCr, "cr"}}};
constexpr Names<ThousandsMode, 3> kThousandsNames{{{ThousandsMode::kNone, "none"},
                                                   {ThousandsMode::kComma, "comma"},
                                                   {ThousandsMode::kPoint, "point"}}};

// Returns the name of the first entry with this value.
template <class Mode, std::size_t N>
std::string_view NameOf(const Names<Mode, N>& names, Mode mode) {
  for (const auto& [m, name] : names) {
    if (m == mode) return name;
  }
  return {};
}

// Returns the first entry whose name matches: "YES" and "Yes" both give kYes.
template <class Mode, std::size_t N>
std::optional<Mode> ModeOf(const Names<Mode, N>& names, std::string_view name) {
  for (const auto& [m, text] : names) {
    if (SameAscii(text, name)) return m;
  }
  return std::nullopt;
}

}  // namespace

std::string_view HeaderName(HeaderMode mode) { return NameOf(kHeaderNames, mode); }
std::optional<HeaderMode> HeaderFromName(std::string_view name) {
  return ModeOf(kHeaderNames, name);
}
std::string_view QuoteName(QuoteMode mode) { return NameOf(kQuoteNames, mode); }
std::optional<QuoteMode> QuoteFromName(std::string_view name) {
  // The quote character itself, a single ", is taken as kDoubleQuote before the table is searched.
  // The table holds only "none" and "dq".
  if (name == "\"") return QuoteMode::kDoubleQuote;
  return ModeOf(kQuoteNames, name);
}
std::string_view MissingName(MissingMode mode) { return NameOf(kMissingNames, mode); }
std::optional<MissingMode> MissingFromName(std::string_view name) {
  return ModeOf(kMissingNames, name);
}
std::string_view LineEndName(LineEndMode mode) { return NameOf(kLineEndNames, mode); }
std::optional<LineEndMode> LineEndFromName(std::string_view name) {
  return ModeOf(kLineEndNames, name);
}

std::string_view ThousandsName(ThousandsMode mode) { return NameOf(kThousandsNames, mode); }
std::optional<ThousandsMode> ThousandsFromName(std::string_view name) {
  return ModeOf(kThousandsNames, name);
}

}  // namespace vexaplot
