#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vexaplot {

// Date-time fields.
//
// Format language of a document's DataTimeFormat (used to read fields and to write readouts):
//   %d day 1-31, %m month 1-12, %Y year 0-9999 (0-68 -> 2000-2068, 69-99 -> 1969-1999),
//   %y two-digit year 0-99 (same mapping), %H hour 0-23, %M minute 0-59, %S second 0-60,
//   %I hour 1-12 of the 12-hour clock, %b an English month name (its first three letters or all
//   of it, any case), %p AM or PM (any case: 12 AM is hour 0, 1 PM to 11 PM are 13 to 23).
//   The loader also reads a fraction of the second written right after %S ("05.25", "05,25").
// Reading: leading white space of the field is skipped; each conversion reads an optional sign
// and all following digits; a white-space character in the format skips any run of white space
// (also none); "%%" reads one '%'; every other character must equal the next input character.
// Any other conversion letter stops parsing. White space is space, tab, line feed, vertical
// tab, form feed and carriage return, in every locale. A year of one or two digits lies in the
// 100 years from 1969; a longer one is taken as written.
// A field that does not follow the format is no date: a conversion without digits or out of its
// range, a literal that differs, an unknown name. A field that ends early is read as far as it
// goes (a date without its time is midnight); a month or day not read is the first. Input left
// after the format is ignored. A format without a date (no %d, %m, %Y, %y or %b) reads a time
// of day: it lies on 1970-01-01, so that its instant counts the seconds since midnight.
//
// An instant here is a count of seconds since 1970-01-01 00:00:00 of the wall-clock date and
// time written in the field (no time zone enters the value), valid for years 100 to 9999.
// An OLE day number is days since 1899-12-30 00:00 with the time of day as fraction, counted
// linearly also before that date (25569.0 is 1970-01-01 00:00).

inline constexpr char16_t kDefaultDataTimeFormat[] = u"%d/%m/%Y %H:%M:%S";
inline constexpr double kOleUnixEpoch = 25569.0;

// The longest DataTimeFormat a document takes; no date needs more.
inline constexpr std::size_t kMaxDataTimeFormat = 256;

// Why format cannot be a document's DataTimeFormat, or an empty text when it can. Refused:
// formats longer than kMaxDataTimeFormat, and formats whose date pattern (see below) repeats a
// repetition ("(%d/)+", "a*+"), counts a repetition ("a{2,5}") or refers back to a group
// ("\1"). No date needs those, and they can make the pattern take seconds and gigabytes to
// compile or to match. Linear in the length of format; reads at most kMaxDataTimeFormat + 1
// characters of it.
std::u16string DataTimeFormatFault(std::u16string_view format);

// The regular expression that recognises fields written in format: every "%d", "%m", "%Y",
// "%H", "%M", "%S", "%y" and "%I" becomes "[0-9]+", "%b" becomes "[A-Za-z]+" and "%p"
// "[AaPp][Mm]"; everything else is copied as regular-expression syntax. An empty format gives an
// empty pattern, which recognises no column (callers skip detection for it; compiled, it would
// match anything). Linear in the length of format.
std::u16string MakeDatePattern(std::u16string_view format);

// The local zone's standard-time offset east of UTC in seconds, whatever the season, as the
// zone's data marks standard time (Europe/Dublin's data marks its summer time as standard).
std::int32_t LocalUtcOffset();

// Parses a field into an instant. Returns nothing for a field that does not follow the format,
// for a date the calendar does not have (the 31st of February, hour 13 PM), when the year was
// never read (by a format with a date) and for a result outside years 100 to 9999. Second 60 is the
// next minute's first. The 8-bit form reads the bytes as ISO 8859-1, exactly as the widened text
// would read. Neither form allocates; the value does not depend on the time zone or the locale.
std::optional<std::int64_t> ParseDateTime(std::u16string_view text, std::u16string_view format);
std::optional<std::int64_t> ParseDateTime(std::string_view bytes, std::u16string_view format);

