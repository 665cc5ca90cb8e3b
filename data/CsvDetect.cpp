#include "CsvDetect.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

#include "CsvGeneralReader.h"
#include "DateTime.h"
#include "NumberParse.h"
#include "Regex.h"
#include "TextConv.h"

namespace vexaplot {
namespace {

using Fields = std::vector<std::string>;

constexpr std::array<char, 5> kSeparators{',', ';', '\t', '|', ' '};
constexpr std::size_t kDataRun = 5;  // data lines in a row that mark where the data start

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

std::string LowerText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Lower(c);
  return out;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::string SeparatorName(char separator) {
  switch (separator) {
    case '\t':
      return "tab";
    case ' ':
      return "space";
    default:
      return std::string("'") + separator + "'";
  }
}

// ---- lines of the sample ----

struct SampleLines {
  std::vector<std::string> head;                // the head's lines, in order
  std::vector<std::vector<std::string>> later;  // each later block's lines
  std::size_t bodyStart = 0;  // the first head line that shows the data: at least half way
};

// The LF line ends of text, and the CR ends that no LF follows.
struct LineEnds {
  std::size_t lf = 0;
  std::size_t cr = 0;
};
LineEnds CountLineEnds(std::string_view text) {
  LineEnds ends;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') ++ends.lf;
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) ++ends.cr;
  }
  return ends;
}

// Cuts text into lines at LF (a CR before it dropped) or, with CR line ends, at CR, LF and
// CR LF. A last piece without a line end is dropped unless keepLast.
std::vector<std::string> CutLines(std::string_view text, bool crEnds, bool keepLast) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n' || (crEnds && c == '\r')) {
      std::size_t end = i;
      if (!crEnds && end > start && text[end - 1] == '\r') --end;
      lines.emplace_back(text.substr(start, end - start));
      if (crEnds && c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (keepLast && start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

// ---- fields ----

enum class Kind { kEmpty, kMissing, kNumber, kNumberWithUnit, kDate, kText };

bool IsTyped(Kind kind) {
  return kind == Kind::kNumber || kind == Kind::kNumberWithUnit || kind == Kind::kDate;
}
bool IsNumeric(Kind kind) { return kind == Kind::kNumber || kind == Kind::kNumberWithUnit; }

bool IsMissingMarker(std::string_view text) {
  static const char* const kMarkers[] = {"null", "nan", "na", "n/a", "#n/a",    "none",
                                         "nil",  "-",   "--", "?",   "#value!", "missing"};
  const std::string lower = LowerText(text);
  for (const char* marker : kMarkers) {
    if (lower == marker) return true;
  }
  return false;
}

// The length of a decimal number at the start of text (sign, digits, one decimal mark, digits,
// exponent), or 0. decimalMark is '.' or ','.
std::size_t NumberLength(std::string_view text, char decimalMark) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == decimalMark) {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i + 1 < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (text[j] == '-' || text[j] == '+') ++j;
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) ++j;
      i = j;
    }
  }
  return i;
}

// ---- date-time shapes ----

struct Token {
  enum Type { kDigits, kWord, kSpace, kPunct } type;
  std::string text;
};

std::vector<Token> Tokenize(std::string_view text) {
  std::vector<Token> tokens;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    std::size_t j = i + 1;
    Token::Type type = Token::kPunct;
    if (IsDigit(c)) {
      type = Token::kDigits;
      while (j < text.size() && IsDigit(text[j])) ++j;
    } else if (IsLetter(c)) {
      type = Token::kWord;
      while (j < text.size() && IsLetter(text[j])) ++j;
    } else if (c == ' ' || c == '\t') {
      type = Token::kSpace;
      while (j < text.size() && (text[j] == ' ' || text[j] == '\t')) ++j;
    }
    tokens.push_back({type, std::string(text.substr(i, j - i))});
    i = j;
  }
  return tokens;
}

int MonthOf(std::string_view word) {
  static const char* const kNames[] = {"january",   "february", "march",    "april",
                                       "may",       "june",     "july",     "august",
                                       "september", "october",  "november", "december"};
  const std::string lower = LowerText(word);
  if (lower.size() < 3) return 0;
  for (int m = 0; m < 12; ++m) {
    const std::string_view name = kNames[m];
    if (lower == name.substr(0, 3) || lower == name) return m + 1;
  }
  return 0;
}

bool IsMeridiem(std::string_view word) {
  const std::string lower = LowerText(word);
  return lower == "am" || lower == "pm";
}

// The role of each token of a date-time field: a conversion letter, or 0 for a literal.
struct Shape {
  std::vector<Token> tokens;
  std::vector<char> roles;             // 'd' 'm' 'Y' 'y' 'b' 'H' 'I' 'M' 'S' 'p', or 0
  std::vector<std::size_t> dateItems;  // token indexes of the three date items, in order
  std::size_t end = 0;                 // tokens taken into the format
};

// Finds the time run (digits joined by ':') and the three date items (digit groups or a month
// name) of a field. Nothing when the field has no date.
std::optional<Shape> ShapeOf(std::string_view field) {
  Shape shape;
  shape.tokens = Tokenize(Trim(field));
  const auto& t = shape.tokens;
  shape.roles.assign(t.size(), 0);
  bool meridiem = false;
  // The time: the first run of two or three digit groups joined by ':'.
  for (std::size_t i = 0; i + 2 < t.size(); ++i) {
    if (t[i].type != Token::kDigits || t[i + 1].text != ":" || t[i + 2].type != Token::kDigits)
      continue;
    shape.roles[i] = 'H';
    shape.roles[i + 2] = 'M';
    if (i + 4 < t.size() && t[i + 3].text == ":" && t[i + 4].type == Token::kDigits)
      shape.roles[i + 4] = 'S';
    break;
  }
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i].type == Token::kWord && IsMeridiem(t[i].text)) {
      shape.roles[i] = 'p';
      meridiem = true;
      break;
    }
  }
  if (meridiem) {
    for (char& role : shape.roles) {
      if (role == 'H') role = 'I';
    }
  }
  // The date: the first three digit groups or month names outside the time, joined by one
  // kind of mark (or blanks and commas around a month name).
  for (std::size_t i = 0; i < t.size() && shape.dateItems.size() < 3; ++i) {
    if (shape.roles[i] != 0) {
      if (!shape.dateItems.empty()) break;  // the time splits the date
      continue;
    }
    const bool item =
        t[i].type == Token::kDigits || (t[i].type == Token::kWord && MonthOf(t[i].text));
    if (item)
      shape.dateItems.push_back(i);
    else if (t[i].type == Token::kWord && t[i].text != "T" && !shape.dateItems.empty())
      break;
  }
  if (shape.dateItems.size() != 3) return std::nullopt;
  // Items must stand close together: at most two tokens between them.
  for (std::size_t k = 1; k < 3; ++k) {
    if (shape.dateItems[k] - shape.dateItems[k - 1] > 3) return std::nullopt;
  }
  return shape;
}

// Whether the tokens after a date-time are what may follow one: a fraction of a second, a 'Z'
// or a zone offset such as +02:00.
bool IsDateTail(const std::vector<Token>& t, std::size_t i) {
  if (i + 1 < t.size() && (t[i].text == "." || t[i].text == ",") && t[i + 1].type == Token::kDigits)
    i += 2;
  if (i < t.size() && t[i].text == "Z") ++i;
  if (i + 1 < t.size() && (t[i].text == "+" || t[i].text == "-") &&
      t[i + 1].type == Token::kDigits) {
    i += 2;
    if (i + 1 < t.size() && t[i].text == ":" && t[i + 1].type == Token::kDigits) i += 2;
  }
  return i == t.size();
}

// Whether a date-time field ends with a zone: a 'Z', or a sign and hours (and minutes) after
// its time ("10:00:00+02:00", "10:00Z").
bool HasZoneOffset(const std::string& field) {
  const std::vector<Token> t = Tokenize(Trim(field));
  if (t.empty() || field.find(':') == std::string::npos) return false;
  if (t.back().text == "Z") return true;
  std::size_t i = t.size();
  if (i >= 3 && t[i - 1].type == Token::kDigits && t[i - 2].text == ":") i -= 2;
  return i >= 3 && t[i - 1].type == Token::kDigits &&
         (t[i - 2].text == "+" || t[i - 2].text == "-") && t[i - 3].type == Token::kDigits &&
         std::any_of(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(i - 2),
                     [](const Token& k) { return k.text == ":"; });
}

