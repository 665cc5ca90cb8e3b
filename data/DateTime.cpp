#include "DateTime.h"

#include <locale.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <array>
#include <cmath>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "Calendar.h"
#include "Errors.h"
#include "TextConv.h"

namespace vexaplot {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Instants from 0100-01-01 00:00:00 up to, not including, 10000-01-01 00:00:00.
constexpr std::int64_t kFirstInstant = DaysFromCivil(100, 1, 1) * kSecondsPerDay;
constexpr std::int64_t kEndInstant = DaysFromCivil(10000, 1, 1) * kSecondsPerDay;

bool InRange(std::int64_t instant) { return instant >= kFirstInstant && instant < kEndInstant; }

// The date and time read from a field; a part that was not read stays 0 (a day that was not
// read counts as the first). invalid marks a field that does not follow the format: a number
// outside its range, a conversion that finds nothing to read, a literal that differs, a name
// that is no month or meridiem. The input ending early is no fault: what was read counts.
struct Fields {
  std::int64_t day = 0;
  std::int64_t month = 0;
  std::int64_t year = 0;
  std::int64_t hour = 0;
  std::int64_t minute = 0;
  std::int64_t second = 0;
  bool yearRead = false;
  bool timeRead = false;  // an hour, minute or second was read
  bool invalid = false;
  char meridiem = 0;    // 'A' or 'P' when %p read AM or PM
  double fraction = 0;  // of the second, written right after it
};

struct Conversion {
  char16_t letter;
  std::int64_t Fields::*part;
  std::int64_t minimum;
  std::int64_t maximum;
  bool isYear;
};

constexpr std::array<Conversion, 8> kConversions{{
    {u'd', &Fields::day, 1, 31, false},
    {u'm', &Fields::month, 1, 12, false},
    {u'Y', &Fields::year, 0, 9999, true},
    {u'y', &Fields::year, 0, 99, true},
    {u'H', &Fields::hour, 0, 23, false},
    {u'M', &Fields::minute, 0, 59, false},
    {u'S', &Fields::second, 0, 60, false},
    {u'I', &Fields::hour, 1, 12, false},
}};

constexpr std::array<std::u16string_view, 12> kMonthNames{
    u"january", u"february", u"march",     u"april",   u"may",      u"june",
    u"july",    u"august",   u"september", u"october", u"november", u"december"};

const Conversion* FindConversion(char16_t letter) {
  for (const Conversion& conversion : kConversions) {
    if (conversion.letter == letter) return &conversion;
  }
  return nullptr;
}

// Stores a number of digits digits read by conversion; a number outside the conversion's range
// makes the field invalid. A year of one or two digits is taken in the 100 years from 1969, a
// longer one as written ("0070" is the year 70).
void Store(const Conversion& conversion, std::int64_t value, std::size_t digits, Fields& fields) {
  if (value < conversion.minimum || value > conversion.maximum) {
    fields.invalid = true;
    return;
  }
  if (conversion.isYear) {
    if (digits <= 2 && value < 69) {
      value += 2000;
    } else if (digits <= 2 && value < 100) {
      value += 1900;
    }
    fields.yearRead = true;
  } else {
    fields.timeRead = true;
  }
  fields.*conversion.part = value;
}

constexpr char16_t Unit(char c) { return static_cast<unsigned char>(c); }
constexpr char16_t Unit(char16_t c) { return c; }

constexpr bool IsSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
constexpr bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

template <typename Char>
void SkipSpace(const Char*& p, const Char* end) {
  while (p != end && IsSpace(Unit(*p))) ++p;
}

// Reads an optional sign and every digit after it and stores the number in its part; without a
// digit the field is invalid.
template <typename Char>
void ReadConversion(const Conversion& conversion, const Char*& p, const Char* end, Fields& fields) {
  bool negative = false;
  if (p != end && (Unit(*p) == u'+' || Unit(*p) == u'-')) {
    negative = Unit(*p) == u'-';
    ++p;
  }
  const Char* const digits = p;
  std::int64_t value = 0;
  constexpr std::int64_t kSaturated = 1000000;  // above every maximum; keeps long runs cheap
  while (p != end && IsDigit(Unit(*p))) {
    if (value < kSaturated) value = value * 10 + (Unit(*p) - u'0');
    ++p;
  }
  if (p == digits) {
    fields.invalid = true;
    return;
  }
  Store(conversion, negative ? -value : value, static_cast<std::size_t>(p - digits), fields);
}

constexpr char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? c + 32 : c; }