// Reads the fields of one date-time column by one format, analysed once. Where the format
// writes its conversions with a fixed number of digits (four for %Y, two for the others) between
// literals, a field laid out that way is read at fixed places; any other field, and every field
// of a format without such a layout, is read by the general rules. The result is always that of
// ParseDateTime. Allocates nothing per field.
class CDateReader {
 public:
  explicit CDateReader(std::u16string_view format);
  std::optional<std::int64_t> Read(std::string_view bytes) const { return Read(bytes, nullptr); }
  // The same, where the bytes from the field's start up to readable may all be read (the bytes
  // after the field do not change the result); lets the layout be checked without a copy.
  std::optional<std::int64_t> Read(std::string_view bytes, const char* readable) const;
  // The same, and the fraction of the second written right after the seconds ("10:00:05.25"
  // or "10:00:05,25" gives 0.25) in *fraction, 0 when there is none. A fraction is read where
  // the format's %S is not followed by that mark itself.
  std::optional<std::int64_t> Read(std::string_view bytes, const char* readable,
                                   double& fraction) const;
  bool HasFixedLayout() const { return m_length > 0; }

 private:
  struct Digits {
    std::uint8_t offset;
    std::uint8_t width;
    std::uint8_t conversion;
  };
  struct Literal {
    std::uint8_t offset;
    char byte;  // a white-space character of the format reads any one white-space byte
    bool space;
  };
  static constexpr std::size_t kMaxItems = 32;

  bool ReadFixed(const char* p, const char* end, const char* readable,
                 std::optional<std::int64_t>& instant, double* fraction) const;
  bool MatchesLayout(const char* p) const;

  std::u16string m_format;
  bool m_timeOfDay = false;      // the format has no date: a time read lies on 1970-01-01
  std::size_t m_length = 0;      // bytes of the fixed layout; 0 when the format has none
  bool m_endsInDigits = false;   // a digit right after the layout would lengthen the last number
  bool m_endsInSeconds = false;  // the format ends with %S: a fraction may follow the layout
  std::size_t m_digitCount = 0;
  std::size_t m_literalCount = 0;
  Digits m_digits[kMaxItems] = {};
  Literal m_literals[kMaxItems] = {};
  // A layout of at most kLanes bytes is checked 16 bytes at a time: per byte, what it must be.
  static constexpr std::size_t kLanes = 32;
  alignas(16) char m_expected[kLanes] = {};      // a literal byte
  alignas(16) char m_digitLanes[kLanes] = {};    // -1 where a digit must be
  alignas(16) char m_literalLanes[kLanes] = {};  // -1 where m_expected must be
  alignas(16) char m_spaceLanes[kLanes] = {};    // -1 where white space must be
};

// OLE day number of a parsed field. A field that could not be converted gives
// (-1 + offset + 3600) / 86400 + 25569, the value the program has always stored for it.
// Inline: the loader calls it for every field of a date-time column.
inline double ToOleDate(std::optional<std::int64_t> instant, std::int32_t offset) {
  const std::int64_t seconds = instant ? *instant : std::int64_t{-1} + offset + 3600;
  return static_cast<double>(seconds) / 86400.0 + kOleUnixEpoch;
}

// The instant of an OLE day number, rounded to the millisecond and then down to the second so
// that every value stored from a whole-second field comes back as that second. Nothing for a
// value that is not finite or lies outside years 100 to 9999.
std::optional<std::int64_t> FromOleDate(double value);

// Writes instant with the C library's strftime conversions (in the "C" locale, so English names
// in every locale; "%Y" writes years below 1000 without leading zeros). Returns an empty text
// when the result would need more than 127 UTF-16 units. Throws CInvalidArgument for an instant
// outside years 100 to 9999.
std::u16string FormatDateTime(std::int64_t instant, std::u16string_view format);

}  // namespace vexaplot