// A field that holds a date (and perhaps a time) and nothing else: between its first and last
// number only month names, AM/PM, a 'T', blanks and marks.
bool HasDateShape(std::string_view field) {
  const auto shape = ShapeOf(field);
  if (!shape) return false;
  const auto& t = shape->tokens;
  std::size_t first = t.size();
  std::size_t last = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const bool item =
        shape->roles[i] != 0 ||
        std::find(shape->dateItems.begin(), shape->dateItems.end(), i) != shape->dateItems.end();
    if (!item) continue;
    first = std::min(first, i);
    last = i;
  }
  if (first != 0) return false;
  for (std::size_t i = first; i <= last; ++i) {
    if (t[i].type == Token::kWord && !MonthOf(t[i].text) && !IsMeridiem(t[i].text) &&
        t[i].text != "T")
      return false;
    if (t[i].type == Token::kPunct &&
        std::string_view("-/.:, ").find(t[i].text[0]) == std::string_view::npos)
      return false;
  }
  return IsDateTail(t, last + 1);
}

// How text stands to a thousands mark ('.' or ','; the decimal point is then the other one).
enum class Grouping {
  kNone,       // the mark is not in it
  kAmbiguous,  // one group and no decimals ("1,500"): a thousands mark or a decimal point
  kGrouped,    // "1,234,567", "1,500.00": only a thousands mark reads it
  kBroken,     // the mark stands where no thousands mark would ("1.5" for '.')
};

Grouping GroupingOf(std::string_view text, char mark) {
  if (text.find(mark) == std::string_view::npos) return Grouping::kNone;
  const char point = mark == '.' ? ',' : '.';
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  std::size_t lead = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++lead;
  if (lead == 0 || lead > 3) return Grouping::kBroken;
  std::size_t groups = 0;
  while (i + 3 < text.size() + 0 && text[i] == mark && IsDigit(text[i + 1]) &&
         IsDigit(text[i + 2]) && IsDigit(text[i + 3]) &&
         (i + 4 == text.size() || !IsDigit(text[i + 4]))) {
    i += 4;
    ++groups;
  }
  bool decimals = false;
  if (i < text.size() && text[i] == point) {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    decimals = true;
  }
  if (groups == 0 || i != text.size()) return Grouping::kBroken;
  return groups >= 2 || decimals ? Grouping::kGrouped : Grouping::kAmbiguous;
}

// The thousands mark that only can read text as a number ("1,500.00", "1.234,5", "1,234,567"),
// or 0.
char GroupMark(std::string_view text) {
  for (const char mark : {',', '.'}) {
    if (GroupingOf(text, mark) == Grouping::kGrouped) return mark;
  }
  return '\0';
}

// How numbers are written: the decimal mark, and the thousands mark once detection knows it.
struct NumberStyle {
  NumberStyle(bool comma, char mark = '\0') : decimalComma(comma), group(mark) {}
  bool decimalComma;
  char group;
};

Kind Classify(std::string_view raw, NumberStyle style) {
  const bool decimalComma = style.decimalComma;
  const std::string_view text = Trim(raw);
  if (text.empty()) return Kind::kEmpty;
  if (IsMissingMarker(text)) return Kind::kMissing;
  if (GroupMark(text) != '\0') return Kind::kNumber;
  if (style.group != '\0' && GroupingOf(text, style.group) == Grouping::kAmbiguous)
    return Kind::kNumber;
  std::size_t length = NumberLength(text, '.');
  if (decimalComma) length = std::max(length, NumberLength(text, ','));
  if (length == text.size()) return Kind::kNumber;
  if (HasDateShape(text)) return Kind::kDate;
  // A number and a unit after it ("26.1 °C", "38 %RH"), not one of a date's or time's numbers
  // nor numbers joined by another separator ("0;20" read at commas).
  if (length > 0 && std::string_view(".,/:-;|\t").find(text[length]) == std::string_view::npos)
    return Kind::kNumberWithUnit;
  return Kind::kText;
}

// ---- one reading of the sample under a separator ----

struct Reading {
  char separator = ',';
  bool quotes = false;
  bool decimalComma = false;
  std::vector<Fields> head;
  std::vector<Fields> later;
  std::size_t bodyStart = 0;
  std::size_t columns = 0;  // the field count of most data lines
  double share = 0;         // of the body lines that have it
  double typedPerLine = 0;
  double clean = 0;  // the share of those lines' fields that are numbers or dates
  // Numbers and dates in every line of the usual length, the first half of the head too: what
  // tells two readings apart whose body reads the same.
  std::size_t typedEverywhere = 0;
  char group = '\0';  // the thousands mark, once known
  NumberStyle Style() const { return {decimalComma, group}; }
  double score = 0;
};

Fields SplitFields(const std::string& line, char separator, bool quotes) {
  ImportSettings settings;
  settings.quote = quotes ? QuoteMode::kDoubleQuote : QuoteMode::kNone;
  CLineReader reader(line, separator, settings);
  if (line.empty()) return {""};
  const auto pieces = reader.ReadLine();
  return Fields(pieces.begin(), pieces.end());
}

bool IsBlank(const Fields& fields) { return fields.size() == 1 && Trim(fields[0]).empty(); }

// Lines that show what the data look like: the head from its body start (its second half, or
// later when a long preamble fills it) and the later blocks.
template <class Visit>
void ForBody(const Reading& r, Visit visit) {
  for (std::size_t i = r.bodyStart; i < r.head.size(); ++i) visit(r.head[i]);
  for (const auto& fields : r.later) visit(fields);
}

Reading Read(const SampleLines& lines, char separator, bool quotes, bool decimalComma) {
  Reading r;
  r.separator = separator;
  r.quotes = quotes;
  r.decimalComma = decimalComma;
  r.bodyStart = std::max(lines.head.size() / 2, lines.bodyStart);
  for (const auto& line : lines.head) r.head.push_back(SplitFields(line, separator, quotes));
  for (const auto& block : lines.later) {
    for (const auto& line : block) r.later.push_back(SplitFields(line, separator, quotes));
  }
  std::map<std::size_t, std::size_t> counts;
  std::size_t body = 0;
  ForBody(r, [&](const Fields& f) {
    if (IsBlank(f)) return;
    ++counts[f.size()];
    ++body;
  });
  if (body == 0) return r;
  const auto mode = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
    return a.second < b.second || (a.second == b.second && a.first < b.first);
  });
  r.columns = mode->first;
  r.share = static_cast<double>(mode->second) / static_cast<double>(body);
  std::size_t typed = 0;
  ForBody(r, [&](const Fields& f) {
    if (f.size() != r.columns) return;
    for (const auto& field : f) typed += IsTyped(Classify(field, decimalComma)) ? 1 : 0;
  });
  r.typedPerLine = static_cast<double>(typed) / static_cast<double>(mode->second);
  for (std::size_t i = 0; i < r.bodyStart && i < r.head.size(); ++i) {
    if (r.head[i].size() != r.columns) continue;
    for (const auto& field : r.head[i]) typed += IsTyped(Classify(field, decimalComma)) ? 1 : 0;
  }
  r.typedEverywhere = typed;
  r.clean = r.typedPerLine / static_cast<double>(r.columns);
  r.score = r.columns >= 2 && r.share >= 0.7 ? r.share * r.typedPerLine : 0.0;
  return r;
}

// ---- where the data start, and the header ----

// The kind that most fields of each column have in the body's lines of the usual length.
std::vector<Kind> ColumnKinds(const Reading& r) {
  std::vector<std::map<Kind, std::size_t>> counts(r.columns);
  ForBody(r, [&](const Fields& f) {
    if (f.size() != r.columns) return;
    for (std::size_t i = 0; i < f.size(); ++i) {
      Kind kind = Classify(f[i], r.Style());
      if (kind == Kind::kNumberWithUnit) kind = Kind::kNumber;
      if (kind != Kind::kEmpty && kind != Kind::kMissing) ++counts[i][kind];
    }
  });
  std::vector<Kind> kinds;
  for (const auto& c : counts) {
    Kind best = Kind::kEmpty;
    std::size_t most = 0;
    for (const auto& [kind, n] : c) {
      if (n > most) best = kind, most = n;
    }
    kinds.push_back(best);
  }
  return kinds;
}

bool IsDataLine(const Fields& f, const std::vector<Kind>& kinds, NumberStyle style) {
  if (f.size() != kinds.size()) return false;
  bool anyTyped = false;
  for (std::size_t i = 0; i < f.size(); ++i) {
    const Kind kind = Classify(f[i], style);
    if (kind == Kind::kEmpty || kind == Kind::kMissing) continue;
    if (kinds[i] == Kind::kNumber && !IsNumeric(kind)) return false;
    if (kinds[i] == Kind::kDate && kind != Kind::kDate) return false;
    anyTyped = anyTyped || IsTyped(kind);
  }
  return anyTyped;
}