// Whether the text at p starts with word (lower case), in any letter case.
template <typename Char>
bool StartsWithWord(const Char* p, const Char* end, std::u16string_view word) {
  if (static_cast<std::size_t>(end - p) < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (Lower(Unit(p[i])) != word[i]) return false;
  }
  return true;
}

// %b: an English month name, its first three letters or the whole name, in any case.
template <typename Char>
void ReadMonthName(const Char*& p, const Char* end, Fields& fields) {
  for (std::size_t m = 0; m < kMonthNames.size(); ++m) {
    const std::u16string_view name = kMonthNames[m];
    if (!StartsWithWord(p, end, name.substr(0, 3))) continue;
    p += StartsWithWord(p, end, name) ? name.size() : 3;
    fields.month = static_cast<std::int64_t>(m + 1);
    return;
  }
  fields.invalid = true;
}

// %p: AM or PM, in any case.
template <typename Char>
void ReadMeridiem(const Char*& p, const Char* end, Fields& fields) {
  for (const char16_t* word : {u"am", u"pm"}) {
    if (StartsWithWord(p, end, word)) {
      fields.meridiem = word[0] == u'a' ? 'A' : 'P';
      p += 2;
      return;
    }
  }
  fields.invalid = true;
}

// A '.' or ',' and the digits after it, as a fraction; 0 and p unmoved when no digit follows.
template <typename Char>
double ReadFraction(const Char*& p, const Char* end) {
  if (p == end || (Unit(*p) != u'.' && Unit(*p) != u',') || p + 1 == end || !IsDigit(Unit(p[1])))
    return 0;
  ++p;
  double fraction = 0;
  double scale = 0.1;
  while (p != end && IsDigit(Unit(*p))) {
    fraction += scale * (Unit(*p) - u'0');
    scale *= 0.1;
    ++p;
  }
  return fraction;
}

// Whether format writes a time of day only: no year, month, day or month name.
bool IsTimeOfDayFormat(std::u16string_view format) {
  for (std::size_t i = 0; i + 1 < format.size(); ++i) {
    if (format[i] != u'%') continue;
    const char16_t letter = format[++i];
    if (letter == u'd' || letter == u'm' || letter == u'Y' || letter == u'y' || letter == u'b')
      return false;
  }
  return true;
}

// A time of day read by a format without a date lies on 1970-01-01, so that its value is the
// time since midnight; a field from which no part of the time was read stays no date.
void DateTimeOfDay(Fields& fields) {
  if (fields.yearRead || !fields.timeRead) return;
  fields.year = 1970;
  fields.yearRead = true;
}

// Applies format to the text from p to end. Stops where the text ends, at the first literal that
// does not match (the field is then invalid) and at any conversion letter it does not know.
template <typename Char>
Fields ReadFields(const Char* p, const Char* end, std::u16string_view format) {
  Fields fields;
  SkipSpace(p, end);
  for (std::size_t i = 0; i < format.size() && !fields.invalid; ++i) {
    const char16_t expected = format[i];
    if (expected == u'%' && i + 1 < format.size()) {
      const char16_t letter = format[++i];
      if (letter != u'%') {
        if (p == end) break;  // the rest of the format is not written
        if (const Conversion* conversion = FindConversion(letter)) {
          ReadConversion(*conversion, p, end, fields);
          if (letter == u'S' && !fields.invalid && p != end &&
              (i + 1 >= format.size() || format[i + 1] != Unit(*p)))
            fields.fraction = ReadFraction(p, end);
        } else if (letter == u'b') {
          ReadMonthName(p, end, fields);
        } else if (letter == u'p') {
          ReadMeridiem(p, end, fields);
        } else {
          break;
        }
        continue;
      }
    } else if (IsSpace(expected)) {
      SkipSpace(p, end);
      continue;
    }
    if (p == end) break;
    if (Unit(*p) != expected) {
      fields.invalid = true;
      break;
    }
    ++p;
  }
  if (IsTimeOfDayFormat(format)) DateTimeOfDay(fields);
  return fields;
}

