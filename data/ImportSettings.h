#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexaplot {

// How a document's file is read beyond its separator and date-time format. Every default reads
// a file exactly as the plain rules do (lines end at LF, a line's text at its first CR; fields
// cut at every separator; a first line starting with an ASCII letter is the header; a field
// without a number reads 0).
enum class HeaderMode : std::uint8_t {
  kAuto,  // the first line (after the skipped ones) is the header when it starts with a letter
  kYes,   // it always is
  kNo,    // it never is: names are col0, col1, ...
};

enum class QuoteMode : std::uint8_t {
  kNone,         // a quote is an ordinary byte
  kDoubleQuote,  // a field written between " keeps separators and line ends; "" is one "
};

enum class MissingMode : std::uint8_t {
  kZero,  // what reads no number is 0.0 (a date-time field that fails: the failure value)
  kGap,   // an empty field, a field without a number, a field missing at the end of a short
          // line and a blank line read NaN (a gap); so does a date-time field that fails
};

enum class LineEndMode : std::uint8_t {
  kLf,  // a line ends at LF; its text at its first CR
  kCr,  // a line ends at CR, at LF or at CR LF (old exports end lines with CR alone)
};

enum class ThousandsMode : std::uint8_t {
  kNone,   // no mark groups a number's digits
  kComma,  // 1,459.75: commas group the digits (the decimal point is a point)
  kPoint,  // 1.459,75: points group the digits (the decimal point is a comma)
};

// A column read by a date-time format of its own rather than the document's (a file with a date
// column and a time column, or with dates written two ways). Such a column always reads as
// date-time, whatever its first data line holds.
struct ColumnFormat {
  std::size_t column = 0;
  std::u16string format;
  bool operator==(const ColumnFormat&) const = default;
};

struct ImportSettings {
  std::int32_t skipLines = 0;  // lines before the header or the data; rows count after them
  HeaderMode header = HeaderMode::kAuto;
  QuoteMode quote = QuoteMode::kNone;
  bool decimalComma = false;  // a comma in a number is its decimal point
  MissingMode missing = MissingMode::kZero;
  LineEndMode lineEnd = LineEndMode::kLf;
  ThousandsMode thousands = ThousandsMode::kNone;
  // Lines right after the header that describe the columns instead of holding data: the first
  // gives each column its unit (the name reads "Force [N]"), the others (processing codes such
  // as Smp or Avg) are passed over. Each reads as a row of gaps. Only with a header.
  std::int32_t unitRows = 0;
  // Columns with a date-time format of their own, in column order, each column once.
  std::vector<ColumnFormat> columnFormats;

  bool operator==(const ImportSettings&) const = default;
  bool IsDefault() const { return *this == ImportSettings{}; }
  // The format of column i when it has its own, else nullptr.
  const std::u16string* FormatOf(std::size_t column) const {
    for (const ColumnFormat& c : columnFormats) {
      if (c.column == column) return &c.format;
    }
    return nullptr;
  }
  // Whether lines and fields need the general reader: quotes, decimal commas, gaps, CR line
  // ends, thousands marks or unit rows. Skipped lines and the header choice cost the plain
  // reader nothing.
  bool NeedsGeneralReader() const {
    return quote != QuoteMode::kNone || decimalComma || missing != MissingMode::kZero ||
           lineEnd != LineEndMode::kLf || thousands != ThousandsMode::kNone || unitRows > 0;
  }
};

// Largest number of lines to skip that a document takes, and of unit rows.
inline constexpr std::int32_t kMaxSkipLines = 1000000;
inline constexpr std::int32_t kMaxUnitRows = 9;

// The names by which settings are written in workspaces and on the command line, and read back
// (any letter case; the quote setting also as the quote character itself). Nothing for a name
// that means no setting.
std::string_view HeaderName(HeaderMode mode);
std::optional<HeaderMode> HeaderFromName(std::string_view name);
std::string_view QuoteName(QuoteMode mode);
std::optional<QuoteMode> QuoteFromName(std::string_view name);
std::string_view MissingName(MissingMode mode);
std::optional<MissingMode> MissingFromName(std::string_view name);
std::string_view LineEndName(LineEndMode mode);
std::optional<LineEndMode> LineEndFromName(std::string_view name);
std::string_view ThousandsName(ThousandsMode mode);
std::optional<ThousandsMode> ThousandsFromName(std::string_view name);

}  // namespace vexaplot