// A line of the table's shape with data in it: a field of its column's kind, and in the typed
// columns nothing but fields of that kind, gaps and broken values (text with a digit in it, as
// a bad date has). A header's names ("Time", "[V]") have no digits where the data have dates.
bool IsBrokenDataLine(const Fields& f, const std::vector<Kind>& kinds, NumberStyle style) {
  if (f.size() != kinds.size()) return false;
  bool anyOfKind = false;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (kinds[i] != Kind::kNumber && kinds[i] != Kind::kDate) continue;
    Kind kind = Classify(f[i], style);
    if (kind == Kind::kNumberWithUnit) kind = Kind::kNumber;
    if (kind == Kind::kEmpty || kind == Kind::kMissing) continue;
    if (kind == kinds[i]) {
      anyOfKind = true;
    } else if (std::none_of(f[i].begin(), f[i].end(), IsDigit)) {
      return false;
    }
  }
  return anyOfKind;
}

// Whether a field is written like a unit or a processing code: in brackets, with a unit's
// sign (/ ° % µ), or a common unit or code.
bool IsUnitText(std::string_view text) {
  static const char* const kUnits[] = {
      "s",   "sec",  "secs", "second", "seconds", "ms",    "us",   "min",   "h",   "hr",
      "hrs", "V",    "mV",   "kV",     "Volt",    "Volts", "volt", "volts", "A",   "mA",
      "Amp", "Amps", "W",    "kW",     "MW",      "Wh",    "kWh",  "VA",    "var", "Hz",
      "kHz", "N",    "kN",   "Nm",     "Pa",      "kPa",   "MPa",  "hPa",   "bar", "mbar",
      "psi", "psig", "C",    "F",      "K",       "degC",  "degF", "deg",   "rad", "m",
      "mm",  "cm",   "km",   "um",     "in",      "ft",    "g",    "kg",    "lb",  "lbs",
      "rpm", "RPM",  "dB",   "dBm",    "ohm",     "Ohm",   "Ohms", "kOhm",  "lux", "ppm",
      "ppb", "TS",   "RN",   "Smp",    "Avg",     "Max",   "Min",  "Tot",   "Std", "unitless"};
  if (text.size() >= 2 &&
      ((text.front() == '(' && text.back() == ')') || (text.front() == '[' && text.back() == ']')))
    return true;
  if (text.find_first_of("/%") != std::string_view::npos ||
      text.find("\xC2\xB0") != std::string_view::npos ||  // degree sign
      text.find("\xC2\xB5") != std::string_view::npos)    // micro sign
    return text.size() <= 12;
  for (const char* unit : kUnits) {
    if (text == unit) return true;
  }
  return false;
}

// A line of units or processing codes: no number or date in it, and most of its words (three
// in five) written like units. Empty fields and "-" (no unit) count neither way.
bool IsUnitRow(const Fields& f, NumberStyle style) {
  std::size_t words = 0, units = 0;
  for (const auto& field : f) {
    const std::string_view text = Trim(field);
    const Kind kind = Classify(text, style);
    if (IsTyped(kind)) return false;
    if (kind == Kind::kEmpty || text == "-") continue;
    ++words;
    units += IsUnitText(text) ? 1 : 0;
  }
  return words > 0 && units * 5 >= words * 3;
}

// The first head line from which the data run: it and the next lines (blank ones passed
// over) are data lines.
std::optional<std::size_t> FirstDataLine(const Reading& r, const std::vector<Kind>& kinds) {
  const auto& head = r.head;
  for (std::size_t start = 0; start < head.size(); ++start) {
    if (!IsDataLine(head[start], kinds, r.Style())) continue;
    std::size_t seen = 1;
    bool run = true;
    for (std::size_t j = start + 1; j < head.size() && seen < kDataRun; ++j) {
      if (IsBlank(head[j])) continue;
      if (!IsDataLine(head[j], kinds, r.Style())) {
        run = false;
        break;
      }
      ++seen;
    }
    if (run) return start;
  }
  return std::nullopt;
}

// The header: of the lines right before the data that have as many fields (one more, or one
// less when the data lines end with a separator), the one with the fewest empty fields, the nearest
// on a tie.
std::optional<std::size_t> HeaderLine(const Reading& r, const std::vector<Kind>& kinds,
                                      std::size_t firstData) {
  const bool trailingSeparator = !kinds.empty() && kinds.back() == Kind::kEmpty;
  std::optional<std::size_t> best;
  std::size_t fewest = r.columns + 1;
  for (std::size_t i = firstData; i-- > 0;) {
    const Fields& f = r.head[i];
    // A header may name one more column than the data lines fill (a last column, such as a
    // comment, left empty throughout: its names are all words), or one less when the data
    // lines end with a separator.
    const bool wider = f.size() == r.columns + 1 &&
                       std::none_of(f.begin(), f.end(), [&](const std::string& field) {
                         return IsTyped(Classify(field, r.Style()));
                       });
    if (f.size() != r.columns && !wider && !(trailingSeparator && f.size() + 1 == r.columns)) break;
    const auto empty = static_cast<std::size_t>(
        std::count_if(f.begin(), f.end(), [](const std::string& s) { return Trim(s).empty(); }));
    if (empty == f.size()) continue;
    if (empty < fewest) best = i, fewest = empty;
  }
  return best;
}

// ---- date-time formats ----

// The format of a field's shape with the date items given their roles; "" when a literal
// cannot stand in a format (it would be regular-expression syntax).
std::u16string FormatOf(Shape shape, const std::array<char, 3>& dateRoles) {
  for (std::size_t k = 0; k < 3; ++k) shape.roles[shape.dateItems[k]] = dateRoles[k];
  std::size_t last = 0;
  for (std::size_t i = 0; i < shape.roles.size(); ++i) {
    if (shape.roles[i] != 0) last = i;
  }
  std::string format;
  for (std::size_t i = 0; i <= last; ++i) {
    const Token& token = shape.tokens[i];
    if (shape.roles[i] != 0) {
      format += '%';
      format += shape.roles[i];
    } else if (token.type == Token::kSpace) {
      format += ' ';
    } else if (token.type == Token::kPunct) {
      const char c = token.text[0];
      if (std::string_view("()[]{}*+?|^$\\").find(c) != std::string_view::npos) return {};
      format += c == '%' ? std::string("%%") : token.text;
    } else {
      format += token.text;
    }
  }
  return WidenBytes(format);
}

// The fields that format does not read (its date pattern does not recognise them, or they are
// no real date); every field when the format cannot be used.
std::size_t Unread(const std::u16string& format, const std::vector<std::string>& fields) {
  if (format.empty() || !DataTimeFormatFault(format).empty()) return fields.size();
  CRegex pattern(NarrowLowBytes(MakeDatePattern(format)));
  const CDateReader reader(format);
  return static_cast<std::size_t>(std::count_if(fields.begin(), fields.end(), [&](auto& field) {
    return !pattern.Match(field) || !reader.Read(field);
  }));
}

// Whether format reads the fields of a date column: all of them but a stray bad one (one in
// twenty at most), and most of them.
bool ReadsColumn(const std::u16string& format, const std::vector<std::string>& fields) {
  const std::size_t unread = Unread(format, fields);
  return unread <= std::max<std::size_t>(1, fields.size() / 20) && unread * 2 < fields.size();
}