// Seconds since 1970-01-01 00:00:00 of the fields; a month or day never read is the first.
// Nothing for an invalid field and for a date that no calendar shows (the 31st of February, an
// hour after noon or midnight with AM or PM). Second 60 is the next minute's first.
std::optional<std::int64_t> ToInstant(const Fields& fields) {
  if (!fields.yearRead || fields.invalid) return std::nullopt;
  const std::int64_t month = fields.month == 0 ? 1 : fields.month;
  const std::int64_t day = fields.day == 0 ? 1 : fields.day;
  if (day > DaysInMonth(fields.year, month)) return std::nullopt;
  const std::int64_t days = DaysFromCivil(fields.year, month, day);
  std::int64_t hour = fields.hour;
  if (fields.meridiem != 0 && (hour == 0 || hour > 12)) return std::nullopt;
  if (fields.meridiem == 'A' && hour == 12) hour = 0;
  if (fields.meridiem == 'P' && hour < 12) hour += 12;
  const std::int64_t instant =
      days * kSecondsPerDay + hour * 3600 + fields.minute * 60 + fields.second;
  if (!InRange(instant)) return std::nullopt;
  return instant;
}

locale_t ClassicLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
  if (locale == locale_t{}) throw std::runtime_error("the C locale is not available");
  return locale;
}

std::tm BrokenDown(std::int64_t instant) {
  const std::int64_t days = FloorDiv(instant, kSecondsPerDay);
  const std::int64_t secondOfDay = FloorMod(instant, kSecondsPerDay);
  const CivilDate date = CivilFromDays(days);
  std::tm time{};
  time.tm_year = static_cast<int>(date.year - 1900);
  time.tm_mon = date.month - 1;
  time.tm_mday = date.day;
  time.tm_hour = static_cast<int>(secondOfDay / 3600);
  time.tm_min = static_cast<int>(secondOfDay / 60 % 60);
  time.tm_sec = static_cast<int>(secondOfDay % 60);
  time.tm_wday = static_cast<int>(FloorMod(days + 4, 7));  // 1970-01-01 was a Thursday
  time.tm_yday = static_cast<int>(days - DaysFromCivil(date.year, 1, 1));
  time.tm_isdst = 0;
  time.tm_zone = "";
  return time;
}

enum class RegexRisk { kNone, kNestedRepetition, kCountedRepetition, kBackReference };

// The index past the bracket expression that starts at pattern[i] == '['.
std::size_t SkipBracket(std::string_view pattern, std::size_t i) {
  std::size_t j = i + 1;
  if (j < pattern.size() && pattern[j] == '^') ++j;
  if (j < pattern.size() && pattern[j] == ']') ++j;  // a leading ']' is a member
  while (j < pattern.size() && pattern[j] != ']') {
    const bool classStart =
        pattern[j] == '[' && j + 1 < pattern.size() &&
        (pattern[j + 1] == ':' || pattern[j + 1] == '.' || pattern[j + 1] == '=');
    if (classStart) {
      const char close[] = {pattern[j + 1], ']', '\0'};
      const std::size_t end = pattern.find(close, j + 2);
      j = end == std::string_view::npos ? pattern.size() : end + 2;
    } else {
      ++j;
    }
  }
  return j + 1;
}

// The first construct of a POSIX extended expression whose cost can explode with the pattern
// or the subject: a repeated repetition, a counted repetition, a back reference.
RegexRisk FindRegexRisk(std::string_view pattern) {
  // Per open group (the outermost level first): whether it holds a repetition.
  std::vector<bool> groups{false};
  bool lastRepeats = false;  // the atom just before holds a repetition
  for (std::size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    if (c == '*' || c == '+' || c == '?') {
      if (lastRepeats) return RegexRisk::kNestedRepetition;
      groups.back() = true;
      lastRepeats = true;
      ++i;
      continue;
    }
    if (c == '{' && i + 1 < pattern.size() &&
        ((pattern[i + 1] >= '0' && pattern[i + 1] <= '9') || pattern[i + 1] == ',')) {
      return RegexRisk::kCountedRepetition;
    }
    if (c == '\\' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9')
      return RegexRisk::kBackReference;
    lastRepeats = false;
    if (c == '(') {
      groups.push_back(false);
    } else if (c == ')' && groups.size() > 1) {
      lastRepeats = groups.back();
      groups.pop_back();
      groups.back() = groups.back() || lastRepeats;
    }
    i = c == '[' ? SkipBracket(pattern, i) : i + (c == '\\' ? 2 : 1);
  }
  return RegexRisk::kNone;
}

}  // namespace

std::u16string MakeDatePattern(std::u16string_view format) {
  // Each "%" with one of these letters becomes the digits; replacing every token in turn gives
  // the same, as no token can overlap another and the digits hold no "%".
  static constexpr std::u16string_view kLetters = u"dmYHMSyI";
  static constexpr std::u16string_view kDigits = u"[0-9]+";
  std::u16string pattern;
  pattern.reserve(format.size());
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char16_t letter = i + 1 < format.size() ? format[i + 1] : u'\0';
    if (format[i] == u'%' && letter == u'b') {
      pattern += u"[A-Za-z]+";
      ++i;
    } else if (format[i] == u'%' && letter == u'p') {
      pattern += u"[AaPp][Mm]";
      ++i;
    } else if (format[i] == u'%' && letter != u'\0' &&
               kLetters.find(letter) != std::u16string_view::npos) {
      pattern += kDigits;
      ++i;
    } else {
      pattern += format[i];
    }
  }
  return pattern;
}

std::u16string DataTimeFormatFault(std::u16string_view format) {
  if (format.size() > kMaxDataTimeFormat) {
    return u"The date-time format is longer than " +
           WidenBytes(std::to_string(kMaxDataTimeFormat)) + u" characters";
  }
  switch (FindRegexRisk(NarrowLowBytes(MakeDatePattern(format)))) {
    case RegexRisk::kNone:
      return {};
    case RegexRisk::kNestedRepetition:
      return u"The date-time format repeats a repetition, as in (%d/)+ or a*+";
    case RegexRisk::kCountedRepetition:
      return u"The date-time format counts a repetition, as in a{2,5}";
    case RegexRisk::kBackReference:
      return u"The date-time format refers back to a group, as in \\1";
  }
  return {};
}

std::int32_t LocalUtcOffset() {
  // The C library guards its zone state with a lock of its own, which ThreadSanitizer cannot
  // see; loads of several documents start at once, so they take turns here.
  static std::mutex zoneState;
  const std::lock_guard lock(zoneState);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  std::tm utc{};
  localtime_r(&now, &local);
  gmtime_r(&now, &utc);
  utc.tm_isdst = 0;
  return static_cast<std::int32_t>(std::mktime(&local) - std::mktime(&utc));
}

std::optional<std::int64_t> ParseDateTime(std::u16string_view text, std::u16string_view format) {
  return ToInstant(ReadFields(text.data(), text.data() + text.size(), format));
}

std::optional<std::int64_t> ParseDateTime(std::string_view bytes, std::u16string_view format) {
  return ToInstant(ReadFields(bytes.data(), bytes.data() + bytes.size(), format));
}