// One format that reads the sampled fields of a column (ReadsColumn), or nothing. Day and month are
// told apart by the values: a first number above 12 is a day, a second one above 12 too; when no
// value tells, by the reading under which the time stamps go back less and advance in smaller
// steps; when that does not tell either, the day comes first (as in the program's default
// format) and doubt says so.
std::optional<std::u16string> InferFormat(const std::vector<std::string>& fields,
                                          std::vector<std::string>& notes, std::string& doubt,
                                          std::size_t column) {
  if (fields.empty()) return std::nullopt;
  const auto shape = ShapeOf(fields.front());
  if (!shape) return std::nullopt;
  const auto& items = shape->dateItems;
  const auto& t = shape->tokens;
  std::array<std::size_t, 3> width{};
  std::array<bool, 3> name{};
  for (std::size_t k = 0; k < 3; ++k) {
    width[k] = t[items[k]].text.size();
    name[k] = t[items[k]].type == Token::kWord;
  }
  std::vector<std::array<char, 3>> orders;
  const auto yearOf = [&](std::size_t k) { return width[k] == 4 ? 'Y' : 'y'; };
  if (name[1]) {
    orders.push_back({'d', 'b', yearOf(2)});
    if (width[0] == 4) orders.insert(orders.begin(), {'Y', 'b', 'd'});
  } else if (name[0]) {
    orders.push_back({'b', 'd', yearOf(2)});
  } else if (width[0] == 4) {
    orders.push_back({'Y', 'm', 'd'});
    orders.push_back({'Y', 'd', 'm'});
  } else {
    // Day and month by the values of the first two numbers through the sample.
    long first = 0, second = 0;
    for (const auto& field : fields) {
      const auto s = ShapeOf(field);
      if (!s) return std::nullopt;
      first = std::max(first, std::atol(s->tokens[s->dateItems[0]].text.c_str()));
      second = std::max(second, std::atol(s->tokens[s->dateItems[1]].text.c_str()));
    }
    if (second > 12 && first <= 12) {
      orders.push_back({'m', 'd', yearOf(2)});
      notes.push_back("column " + std::to_string(column) + ": month/day, a second number reaches " +
                      std::to_string(second));
    } else if (first > 12) {
      orders.push_back({'d', 'm', yearOf(2)});
      orders.push_back({'m', 'd', yearOf(2)});
      notes.push_back("column " + std::to_string(column) + ": day/month, a first number reaches " +
                      std::to_string(first));
    } else {
      // No value tells: the reading under which the time stamps advance in small steps (11/02
      // 23:59 then 11/03 00:00 is a minute month/day, a month day/month).
      const std::array<char, 3> dayFirst{'d', 'm', yearOf(2)};
      const std::array<char, 3> monthFirst{'m', 'd', yearOf(2)};
      const auto steps = [&](const std::array<char, 3>& order) {
        const std::u16string format = FormatOf(*shape, order);
        const CDateReader reader(format);
        std::size_t backward = 0;
        double travel = 0;
        std::optional<std::int64_t> last;
        for (const auto& field : fields) {
          const auto instant = reader.Read(field);
          if (!instant) continue;
          if (last && *instant < *last) ++backward;
          if (last) travel += std::abs(static_cast<double>(*instant - *last));
          last = instant;
        }
        return std::pair{backward, travel};
      };
      const auto [dayBack, dayTravel] = steps(dayFirst);
      const auto [monthBack, monthTravel] = steps(monthFirst);
      const std::string where = "column " + std::to_string(column);
      if (monthBack < dayBack || (monthBack == dayBack && monthTravel * 2 < dayTravel)) {
        orders = {monthFirst, dayFirst};
        notes.push_back(where + ": month/day, under which the time stamps advance in small steps");
      } else if (dayBack < monthBack || (dayBack == monthBack && dayTravel * 2 < monthTravel)) {
        orders = {dayFirst, monthFirst};
        notes.push_back(where + ": day/month, under which the time stamps advance in small steps");
      } else {
        orders = {dayFirst, monthFirst};
        notes.push_back(where + ": day/month assumed, no day above 12 in the sample");
        doubt = "day and month cannot be told apart in the sampled dates: day first assumed";
      }
    }
  }
  for (const auto& order : orders) {
    const std::u16string format = FormatOf(*shape, order);
    if (ReadsColumn(format, fields)) return format;
  }
  return std::nullopt;
}

// The format of a time of day without a date ("13:08", "13:08:35", "13:08:35.250", "1:08:35
// PM"), or an empty text for a field that is not one.
std::u16string TimeOfDayFormat(std::string_view field) {
  const std::vector<Token> t = Tokenize(Trim(field));
  const auto digits = [&](std::size_t i) { return i < t.size() && t[i].type == Token::kDigits; };
  const auto mark = [&](std::size_t i, std::string_view m) {
    return i < t.size() && t[i].text == m;
  };
  if (!digits(0) || !mark(1, ":") || !digits(2) || t[0].text.size() > 2 || t[2].text.size() != 2)
    return {};
  std::string format = "%H:%M";
  std::size_t i = 3;
  if (mark(i, ":") && digits(i + 1) && t[i + 1].text.size() == 2) {
    format += ":%S";
    i += 2;
    if ((mark(i, ".") || mark(i, ",")) && digits(i + 1)) i += 2;  // read as the second's fraction
  }
  if (i < t.size() && t[i].type == Token::kSpace && i + 1 < t.size()) ++i;
  if (i < t.size() && t[i].type == Token::kWord && IsMeridiem(t[i].text)) {
    format[1] = 'I';
    format += t[i - 1].type == Token::kSpace ? " %p" : "%p";
    ++i;
  }
  return i == t.size() ? WidenBytes(format) : std::u16string();
}

// A number with two decimals, whatever the locale.
std::string Hundredths(double value) {
  const auto hundredths = static_cast<long long>(value * 100 + 0.5);
  const std::string cents = std::to_string(hundredths % 100);
  return std::to_string(hundredths / 100) + "." + (cents.size() < 2 ? "0" : "") + cents;
}

std::string Join(const std::vector<std::size_t>& values) {
  std::string text;
  for (std::size_t v : values) text += (text.empty() ? "" : ", ") + std::to_string(v);
  return text;
}

// ---- how much of the file the sample holds ----

// The lines of text, its line ends told as detection tells them; a last piece without a line
// end dropped. A UTF-8 byte-order mark is left out.
std::vector<std::string> WholeLinesOf(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  const LineEnds ends = CountLineEnds(text);
  return CutLines(text, ends.cr > ends.lf, false);
}

// Bytes of each block after the head: enough for several of the head's longest lines.
std::size_t SampleBlockBytes(std::string_view head) {
  std::size_t longest = 0, start = 0;
  for (std::size_t i = 0; i <= head.size(); ++i) {
    if (i == head.size() || head[i] == '\n' || head[i] == '\r') {
      longest = std::max(longest, i - start);
      start = i + 1;
    }
  }
  return std::clamp<std::size_t>(2 * longest, kSampleBlockBytes, kSampleBlockMaxBytes);
}

// The last lines that show what the data look like (at most kTailLines of them).
constexpr std::size_t kTailLines = 16;
std::vector<std::string> LastLines(const std::vector<std::string>& lines) {
  const std::size_t n = std::min(kTailLines, lines.size());
  return {lines.end() - static_cast<std::ptrdiff_t>(n), lines.end()};
}

// A shape of the data lines: the field count that most lines have under a separator.
struct LineShape {
  char separator;
  std::size_t fields;
};

// The shapes the lines have: for each separator under which at least 70% of the lines that
// are not blank have one count of two or more fields.
std::vector<LineShape> ShapesOf(const std::vector<std::string>& lines, bool quotes) {
  std::vector<LineShape> shapes;
  for (const char separator : kSeparators) {
    std::map<std::size_t, std::size_t> counts;
    std::size_t body = 0;
    for (const auto& line : lines) {
      const Fields f = SplitFields(line, separator, quotes);
      if (IsBlank(f)) continue;
      ++counts[f.size()];
      ++body;
    }
    if (body < 2) continue;
    const auto mode = std::max_element(counts.begin(), counts.end(),
                                       [](auto& a, auto& b) { return a.second < b.second; });
    if (mode->first >= 2 && mode->second * 10 >= body * 7)
      shapes.push_back({separator, mode->first});
  }
  return shapes;
}

// The first of lines[0, limit) that starts a run of kDataRun lines (blank ones passed over) of
// one of the shapes.
std::optional<std::size_t> RunStart(const std::vector<std::string>& lines,
                                    const std::vector<LineShape>& shapes, bool quotes,
                                    std::size_t limit) {
  std::optional<std::size_t> first;
  for (const LineShape& shape : shapes) {
    std::size_t run = 0, start = 0;
    for (std::size_t i = 0; i < lines.size() && (run > 0 || i < limit); ++i) {
      const Fields f = SplitFields(lines[i], shape.separator, quotes);
      if (IsBlank(f)) continue;
      if (f.size() != shape.fields) {
        run = 0;
        continue;
      }
      if (run++ == 0) start = i;
      if (run == kDataRun) {
        if (!first || start < *first) first = start;
        break;
      }
    }
  }
  return first;
}

// Whether a head that is not the whole file reaches the table: it holds enough lines, and the
// shape of the lines at the file's end starts a run of lines in the head's first half, so that
// the second half shows the data. A tail without a shape asks for nothing beyond the lines.
bool HeadReachesTable(std::string_view head, std::string_view tail) {
  const std::vector<std::string> lines = WholeLinesOf(head);
  if (lines.size() < 2 * (kDataRun + 1)) return false;
  std::vector<std::string> tailLines = WholeLinesOf(tail);
  if (!tailLines.empty()) tailLines.erase(tailLines.begin());  // cut at its start
  const bool quotes = head.find('"') != std::string_view::npos;
  const std::vector<LineShape> shapes = ShapesOf(LastLines(tailLines), quotes);
  return shapes.empty() || RunStart(lines, shapes, quotes, lines.size() / 2).has_value();
}

}  // namespace