CDateReader::CDateReader(std::u16string_view format)
    : m_format(format), m_timeOfDay(IsTimeOfDayFormat(format)) {
  // Lays the format out at fixed places, or leaves m_length 0 where it cannot: two conversions
  // in a row or a digit after a conversion (the first number would take the digits of what
  // follows), two white-space characters in a row, more items or bytes than the layout holds.
  std::size_t offset = 0;
  bool afterDigits = false;
  bool afterSpace = false;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char16_t expected = format[i];
    bool space = false;
    if (expected == u'%' && i + 1 < format.size()) {
      const char16_t letter = format[++i];
      if (letter != u'%') {
        if (letter == u'b' || letter == u'p' || letter == u'I') return;  // names, 12-hour clock
        const Conversion* conversion = FindConversion(letter);
        if (conversion == nullptr) break;  // parsing stops here
        if (afterDigits || m_digitCount == kMaxItems) return;
        const std::size_t width = letter == u'Y' ? 4 : 2;
        m_digits[m_digitCount++] = {static_cast<std::uint8_t>(offset),
                                    static_cast<std::uint8_t>(width),
                                    static_cast<std::uint8_t>(conversion - kConversions.data())};
        offset += width;
        afterDigits = true;
        afterSpace = false;
        if (offset > 255) return;
        continue;
      }
    } else if (IsSpace(expected)) {
      if (offset == 0) continue;  // the field's leading white space is skipped before
      if (afterSpace) return;
      space = true;
    }
    if (expected > 0xFF) break;  // no byte equals it: parsing stops here
    if (afterDigits && IsDigit(expected)) return;
    if (m_literalCount == kMaxItems) return;
    m_literals[m_literalCount++] = {static_cast<std::uint8_t>(offset), static_cast<char>(expected),
                                    space};
    offset += 1;
    afterDigits = false;
    afterSpace = space;
    if (offset > 255) return;
  }
  if (m_digitCount == 0) return;
  m_length = offset;
  m_endsInDigits = afterDigits;
  m_endsInSeconds =
      afterDigits && kConversions[m_digits[m_digitCount - 1].conversion].letter == u'S';
  if (m_length > kLanes) return;
  for (std::size_t k = 0; k < m_digitCount; ++k) {
    for (std::size_t j = 0; j < m_digits[k].width; ++j) m_digitLanes[m_digits[k].offset + j] = -1;
  }
  for (std::size_t k = 0; k < m_literalCount; ++k) {
    const Literal& literal = m_literals[k];
    (literal.space ? m_spaceLanes : m_literalLanes)[literal.offset] = -1;
    m_expected[literal.offset] = literal.byte;
  }
}

// Whether the bytes at p follow the layout (m_length is at most kLanes; kLanes bytes are read).
bool CDateReader::MatchesLayout(const char* p) const {
#ifdef __SSE2__
  const auto load = [](const char* q) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
  };
  const __m128i nine = _mm_set1_epi8(9);
  const __m128i four = _mm_set1_epi8(4);
  const __m128i zeroDigit = _mm_set1_epi8('0');
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i blank = _mm_set1_epi8(' ');
  bool matches = true;
  for (std::size_t lane = 0; lane < m_length; lane += 16) {
    const __m128i bytes = load(p + lane);
    // unsigned x <= n exactly where max(x, n) == n
    const __m128i isDigit =
        _mm_cmpeq_epi8(_mm_max_epu8(_mm_sub_epi8(bytes, zeroDigit), nine), nine);
    const __m128i isSpace =
        _mm_or_si128(_mm_cmpeq_epi8(bytes, blank),
                     _mm_cmpeq_epi8(_mm_max_epu8(_mm_sub_epi8(bytes, tab), four), four));
    const __m128i isExpected = _mm_cmpeq_epi8(bytes, load(m_expected + lane));
    const __m128i digitLanes = load(m_digitLanes + lane);
    const __m128i literalLanes = load(m_literalLanes + lane);
    const __m128i spaceLanes = load(m_spaceLanes + lane);
    const __m128i wanted = _mm_or_si128(_mm_or_si128(digitLanes, literalLanes), spaceLanes);
    const __m128i met = _mm_or_si128(
        _mm_or_si128(_mm_and_si128(isDigit, digitLanes), _mm_and_si128(isExpected, literalLanes)),
        _mm_and_si128(isSpace, spaceLanes));
    matches &= _mm_movemask_epi8(_mm_cmpeq_epi8(met, wanted)) == 0xFFFF;
  }
  return matches;
#else
  bool matches = true;
  for (std::size_t lane = 0; lane < m_length; ++lane) {
    const char16_t c = Unit(p[lane]);
    if (m_digitLanes[lane]) matches &= IsDigit(c);
    if (m_literalLanes[lane]) matches &= p[lane] == m_expected[lane];
    if (m_spaceLanes[lane]) matches &= IsSpace(c);
  }
  return matches;
#endif
}

bool CDateReader::ReadFixed(const char* p, const char* end, const char* readable,
                            std::optional<std::int64_t>& instant, double* fraction) const {
  if (static_cast<std::size_t>(end - p) < m_length) return false;
  if (m_length <= kLanes) {
    if (readable != nullptr && readable - p >= static_cast<std::ptrdiff_t>(kLanes)) {
      if (!MatchesLayout(p)) return false;
    } else {
      char copy[kLanes] = {};
      std::memcpy(copy, p, m_length);
      if (!MatchesLayout(copy)) return false;
    }
  } else {
    bool layout = true;
    for (std::size_t k = 0; k < m_literalCount; ++k) {
      const Literal& literal = m_literals[k];
      const char c = p[literal.offset];
      layout &= literal.space ? IsSpace(Unit(c)) : c == literal.byte;
    }
    for (std::size_t k = 0; k < m_digitCount; ++k) {
      const Digits& digits = m_digits[k];
      for (std::size_t j = 0; j < digits.width; ++j) layout &= IsDigit(Unit(p[digits.offset + j]));
    }
    if (!layout) return false;
  }
  if (m_endsInDigits && static_cast<std::size_t>(end - p) > m_length && IsDigit(Unit(p[m_length])))
    return false;  // the last number goes on
  Fields fields;
  for (std::size_t k = 0; k < m_digitCount; ++k) {
    const Digits& digits = m_digits[k];
    std::int64_t value = 0;
    for (std::size_t j = 0; j < digits.width; ++j)
      value = value * 10 + (p[digits.offset + j] - '0');
    Store(kConversions[digits.conversion], value, digits.width, fields);
  }
  if (m_timeOfDay) DateTimeOfDay(fields);
  instant = ToInstant(fields);
  if (fraction != nullptr && m_endsInSeconds) {
    const char* q = p + m_length;
    *fraction = ReadFraction(q, end);
  }
  return true;
}

std::optional<std::int64_t> CDateReader::Read(std::string_view bytes, const char* readable) const {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  SkipSpace(p, end);
  std::optional<std::int64_t> instant;
  if (m_length > 0 && ReadFixed(p, end, readable, instant, nullptr)) return instant;
  return ToInstant(ReadFields(p, end, m_format));
}

std::optional<std::int64_t> CDateReader::Read(std::string_view bytes, const char* readable,
                                              double& fraction) const {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  SkipSpace(p, end);
  fraction = 0;
  std::optional<std::int64_t> instant;
  if (m_length > 0 && ReadFixed(p, end, readable, instant, &fraction)) return instant;
  const Fields fields = ReadFields(p, end, m_format);
  fraction = fields.fraction;
  return ToInstant(fields);
}

std::optional<std::int64_t> FromOleDate(double value) {
  constexpr double kFirstDay = static_cast<double>(kFirstInstant / kSecondsPerDay) + kOleUnixEpoch;
  constexpr double kEndDay = static_cast<double>(kEndInstant / kSecondsPerDay) + kOleUnixEpoch;
  if (!(value >= kFirstDay - 1.0 && value <= kEndDay + 1.0)) return std::nullopt;  // NaN too
  const std::int64_t milliseconds = std::llround((value - kOleUnixEpoch) * 86400000.0);
  const std::int64_t instant = FloorDiv(milliseconds, 1000);
  if (!InRange(instant)) return std::nullopt;
  return instant;
}

std::u16string FormatDateTime(std::int64_t instant, std::u16string_view format) {
  if (!InRange(instant)) throw CInvalidArgument("date-time outside the years 100 to 9999");
  const std::tm time = BrokenDown(instant);
  const std::string pattern = ToUtf8(format);
  // 127 UTF-16 units take at most 127 * 3 bytes; a longer result is refused below anyway.
  char buffer[512];
  const std::size_t length =
      strftime_l(buffer, sizeof buffer, pattern.c_str(), &time, ClassicLocale());
  std::u16string text = FromUtf8(std::string_view(buffer, length));
  if (text.size() > 127) text.clear();
  return text;
}

}  // namespace vexaplot