CsvSample SampleOf(std::string_view content) {
  CsvSample sample;
  std::string text(content);
  const Utf16Form form = Utf16FormOf(content);
  if (auto utf8 = TranscodeUtf16(content)) {
    sample.encoding = Utf16Name(form);
    text = std::move(*utf8);
  }
  sample.head = text.substr(0, kSampleHeadBytes);
  sample.headIsWhole = text.size() <= kSampleHeadBytes;
  return sample;
}

std::optional<CsvSample> ReadCsvSample(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  const auto size = static_cast<std::uint64_t>(info.st_size);
  auto readAt = [&](std::uint64_t offset, std::size_t bytes) {
    std::string block(bytes, '\0');
    const ssize_t n = ::pread(fd, block.data(), bytes, static_cast<off_t>(offset));
    block.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return block;
  };
  const Utf16Form form = Utf16FormOf(readAt(0, 4096));
  const bool utf16 = IsUtf16(form);
  const std::size_t unit = utf16 ? 2 : 1;  // UTF-16 blocks start at even offsets
  const bool marked = form == Utf16Form::kLittleMarked || form == Utf16Form::kBigMarked;
  const auto textOf = [&](std::string_view raw, bool atStart) {
    if (!utf16) return std::string(raw);
    if (atStart && marked) raw.remove_prefix(std::min<std::size_t>(2, raw.size()));
    return TranscodeUtf16(raw, form);
  };
  // A block after the head: bytes at offset (aligned to the unit), cut to whole lines later.
  const auto blockAt = [&](std::uint64_t offset, std::size_t bytes) {
    offset -= offset % unit;
    return textOf(readAt(offset, bytes), false);
  };

  // The head grows until its first half reaches the lines shaped like the file's end, so that
  // a long preamble or very long lines do not leave the table out of it.
  CsvSample sample;
  std::size_t headBytes = kSampleHeadBytes * unit;
  std::size_t blockBytes = kSampleBlockBytes * unit;
  std::size_t rawHead = 0;
  for (;;) {
    const std::string raw = readAt(0, headBytes);
    rawHead = raw.size();
    sample.headIsWhole = raw.size() >= size;
    sample.head = textOf(raw, true);
    if (sample.headIsWhole) break;
    blockBytes = SampleBlockBytes(sample.head) * unit;
    const std::uint64_t tailBytes = std::min<std::uint64_t>(blockBytes, size - rawHead);
    if (HeadReachesTable(sample.head, blockAt(size - tailBytes, tailBytes))) break;
    if (headBytes >= kSampleHeadMaxBytes * unit) {
      sample.tableNotReached = true;
      break;
    }
    headBytes = std::min(headBytes * 2, kSampleHeadMaxBytes * unit);
  }
  if (!sample.headIsWhole) {
    const std::uint64_t rest = size - rawHead;
    for (std::size_t k = 1; k <= kSampleBlocks && rest > blockBytes; ++k) {
      sample.later.push_back(
          blockAt(rawHead + (rest - blockBytes) * k / kSampleBlocks, blockBytes));
    }
  }
  ::close(fd);
  if (utf16) {
    sample.encoding = Utf16Name(form);
  } else if (sample.head.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    sample.encoding = "UTF-8 with BOM";
  } else {
    const bool ascii = std::all_of(sample.head.begin(), sample.head.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    const CodePage page = GuessCodePage(sample.head);
    sample.encoding = ascii                     ? "ASCII"
                      : page == CodePage::kUtf8 ? "UTF-8"
                                                : std::string("8-bit (") + CodePageName(page) + ")";
  }
  return sample;
}

namespace {

// How an expression names column c: [Name] when the header gives it a plain name of its own,
// else cN.
std::u16string ColumnRef(const std::vector<std::string>& names, bool unitRows, std::size_t c) {
  const std::string& name = names[c];
  const bool plain =
      !unitRows && !name.empty() && Trim(name) == name &&
      std::all_of(name.begin(), name.end(),
                  [](char ch) { return ch >= ' ' && ch < 127 && ch != ']'; }) &&
      std::count(names.begin(), names.end(), name) == 1 &&
      !(name.size() > 1 && name[0] == 'c' && std::all_of(name.begin() + 1, name.end(), IsDigit));
  return plain ? WidenBytes("[" + name + "]") : WidenBytes("c" + std::to_string(c));
}

// A name for a new column that no column has yet: first, else first with a number.
std::u16string FreeName(const std::vector<std::string>& names, const std::string& first) {
  std::string name = first;
  for (int k = 2; std::find(names.begin(), names.end(), name) != names.end(); ++k)
    name = first + " " + std::to_string(k);
  return WidenBytes(name);
}

bool AllWithin(const std::vector<double>& values, double lo, double hi, bool whole) {
  return !values.empty() && std::all_of(values.begin(), values.end(), [&](double v) {
    return v >= lo && v <= hi && (!whole || v == std::floor(v));
  });
}

// The column whose lower-case name (its unit in brackets left out) is one of words and whose
// sampled values lie in [lo, hi], whole numbers when whole; nothing when none or several.
std::optional<std::size_t> NamedColumn(const std::vector<std::string>& names,
                                       const std::vector<std::vector<double>>& numbers,
                                       std::initializer_list<std::string_view> words, double lo,
                                       double hi, bool whole) {
  std::optional<std::size_t> found;
  for (std::size_t c = 0; c < names.size(); ++c) {
    std::string name = LowerText(Trim(names[c]));
    if (const auto bracket = name.find_first_of("[("); bracket != std::string::npos)
      name = std::string(Trim(name.substr(0, bracket)));
    if (std::find(words.begin(), words.end(), name) == words.end()) continue;
    if (!AllWithin(numbers[c], lo, hi, whole)) continue;
    if (found) return std::nullopt;
    found = c;
  }
  return found;
}

// A date-time written over several columns (a date and a time of day; year, month and day), or
// as a count of seconds since 1970 in a column named like a time stamp: offered as a derived
// column, which the first graph takes for X. Nothing when one column holds whole date-times.
void ProposeDateTime(const std::vector<std::string>& names, bool unitRows,
                     const std::vector<std::vector<double>>& numbers, DetectedSettings& result) {
  auto& notes = result.notes;
  const auto ref = [&](std::size_t c) { return ColumnRef(names, unitRows, c); };
  const std::u16string& format = result.dataTimeFormat;
  const bool formatHasTime =
      format.find(u"%H") != std::u16string::npos || format.find(u"%I") != std::u16string::npos;
  if (!result.dateColumns.empty() && formatHasTime) return;
  if (!result.dateColumns.empty()) {
    for (const ColumnFormat& own : result.import.columnFormats) {
      if (own.format.find(u"%d") != std::u16string::npos ||
          own.format.find(u"%Y") != std::u16string::npos ||
          own.format.find(u"%y") != std::u16string::npos)
        continue;
      const std::size_t date = result.dateColumns.front();
      const std::string& dateName = names[date];
      const std::string& timeName = names[own.column];
      const std::string name =
          dateName.empty() || timeName.empty()
              ? std::string("Date and time")
              : std::string(Trim(dateName)) + " " + std::string(Trim(timeName));
      result.derived.push_back(
          {FreeName(names, name), u"datetime(" + ref(date) + u", " + ref(own.column) + u")"});
      notes.push_back("columns " + std::to_string(date) + " and " + std::to_string(own.column) +
                      ": a date and a time of day, combined into one date-time");
      return;
    }
    return;
  }
  // Year, month and day (and hour, minute, second) in columns of their own.
  const auto year = NamedColumn(names, numbers, {"year", "yr", "yyyy", "jahr"}, 1000, 9999, true);
  const auto month =
      NamedColumn(names, numbers, {"month", "mon", "mo", "mm", "monat"}, 1, 12, true);
  const auto day = NamedColumn(names, numbers, {"day", "dd", "tag", "dom"}, 1, 31, true);
  if (year && month && day) {
    std::u16string expression = u"datetime(" + ref(*year) + u", " + ref(*month) + u", " + ref(*day);
    std::string which =
        std::to_string(*year) + ", " + std::to_string(*month) + ", " + std::to_string(*day);
    const auto hour = NamedColumn(names, numbers, {"hour", "hr", "hh", "stunde"}, 0, 24, false);
    if (hour) {
      expression += u", " + ref(*hour);
      which += ", " + std::to_string(*hour);
      const auto minute = NamedColumn(names, numbers, {"minute", "min", "mi"}, 0, 59, false);
      if (minute) {
        expression += u", " + ref(*minute);
        which += ", " + std::to_string(*minute);
        const auto second = NamedColumn(names, numbers, {"second", "sec", "ss"}, 0, 60, false);
        if (second) {
          expression += u", " + ref(*second);
          which += ", " + std::to_string(*second);
        }
      }
    }
    result.derived.push_back({FreeName(names, "Date"), expression + u")"});
    notes.push_back("columns " + which + ": the parts of a date, combined into one date-time");
    return;
  }
  // Year, day of the year and a time of day written as HHMM (2400 the next midnight) or as
  // hour and minute: weather stations and grid operators write them so. Beside a year without a
  // month, a day is the day of the year.
  const auto yearDay =
      month
          ? NamedColumn(names, numbers,
                        {"doy", "yday", "jday", "julday", "day of year", "dayofyear", "julian day"},
                        1, 366, true)
          : NamedColumn(names, numbers,
                        {"doy", "yday", "jday", "julday", "day of year", "dayofyear", "julian day",
                         "day", "tag"},
                        1, 366, true);
  if (year && yearDay) {
    std::u16string expression = u"yearday(" + ref(*year) + u", " + ref(*yearDay);
    std::string which = std::to_string(*year) + ", " + std::to_string(*yearDay);
    const auto hhmm =
        NamedColumn(names, numbers, {"hhmm", "hrmn", "hhmm utc", "hourmin", "time"}, 0, 2400, true);
    const bool clock = hhmm && std::all_of(numbers[*hhmm].begin(), numbers[*hhmm].end(),
                                           [](double v) { return std::fmod(v, 100.0) < 60; });
    if (clock) {
      const std::u16string t = ref(*hhmm);
      expression += u", floor(" + t + u" / 100), " + t + u" - 100 * floor(" + t + u" / 100)";
      which += ", " + std::to_string(*hhmm) + " (HHMM)";
    } else if (const auto hour =
                   NamedColumn(names, numbers, {"hour", "hr", "hh", "stunde"}, 0, 24, false)) {
      expression += u", " + ref(*hour);
      which += ", " + std::to_string(*hour);
      if (const auto minute = NamedColumn(names, numbers, {"minute", "min", "mi"}, 0, 59, false)) {
        expression += u", " + ref(*minute);
        which += ", " + std::to_string(*minute);
      }
    }
    result.derived.push_back({FreeName(names, "Date"), expression + u")"});
    notes.push_back("columns " + which +
                    ": a year, a day of the year and a time, combined into one date-time");
    return;
  }
  // Seconds (or milli-, micro-, nanoseconds) since 1970 between 1973 and 2099, in a column
  // named like a time stamp.
  for (std::size_t c = 0; c < names.size(); ++c) {
    const std::string name = LowerText(names[c]);
    const bool stamp = name.find("time") != std::string::npos ||
                       name.find("epoch") != std::string::npos ||
                       name.find("unix") != std::string::npos || Trim(name) == "ts";
    if (!stamp) continue;
    static constexpr std::pair<double, const char*> kScales[] = {
        {1.0, ""}, {1e3, " / 1000"}, {1e6, " / 1000000"}, {1e9, " / 1000000000"}};
    for (const auto& [scale, divide] : kScales) {
      if (!AllWithin(numbers[c], 1e8 * scale, 4.1e9 * scale, false)) continue;
      result.derived.push_back({FreeName(names, std::string(Trim(names[c])) + " (date-time)"),
                                u"epoch(" + ref(c) + WidenBytes(divide) + u")"});
      notes.push_back("column " + std::to_string(c) + ": a count since 1970 in " +
                      (scale == 1.0 ? "seconds" : "1/" + std::string(divide + 3) + " seconds") +
                      ", offered as a date-time");
      return;
    }
  }
}

// How a name speaks of dates: 2 when a word of it is (or starts or ends with) date, datum, day
// or tag, 1 when one is time, zeit or stamp, 0 otherwise, also when a unit other than days
// follows the name in brackets ("Time [s]").
int DateWordsOf(const std::string& name) {
  const std::string lower = LowerText(name);
  if (const auto bracket = lower.find_first_of("[("); bracket != std::string::npos) {
    std::string unit = lower.substr(bracket + 1);
    unit = std::string(Trim(unit.substr(0, unit.find_first_of("])"))));
    if (!unit.empty() && unit != "d" && unit != "day" && unit != "days" && unit != "excel" &&
        unit != "ole")
      return 0;
  }
  const auto has = [](std::string_view word, std::string_view part) {
    return word.size() >= part.size() &&
           (word.substr(0, part.size()) == part || word.substr(word.size() - part.size()) == part);
  };
  int found = 0;
  std::size_t i = 0;
  while (i < lower.size()) {
    if (!IsLetter(lower[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < lower.size() && IsLetter(lower[end])) ++end;
    const std::string_view word = std::string_view(lower).substr(i, end - i);
    for (const std::string_view part : {"date", "datum", "day", "tag"}) {
      if (has(word, part)) found = 2;
    }
    for (const std::string_view part : {"time", "zeit", "stamp"}) {
      if (has(word, part)) found = std::max(found, 1);
    }
    i = end;
  }
  return found;
}

// The day numbers of spreadsheets (days since 1899-12-30, the time of day as fraction) between
// 1990 and 2100.
constexpr double kFirstDayNumber = 32874;  // 1990-01-01
constexpr double kLastDayNumber = 73051;   // 2100-01-01

// Spreadsheet day numbers in a column named like a date or a time (whole numbers only where
// the name speaks of dates: a whole count of seconds is no date): offered as a date-time, the
// column itself then a part of it. Beside a date column they must be its instants (within a
// day: the same instants written in another zone), and are its twin; without one they may be
// the file's X. twinOf(c) tells whether column c holds the date column's instants.
void ProposeDayNumbers(const std::vector<std::string>& names, bool unitRows,
                       const std::vector<std::vector<double>>& numbers, bool dateColumn,
                       const std::function<bool(std::size_t)>& twinOf, DetectedSettings& result) {
  for (std::size_t c = 0; c < names.size(); ++c) {
    const int words = DateWordsOf(names[c]);
    if (words == 0) continue;
    const bool whole = std::all_of(numbers[c].begin(), numbers[c].end(),
                                   [](double v) { return v == std::floor(v); });
    if ((whole && words < 2) || !AllWithin(numbers[c], kFirstDayNumber, kLastDayNumber, false))
      continue;
    if (dateColumn && !twinOf(c)) continue;
    const std::string name =
        Trim(names[c]).empty() ? std::string("Day number") : std::string(Trim(names[c]));
    result.derived.push_back({FreeName(names, name + " (date-time)"),
                              u"datetime(" + ColumnRef(names, unitRows, c) + u")"});
    result.notes.push_back("column " + std::to_string(c) +
                           ": spreadsheet day numbers, offered as a date-time" +
                           (dateColumn ? " (the same instants as the date column)" : ""));
  }
}

}  // namespace

DetectedSettings DetectCsvSettings(const CsvSample& sample) {
  DetectedSettings result;
  auto& notes = result.notes;
  notes.push_back("encoding " + sample.encoding);
  if (sample.tableNotReached) {
    result.undecided = "no table in the first " + std::to_string(kSampleHeadMaxBytes >> 20) +
                       " MB of the file: the settings are the defaults";
    notes.push_back("could not decide: " + result.undecided);
    return result;
  }
  std::string_view head = sample.head;
  if (head.substr(0, 3) == "\xEF\xBB\xBF") head.remove_prefix(3);

  // Line ends: CR alone where LF is missing.
  const auto [lf, cr] = CountLineEnds(head);
  const bool crEnds = cr > lf;
  if (crEnds) {
    result.import.lineEnd = LineEndMode::kCr;
    notes.push_back("line ends: CR alone (" + std::to_string(cr) + " of them, " +
                    std::to_string(lf) + " LF)");
  }
  SampleLines lines;
  lines.head = CutLines(head, crEnds, sample.headIsWhole);
  for (const auto& block : sample.later) {
    auto blockLines = CutLines(block, crEnds, false);
    if (!blockLines.empty()) blockLines.erase(blockLines.begin());  // cut at its start
    lines.later.push_back(std::move(blockLines));
  }
  if (lines.head.empty()) return result;
  // Where the lines shaped like the sample's last ones start: a preamble longer than half the
  // head does not count as data.
  {
    const auto& last = lines.later.empty() ? lines.head : lines.later.back();
    const bool quotes = head.find('"') != std::string_view::npos;
    const auto start =
        RunStart(lines.head, ShapesOf(LastLines(last), quotes), quotes, lines.head.size());
    if (start && *start > lines.head.size() / 2) {
      lines.bodyStart = *start;
      notes.push_back("the lines shaped like the data start on line " + std::to_string(*start + 1));
    }
  }

  // Separator: the one whose lines most often have one field count, with the most numbers
  // and dates per line; an Excel "sep=" line decides alone.
  const bool anyQuote = head.find('"') != std::string_view::npos;
  std::optional<char> declared;
  if (lines.head[0].size() == 5 && lines.head[0].compare(0, 4, "sep=") == 0) {
    declared = lines.head[0][4];
    notes.push_back("separator declared by the line \"" + lines.head[0] + "\"");
  }
  Reading best;
  for (const char separator : kSeparators) {
    if (declared && separator != *declared) continue;
    for (const bool decimalComma : {false, true}) {
      if (decimalComma && separator == ',') continue;
      Reading r = Read(lines, separator, anyQuote, decimalComma);
      // On a tie the reading whose fields are cleanly numbers wins ("0,5<TAB>1,25" splits
      // into two numbers at tabs, into a number, a word and a number at commas).
      const bool tie = std::abs(r.score - best.score) <= 1e-9;
      const bool cleanTie = tie && std::abs(r.clean - best.clean) <= 1e-9;
      if (r.score > best.score + 1e-9 || (tie && r.score > 0 && r.clean > best.clean + 1e-9) ||
          (cleanTie && r.score > 0 && r.separator == best.separator &&
           r.typedEverywhere > best.typedEverywhere))
        best = std::move(r);
    }
  }
  if (best.score == 0) {
    notes.push_back("no separator gives the lines one shape: one column, read as it is");
    return result;
  }
  result.separator = static_cast<unsigned char>(best.separator);
  notes.push_back("separator " + SeparatorName(best.separator) + ": " +
                  std::to_string(best.columns) + " fields on " +
                  std::to_string(static_cast<int>(best.share * 100 + 0.5)) + "% of the lines, " +
                  Hundredths(best.typedPerLine) + " numbers or dates per line");

  // Decimal comma: only when commas were needed to read the numbers.
  if (best.decimalComma) {
    Reading withPoints = Read(lines, best.separator, anyQuote, false);
    if (withPoints.score + 1e-9 < best.score || withPoints.typedEverywhere < best.typedEverywhere) {
      result.import.decimalComma = true;
      notes.push_back("decimal comma: numbers such as 1,5 in the data");
    } else {
      best = std::move(withPoints);
    }
  }

  // Thousands marks: when numbers show one that only a thousands mark reads, and no number
  // has it where a thousands mark cannot stand.
  {
    std::map<char, std::size_t> grouped;
    std::map<char, std::size_t> broken;
    ForBody(best, [&](const Fields& f) {
      if (f.size() != best.columns) return;
      for (const auto& field : f) {
        const std::string_view text = Trim(field);
        if (!IsNumeric(Classify(text, best.Style()))) continue;
        for (const char mark : {',', '.'}) {
          const Grouping g = GroupingOf(text, mark);
          grouped[mark] += g == Grouping::kGrouped ? 1 : 0;
          broken[mark] += g == Grouping::kBroken ? 1 : 0;
        }
      }
    });
    for (const char mark : {',', '.'}) {
      if (grouped[mark] == 0 || broken[mark] > 0 || (mark == best.separator && !best.quotes))
        continue;
      result.import.thousands = mark == ',' ? ThousandsMode::kComma : ThousandsMode::kPoint;
      if (mark == '.') result.import.decimalComma = best.decimalComma = true;
      best.group = mark;
      notes.push_back(std::string("thousands marked by ") + (mark == ',' ? "commas" : "points") +
                      ": " + std::to_string(grouped[mark]) + " numbers such as " +
                      (mark == ',' ? "1,459.75" : "1.459,75"));
      break;
    }
  }

  // Data start, preamble and header.
  const std::vector<Kind> kinds = ColumnKinds(best);
  result.textColumns.assign(kinds.size(), false);
  for (std::size_t c = 0; c < kinds.size(); ++c) {
    if (kinds[c] != Kind::kText) continue;
    result.textColumns[c] = true;
    notes.push_back("column " + std::to_string(c) + " holds words: text, never plotted");
  }
  std::size_t firstData = FirstDataLine(best, kinds).value_or(0);
  // Data lines with a bad field (a broken date, a word among numbers) before the first run
  // belong to the data: none of them is taken for the header or the preamble.
  while (firstData > 0 && IsBrokenDataLine(best.head[firstData - 1], kinds, best.Style()))
    --firstData;
  std::optional<std::size_t> headerLine =
      firstData > 0 ? HeaderLine(best, kinds, firstData) : std::nullopt;
  // Lines of units (and of processing codes) under the names: the header is the line above
  // them, and they are no data.
  std::size_t unitRows = 0;
  if (headerLine) {
    std::size_t h = *headerLine;
    const auto sameWidth = [&](const Fields& f) {
      return f.size() == best.columns || f.size() == best.columns + 1;
    };
    const auto unitsBelow = [&](std::size_t line) {
      for (std::size_t i = line + 1; i < firstData; ++i) {
        if (!IsUnitRow(best.head[i], best.Style())) return false;
      }
      return true;
    };
    while (h > 0 && firstData - h <= 3 && IsUnitRow(best.head[h], best.Style()) && unitsBelow(h) &&
           sameWidth(best.head[h - 1]) && !IsUnitRow(best.head[h - 1], best.Style()) &&
           !IsBrokenDataLine(best.head[h - 1], kinds, best.Style()))
      --h;
    if (unitsBelow(h) && firstData - h - 1 <= 3) {
      headerLine = h;
      unitRows = firstData - h - 1;
    }
  }
  const bool header = headerLine.has_value();
  const std::size_t tableStart = headerLine.value_or(firstData);
  result.import.skipLines = static_cast<std::int32_t>(tableStart);
  if (tableStart > 0)
    notes.push_back(std::to_string(tableStart) + " line(s) before the " +
                    (header ? "header" : "data") + " skipped");
  if (unitRows > 0) {
    result.import.unitRows = static_cast<std::int32_t>(unitRows);
    notes.push_back(std::to_string(unitRows) + " line(s) of units under the header: line " +
                    std::to_string(tableStart + 2) + " names each column's unit");
  }
  const Fields& tableLine = best.head[tableStart];
  const bool letterFirst = !tableLine[0].empty() && IsLetter(tableLine[0][0]);
  if (header) {
    notes.push_back("header on line " + std::to_string(tableStart + 1) + ", data from line " +
                    std::to_string(firstData + 1));
    if (!letterFirst) result.import.header = HeaderMode::kYes;
  } else {
    notes.push_back("no header line; data from line " + std::to_string(firstData + 1));
    if (letterFirst) result.import.header = HeaderMode::kNo;
  }

  // Quotes: only when a field of the table is written between them.
  if (anyQuote) {
    bool quoted = false;
    for (std::size_t i = tableStart; i < lines.head.size() && !quoted; ++i) {
      const Fields plain = SplitFields(lines.head[i], best.separator, false);
      for (const auto& f : plain) quoted = quoted || (!f.empty() && f.front() == '"');
    }
    if (quoted) {
      result.import.quote = QuoteMode::kDoubleQuote;
      notes.push_back("fields written between double quotes");
    }
  }

  // The data lines: the head's from the first data line on, and the later blocks'.
  std::vector<const Fields*> data;
  std::size_t blank = 0, shortLines = 0, missing = 0, textInNumbers = 0;
  const auto take = [&](const Fields& f) {
    if (IsBlank(f)) {
      ++blank;
      return;
    }
    if (f.size() < best.columns) ++shortLines;
    for (std::size_t i = 0; i < f.size() && i < kinds.size(); ++i) {
      const Kind kind = Classify(f[i], best.Style());
      if (kind == Kind::kEmpty || kind == Kind::kMissing) ++missing;
      if ((kinds[i] == Kind::kNumber || kinds[i] == Kind::kDate) && kind == Kind::kText)
        ++textInNumbers;
    }
    data.push_back(&f);
  };
  for (std::size_t i = firstData; i < best.head.size(); ++i) take(best.head[i]);
  for (const auto& f : best.later) take(f);
  const std::size_t between = header ? firstData - tableStart - 1 - unitRows : 0;
  const bool emptyColumn = header && best.head[tableStart].size() == best.columns + 1;
  if (blank + shortLines + missing + textInNumbers + between + emptyColumn > 0) {
    result.import.missing = MissingMode::kGap;
    std::string why;
    if (missing) why += std::to_string(missing) + " empty or null fields, ";
    if (shortLines) why += std::to_string(shortLines) + " short lines, ";
    if (blank) why += std::to_string(blank) + " blank lines, ";
    if (textInNumbers) why += std::to_string(textInNumbers) + " words among numbers or dates, ";
    if (between) why += std::to_string(between) + " lines between header and data, ";
    if (emptyColumn) why += "the header names a last column that no line fills, ";
    notes.push_back("missing values as gaps: " + why.substr(0, why.size() - 2));
  }

  // Date-time columns: one format that reads every sampled field of the first of them, and of
  // every other column it reads too.
  std::optional<std::u16string> format;
  for (std::size_t c = 0; c < kinds.size(); ++c) {
    if (kinds[c] != Kind::kDate) continue;
    std::vector<std::string> fields;
    for (const Fields* f : data) {
      if (c < f->size() && Classify((*f)[c], best.Style()) == Kind::kDate)
        fields.emplace_back(Trim((*f)[c]));
    }
    if (!format) {
      format = InferFormat(fields, notes, result.doubt, c);
      if (format) {
        result.dateColumns.push_back(c);
      } else {
        notes.push_back("column " + std::to_string(c) +
                        " looks like dates but no one format reads it");
      }
    } else if (ReadsColumn(*format, fields)) {
      result.dateColumns.push_back(c);
    } else if (const auto own = InferFormat(fields, notes, result.doubt, c)) {
      result.import.columnFormats.push_back({c, *own});
      notes.push_back("column " + std::to_string(c) +
                      " holds dates of another format: " + ToUtf8(*own));
    } else {
      notes.push_back("column " + std::to_string(c) +
                      " holds dates of another format, which no one format reads: read as "
                      "numbers");
    }
  }
  // Times of day without a date ("13:08:35" beside a date column) read by a format of their own.
  for (std::size_t c = 0; c < kinds.size(); ++c) {
    if (kinds[c] == Kind::kDate) continue;
    std::vector<std::string> fields;
    std::size_t others = 0;
    for (const Fields* f : data) {
      if (c >= f->size()) continue;
      const Kind kind = Classify((*f)[c], best.Style());
      if (kind == Kind::kEmpty || kind == Kind::kMissing) continue;
      if (kind != Kind::kText) ++others;
      fields.emplace_back(Trim((*f)[c]));
    }
    if (fields.empty() || others > 0) continue;
    const std::u16string own = TimeOfDayFormat(fields.front());
    if (own.empty() || !ReadsColumn(own, fields)) continue;
    result.import.columnFormats.push_back({c, own});
    result.textColumns[c] = false;
    notes.push_back("column " + std::to_string(c) + " holds times of day: " + ToUtf8(own));
  }
  std::sort(result.import.columnFormats.begin(), result.import.columnFormats.end(),
            [](const ColumnFormat& a, const ColumnFormat& b) { return a.column < b.column; });
  if (format) {
    // A date the format does not read is a gap, not a zero.
    std::vector<std::string> dates;
    for (const std::size_t c : result.dateColumns) {
      for (const Fields* f : data) {
        if (c < f->size() && Classify((*f)[c], best.Style()) == Kind::kDate)
          dates.emplace_back(Trim((*f)[c]));
      }
    }
    const std::size_t unread = Unread(*format, dates);
    if (unread > 0 && result.import.missing != MissingMode::kGap) {
      result.import.missing = MissingMode::kGap;
      notes.push_back("missing values as gaps: " + std::to_string(unread) +
                      " dates the format does not read");
    }
    if (std::any_of(dates.begin(), dates.end(), HasZoneOffset)) {
      const std::string zone =
          "times are read as the wall-clock time written: their zone offsets (Z, +02:00) are "
          "not applied";
      notes.push_back(zone);
      result.doubt += (result.doubt.empty() ? "" : "; ") + zone;
    }
    result.dataTimeFormat = *format;
    notes.push_back("date-time columns " + Join(result.dateColumns) + ": " + ToUtf8(*format));
    // The loader recognises date columns on the first data line by the date pattern.
    CRegex pattern(NarrowLowBytes(MakeDatePattern(*format)));
    const Fields& first = best.head[firstData];
    for (std::size_t c = 0; c < first.size(); ++c) {
      const bool isDate = std::find(result.dateColumns.begin(), result.dateColumns.end(), c) !=
                          result.dateColumns.end();
      const bool matches = pattern.Match(std::string(Trim(first[c])));
      if (isDate && !matches)
        notes.push_back("column " + std::to_string(c) +
                        " has no date on the first data line: it reads as numbers");
      if (!isDate && matches)
        notes.push_back("column " + std::to_string(c) +
                        " also looks like the format: it reads as dates");
    }
  } else {
    notes.push_back("no date-time column");
  }
  std::vector<std::string> names(kinds.size());
  if (header) {
    const Fields& line = best.head[tableStart];
    for (std::size_t c = 0; c < names.size() && c < line.size(); ++c) names[c] = line[c];
  }
  std::vector<std::vector<double>> numbers(kinds.size());
  for (const Fields* f : data) {
    for (std::size_t c = 0; c < f->size() && c < kinds.size(); ++c) {
      if (!IsNumeric(Classify((*f)[c], best.Style()))) continue;
      std::string text(Trim((*f)[c]));
      if (best.group != '\0')
        text.erase(std::remove(text.begin(), text.end(), best.group), text.end());
      if (best.decimalComma) std::replace(text.begin(), text.end(), ',', '.');
      numbers[c].push_back(ParseNumber(text.data(), text.data() + text.size()));
    }
  }
  ProposeDateTime(names, unitRows > 0, numbers, result);
  const auto twinOf = [&](std::size_t c) {
    const std::size_t date = result.dateColumns.front();
    std::size_t agree = 0;
    for (const Fields* f : data) {
      if (c >= f->size() || date >= f->size()) continue;
      if (!IsNumeric(Classify((*f)[c], best.Style()))) continue;
      const auto instant = ParseDateTime(std::string(Trim((*f)[date])), *format);
      if (!instant) continue;
      std::string text(Trim((*f)[c]));
      if (best.group != '\0')
        text.erase(std::remove(text.begin(), text.end(), best.group), text.end());
      if (best.decimalComma) std::replace(text.begin(), text.end(), ',', '.');
      const double day = ParseNumber(text.data(), text.data() + text.size());
      if (std::abs(day - ToOleDate(instant, 0)) > 1) return false;
      ++agree;
    }
    return agree > 0;
  };
  ProposeDayNumbers(names, unitRows > 0, numbers, format && !result.dateColumns.empty(), twinOf,
                    result);
  return result;
}

std::string DetectedFlags(const DetectedSettings& settings) {
  std::string flags;
  const auto add = [&](const std::string& flag) { flags += (flags.empty() ? "" : " ") + flag; };
  const ImportSettings defaults;
  const ImportSettings& s = settings.import;
  if (settings.separator != 44) add("--separator " + std::to_string(settings.separator));
  if (s.skipLines != defaults.skipLines) add("--skip-lines " + std::to_string(s.skipLines));
  if (s.header != defaults.header) add("--header " + std::string(HeaderName(s.header)));
  if (s.quote != defaults.quote) add("--quote " + std::string(QuoteName(s.quote)));
  if (s.decimalComma) add("--decimal-comma");
  if (s.missing != defaults.missing) add("--missing " + std::string(MissingName(s.missing)));
  if (s.lineEnd != defaults.lineEnd) add("--line-end " + std::string(LineEndName(s.lineEnd)));
  if (s.thousands != defaults.thousands)
    add("--thousands " + std::string(ThousandsName(s.thousands)));
  if (s.unitRows != defaults.unitRows) add("--unit-rows " + std::to_string(s.unitRows));
  const auto quoted = [](const std::string& text) {
    std::string out = "'";
    for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
  };
  if (!settings.dataTimeFormat.empty() && settings.dataTimeFormat != kDefaultDataTimeFormat)
    add("--date-format " + quoted(ToUtf8(settings.dataTimeFormat)));
  for (const ColumnFormat& own : s.columnFormats)
    add("--column-format " + quoted(std::to_string(own.column) + "=" + ToUtf8(own.format)));
  for (const DerivedColumn& derived : settings.derived)
    add("--derive " + quoted(ToUtf8(derived.name) + "=" + ToUtf8(derived.expression)));
  return flags;
}

}  // namespace vexaplot
