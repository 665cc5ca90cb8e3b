#include "DerivedExpression.h"

#include <muParser.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <system_error>
#include <thread>

#include "BlockProgram.h"
#include "Calendar.h"
#include "DateTime.h"
#include "MapInPages.h"
#include "TextConv.h"

namespace vexaplot {

namespace {

constexpr double kGap = std::numeric_limits<double>::quiet_NaN();
constexpr double kSecondsPerDay = 86400.0;
constexpr std::size_t kBlockRows = CBlockProgram::kBlockRows;

constexpr std::array<std::u16string_view, 20> kFunctions = {
    u"abs",   u"sqrt", u"exp",   u"ln",       u"log10", u"sin",    u"cos",
    u"tan",   u"asin", u"acos",  u"atan",     u"atan2", u"min",    u"max",
    u"floor", u"ceil", u"round", u"datetime", u"epoch", u"yearday"};

bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsNameChar(char16_t c) { return IsLetter(c) || IsDigit(c) || c == u'_'; }
bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

double Floor(double v) { return std::floor(v); }
double Ceil(double v) { return std::ceil(v); }
double Round(double v) { return std::round(v); }

// Date-times are OLE day numbers (days since 1899-12-30, the time of day as fraction).
//   datetime(date, time)           the day of date at the time of day of time (a column read
//                                  as a time of day lies on 1970-01-01)
//   datetime(y, m, d [, h [, mi [, s]]])   that instant; hour 24 is the next day's midnight
//   datetime(d)                    a day number as it is (a spreadsheet's date-time)
// A gap, a month outside 1-12 or a day outside its month gives a gap.
double DateTime(const double* a, int n) {
  if (n == 1) return a[0];
  if (n == 2) return std::floor(a[0]) + (a[1] - std::floor(a[1]));
  if (n < 3 || n > 6) return kGap;
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(a[i]) || std::abs(a[i]) > 1e7) return kGap;
  }
  const double year = std::floor(a[0]), month = std::floor(a[1]), day = std::floor(a[2]);
  if (month < 1 || month > 12 || day < 1 ||
      day > static_cast<double>(
                DaysInMonth(static_cast<std::int64_t>(year), static_cast<std::int64_t>(month))))
    return kGap;
  const std::int64_t days =
      DaysFromCivil(static_cast<std::int64_t>(year), static_cast<std::int64_t>(month),
                    static_cast<std::int64_t>(day));
  const double seconds = (n > 3 ? a[3] * 3600 : 0) + (n > 4 ? a[4] * 60 : 0) + (n > 5 ? a[5] : 0);
  return static_cast<double>(days) + kOleUnixEpoch + seconds / kSecondsPerDay;
}

// yearday(y, d [, h [, mi [, s]]]): the instant of day d of year y (1 the first of January);
// hour 24 is the next day's midnight. A gap or a day outside the year gives a gap.
double YearDay(const double* a, int n) {
  if (n < 2 || n > 5) return kGap;
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(a[i]) || std::abs(a[i]) > 1e7) return kGap;
  }
  const auto year = static_cast<std::int64_t>(std::floor(a[0]));
  const double day = std::floor(a[1]);
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (day < 1 || day > (leap ? 366 : 365)) return kGap;
  const double seconds = (n > 2 ? a[2] * 3600 : 0) + (n > 3 ? a[3] * 60 : 0) + (n > 4 ? a[4] : 0);
  return static_cast<double>(DaysFromCivil(year, 1, 1)) + (day - 1) + kOleUnixEpoch +
         seconds / kSecondsPerDay;
}

// epoch(s): the date-time of a count of seconds since 1970-01-01 00:00 UTC.
double Epoch(double seconds) { return seconds / kSecondsPerDay + kOleUnixEpoch; }

std::string At(std::size_t position) { return " at character " + std::to_string(position + 1); }

}  // namespace

// One expression handed to the expression library: its text there, the variables it reads and
// for every character of that text the character of the user's text it came from.
struct CDerivedExpression::Part {
  struct Var {
    bool window = false;
    std::size_t index = 0;  // of the column or the window
  };
  std::string text;
  std::vector<std::size_t> origin;
  std::vector<Var> vars;
  std::size_t begin = 0;  // of the user's text it came from
  std::size_t end = 0;
  std::ptrdiff_t loneColumn = -1;  // the column when the part is nothing but it
  // The part as operations on blocks of rows; none where the expression library evaluates it
  // row by row.
  std::optional<CBlockProgram> program;
};

struct CDerivedExpression::Window {
  enum class Kind { kAvg, kDeriv, kInteg } kind = Kind::kAvg;
  std::size_t first = 0;   // part of its first argument
  std::size_t second = 0;  // part of its second argument (unused for avg)
  std::size_t length = 1;  // of avg
  bool dateX = false;      // of deriv and integ: x holds date-times
};

namespace {

using Part = CDerivedExpression::Part;
using Window = CDerivedExpression::Window;

std::string VarName(const Part::Var& var) {
  return (var.window ? "_w" : "_c") + std::to_string(var.index);
}

// Makes a parser of part whose variables all point at values (one per variable, or arrays).
void SetUp(mu::Parser& parser, const Part& part, const std::vector<double*>& values) {
  parser.DefineFun("floor", Floor);
  parser.DefineFun("ceil", Ceil);
  parser.DefineFun("round", Round);
  parser.DefineFun("datetime", DateTime);
  parser.DefineFun("epoch", Epoch);
  parser.DefineFun("yearday", YearDay);
  for (std::size_t i = 0; i < part.vars.size(); ++i)
    parser.DefineVar(VarName(part.vars[i]), values[i]);
  parser.SetExpr(part.text);
}

// Turns the user's text into parts and windows.
class CCompiler {
 public:
  CCompiler(std::u16string_view text, const std::vector<std::u16string>& names,
            const std::vector<bool>& dates, std::vector<Part>& parts, std::vector<Window>& windows,
            std::set<std::size_t>& used)
      : m_text(text),
        m_names(names),
        m_dates(dates),
        m_parts(parts),
        m_windows(windows),
        m_used(used) {}

  // Compiles m_text[begin, end) into a new part and returns its index.
  std::size_t CompilePart(std::size_t begin, std::size_t end) {
    Part part;
    part.begin = begin;
    part.end = end;
    std::size_t i = begin;
    while (i < end) i = Token(part, i, end);
    part.program = Check(part);
    const std::string trimmed = Trim(part.text);
    if (part.vars.size() == 1 && !part.vars[0].window && trimmed == VarName(part.vars[0]))
      part.loneColumn = static_cast<std::ptrdiff_t>(part.vars[0].index);
    m_parts.push_back(std::move(part));
    return m_parts.size() - 1;
  }

 private:
  static std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
  }

  void Emit(Part& part, std::string_view text, std::size_t origin) {
    part.text += text;
    part.origin.insert(part.origin.end(), text.size(), origin);
  }

  void AddVar(Part& part, Part::Var var) {
    for (const Part::Var& v : part.vars) {
      if (v.window == var.window && v.index == var.index) return;
    }
    part.vars.push_back(var);
    if (!var.window) m_used.insert(var.index);
  }

  void EmitColumn(Part& part, std::size_t column, std::size_t origin) {
    AddVar(part, {false, column});
    Emit(part, VarName({false, column}), origin);
  }

  // Reads one token at i and returns where the next one starts.
  std::size_t Token(Part& part, std::size_t i, std::size_t end) {
    const char16_t c = m_text[i];
    if (IsSpace(c)) {
      Emit(part, " ", i);
      return i + 1;
    }
    if (c == u'[') return Bracketed(part, i, end);
    if (IsLetter(c) || c == u'_') return Name(part, i, end);
    if (IsDigit(c) || c == u'.') return Number(part, i, end);
    static constexpr std::array<std::u16string_view, 6> kPairs = {u"<=", u">=", u"==",
                                                                  u"!=", u"&&", u"||"};
    for (const std::u16string_view pair : kPairs) {
      if (m_text.substr(i, 2) == pair && i + 2 <= end) {
        Emit(part, ToUtf8(pair), i);
        return i + 2;
      }
    }
    if (std::u16string_view(u"+-*/^<>?:(),").find(c) != std::u16string_view::npos) {
      Emit(part, std::string(1, static_cast<char>(c)), i);
      return i + 1;
    }
    throw CExpressionError("unexpected \"" + ToUtf8(m_text.substr(i, 1)) + "\"" + At(i), i);
  }

  std::size_t Bracketed(Part& part, std::size_t i, std::size_t end) {
    const std::size_t close = m_text.find(u']', i + 1);
    if (close == std::u16string_view::npos || close >= end)
      throw CExpressionError("a [ without its ]" + At(i), i);
    const std::u16string_view name = m_text.substr(i + 1, close - i - 1);
    const auto found = std::find(m_names.begin(), m_names.end(), name);
    if (found == m_names.end())
      throw CExpressionError("no column named \"" + ToUtf8(name) + "\"" + At(i), i);
    EmitColumn(part, static_cast<std::size_t>(found - m_names.begin()), i);
    return close + 1;
  }

  std::size_t Number(Part& part, std::size_t i, std::size_t end) {
    std::size_t j = i;
    while (j < end && (IsDigit(m_text[j]) || m_text[j] == u'.')) ++j;
    if (j < end && (m_text[j] == u'e' || m_text[j] == u'E')) {
      std::size_t k = j + 1;
      if (k < end && (m_text[k] == u'+' || m_text[k] == u'-')) ++k;
      if (k < end && IsDigit(m_text[k])) {
        while (k < end && IsDigit(m_text[k])) ++k;
        j = k;
      }
    }
    Emit(part, ToUtf8(m_text.substr(i, j - i)), i);
    return j;
  }

  std::size_t Name(Part& part, std::size_t i, std::size_t end) {
    std::size_t j = i;
    while (j < end && IsNameChar(m_text[j])) ++j;
    const std::u16string_view name = m_text.substr(i, j - i);
    std::size_t k = j;
    while (k < end && IsSpace(m_text[k])) ++k;
    if (k < end && m_text[k] == u'(') {
      if (name == u"avg" || name == u"deriv" || name == u"integ")
        return WindowCall(part, name, i, k, end);
      if (std::find(kFunctions.begin(), kFunctions.end(), name) == kFunctions.end())
        throw CExpressionError("no function named \"" + ToUtf8(name) + "\"" + At(i), i);
      Emit(part, ToUtf8(name), i);
      return j;
    }
    if (name == u"and" || name == u"or") {
      Emit(part, name == u"and" ? " && " : " || ", i);
      return j;
    }
    const auto found = std::find(m_names.begin(), m_names.end(), name);
    if (found != m_names.end()) {
      EmitColumn(part, static_cast<std::size_t>(found - m_names.begin()), i);
      return j;
    }
    if (name.size() > 1 && name[0] == u'c' && std::all_of(name.begin() + 1, name.end(), IsDigit) &&
        name.size() < 12) {
      std::size_t index = 0;
      for (std::size_t d = 1; d < name.size(); ++d) index = index * 10 + (name[d] - u'0');
      if (index < m_names.size()) {
        EmitColumn(part, index, i);
        return j;
      }
      throw CExpressionError("no column " + ToUtf8(name) + " (the columns are c0 to c" +
                                 std::to_string(m_names.size() - 1) + ")" + At(i),
                             i);
    }
    throw CExpressionError("no column named \"" + ToUtf8(name) + "\"" + At(i), i);
  }

  // The arguments of a call whose "(" is at open: their spans, up to the matching ")".
  std::vector<std::pair<std::size_t, std::size_t>> Arguments(std::size_t open, std::size_t end,
                                                             std::size_t& close) {
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    int depth = 0;
    std::size_t from = open + 1;
    for (std::size_t k = open; k < end; ++k) {
      const char16_t c = m_text[k];
      if (c == u'[') {
        k = m_text.find(u']', k);
        if (k == std::u16string_view::npos || k >= end)
          throw CExpressionError("a [ without its ]" + At(from), from);
      } else if (c == u'(') {
        ++depth;
      } else if (c == u')' && --depth == 0) {
        spans.emplace_back(from, k);
        close = k;
        return spans;
      } else if (c == u',' && depth == 1) {
        spans.emplace_back(from, k);
        from = k + 1;
      }
    }
    throw CExpressionError("a ( without its )" + At(open), open);
  }

  std::size_t WindowCall(Part& part, std::u16string_view name, std::size_t at, std::size_t open,
                         std::size_t end) {
    std::size_t close = 0;
    const auto spans = Arguments(open, end, close);
    if (spans.size() != 2) {
      throw CExpressionError(
          ToUtf8(name) + " takes two arguments, not " + std::to_string(spans.size()) + At(at), at);
    }
    Window window;
    window.first = CompilePart(spans[0].first, spans[0].second);
    window.second = CompilePart(spans[1].first, spans[1].second);
    if (name == u"avg") {
      window.kind = Window::Kind::kAvg;
      window.length = Length(m_parts[window.second]);
    } else {
      window.kind = name == u"deriv" ? Window::Kind::kDeriv : Window::Kind::kInteg;
      const std::ptrdiff_t x = m_parts[window.second].loneColumn;
      const bool date = x >= 0 && static_cast<std::size_t>(x) < m_dates.size() &&
                        m_dates[static_cast<std::size_t>(x)];
      window.dateX = date;
    }
    m_windows.push_back(window);
    const Part::Var var{true, m_windows.size() - 1};
    AddVar(part, var);
    Emit(part, VarName(var), at);
    return close + 1;
  }

  // The length of avg: a constant whole number from 1.
  std::size_t Length(const Part& part) {
    double value = kGap;
    if (part.vars.empty()) {
      mu::Parser parser;
      SetUp(parser, part, {});
      value = parser.Eval();
    }
    if (!(value >= 1 && value <= 1e15 && value == std::floor(value))) {
      throw CExpressionError(
          "the length of avg must be a constant whole number from 1" + At(part.begin), part.begin);
    }
    return static_cast<std::size_t>(value);
  }

  // Lets the expression library parse part; its faults are told at the user's character.
  // Returns the part's program where its compiled form translates into one.
  std::optional<CBlockProgram> Check(const Part& part) {
    std::vector<double> ones(part.vars.size(), 1.0);
    std::vector<double*> values;
    for (double& one : ones) values.push_back(&one);
    try {
      mu::Parser parser;
      SetUp(parser, part, values);
      parser.Eval();
      if (parser.GetNumResults() > 1) {
        std::size_t comma = 0;
        for (int depth = 0; comma < part.text.size(); ++comma) {
          const char c = part.text[comma];
          depth += c == '(' ? 1 : c == ')' ? -1 : 0;
          if (c == ',' && depth == 0) break;
        }
        const std::size_t where = comma < part.origin.size() ? part.origin[comma] : part.begin;
        throw CExpressionError("a \",\" outside a function's arguments" + At(where), where);
      }
      return CBlockProgram::FromByteCode(parser.GetByteCode(), ones.data(), ones.size());
    } catch (const mu::Parser::exception_type& e) {
      const int pos = e.GetPos();
      std::size_t where = part.end;
      if (pos >= 0 && static_cast<std::size_t>(pos) < part.origin.size())
        where = part.origin[static_cast<std::size_t>(pos)];
      std::string message = e.GetMsg();
      if (const auto cut = message.find(" at position"); cut != std::string::npos)
        message.resize(cut);
      if (Trim(part.text).empty()) message = "an empty expression";
      throw CExpressionError(message + At(where), where);
    }
  }

  std::u16string_view m_text;
  const std::vector<std::u16string>& m_names;
  const std::vector<bool>& m_dates;
  std::vector<Part>& m_parts;
  std::vector<Window>& m_windows;
  std::set<std::size_t>& m_used;
};

// Maps in the pages of a new column on a thread of its own while the values are computed: the
// system clears every page that it maps in, which for a column of millions of rows (where it is
// virtualised more so) takes about as long as computing a simple expression over it. Best effort:
// without that thread the pages come in as they are written.
class CPagesAhead {
 public:
  CPagesAhead(double* begin, double* end) {
    if (end - begin < kFromValues) return;
    try {
      m_thread = std::thread([this, begin, end] {
        for (double* p = begin; p < end && !m_stop.load(std::memory_order_relaxed);
             p += std::min(kChunkValues, end - p))
          MapInPages(p, p + std::min(kChunkValues, end - p));
      });
    } catch (const std::system_error&) {
    }
  }
  CPagesAhead(const CPagesAhead&) = delete;
  CPagesAhead& operator=(const CPagesAhead&) = delete;
  ~CPagesAhead() {
    m_stop.store(true, std::memory_order_relaxed);
    if (m_thread.joinable()) m_thread.join();
  }

 private:
  static constexpr std::ptrdiff_t kFromValues = std::ptrdiff_t{1} << 21;   // 16 MiB
  static constexpr std::ptrdiff_t kChunkValues = std::ptrdiff_t{1} << 19;  // 4 MiB
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

// The values of a part, block by block: its variables' rows put through its program (or, without
// one, through the expression library row by row), a gap wherever a variable it reads has one. A
// part that is a variable alone hands out that variable's rows as they are.
class CPartRows {
 public:
  CPartRows(const Part& part, std::vector<const double*> sources) : m_sources(std::move(sources)) {
    const std::ptrdiff_t lone = part.program ? part.program->LoneVariable() : -1;
    if (lone >= 0) {
      m_lone = m_sources[static_cast<std::size_t>(lone)];
      return;
    }
    if (part.program) {
      m_program.emplace(*part.program, m_sources);
      m_masked = !part.program->CarriesGaps(m_sources.size());
    } else {
      m_values.assign(m_sources.size(), 0.0);
      std::vector<double*> pointers;
      for (double& value : m_values) pointers.push_back(&value);
      m_parser = std::make_unique<mu::Parser>();
      SetUp(*m_parser, part, pointers);
    }
    m_block.resize(kBlockRows);
  }

  // The rows of the variable that is the whole part, or nullptr.
  const double* Lone() const { return m_lone; }

  // The values of rows [from, from + count), count <= kBlockRows; valid until the next call.
  const double* Block(std::size_t from, std::size_t count) {
    if (m_lone) return m_lone + from;
    Evaluate(from, count, m_block.data());
    return m_block.data();
  }

  // Writes the values of rows [from, from + count) to out[0 .. count), count <= kBlockRows.
  void Compute(std::size_t from, std::size_t count, double* out) {
    if (m_lone) {
      std::copy_n(m_lone + from, count, out);
    } else {
      Evaluate(from, count, out);
    }
  }

  // Writes the values of rows [from, end) to the same rows of out.
  void Fill(std::size_t from, std::size_t end, double* out) {
    for (; from < end; from += kBlockRows)
      Compute(from, std::min(kBlockRows, end - from), out + from);
  }

 private:
  void Evaluate(std::size_t from, std::size_t count, double* out) {
    if (m_program) {
      m_program->Run(from, count, out);
    } else {
      for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t v = 0; v < m_sources.size(); ++v) m_values[v] = m_sources[v][from + i];
        out[i] = m_parser->Eval();
      }
    }
    if (!m_masked) return;
    for (const double* source : m_sources) {
      const double* const values = source + from;
      for (std::size_t i = 0; i < count; ++i) {
        if (std::isnan(values[i])) out[i] = kGap;
      }
    }
  }

  std::vector<const double*> m_sources;
  const double* m_lone = nullptr;
  std::optional<CBlockRunner> m_program;
  bool m_masked = true;                  // the gaps of the variables are put in after the program
  std::unique_ptr<mu::Parser> m_parser;  // without a program
  std::vector<double> m_values;          // the parser's variables
  std::vector<double> m_block;
};

// Windows up to this length are summed afresh for every row: a few additions, done for many rows
// side by side, cost less than a running sum, whose every row waits on the one before. Longer
// windows keep a running sum (in extended precision, so that it does not drift).
constexpr std::size_t kShortWindow = 32;
// Rows at a time in the loops over a block: a count known to the compiler, which turns them into
// vector code.
constexpr std::size_t kLane = 8;

// The mean of avg over the rows fed so far, block after block.
class CAverage {
 public:
  CAverage(std::size_t length, std::size_t rows) : m_length(length) {
    if (length <= kShortWindow) {
      m_window.assign(length - 1 + kBlockRows, kGap);  // the rows before the first count as gaps
    } else if (length <= rows) {
      m_ring.resize(length);
    }
  }

  // Takes the values of a block and writes their means to out[0 .. count).
  void Add(const double* e, std::size_t count, double* out) {
    if (m_length <= kShortWindow) {
      std::copy_n(e, count, m_window.data() + m_length - 1);
      AddShort(count, out);
    } else {
      AddLong(e, count, out);
    }
  }

 private:
  // m_window holds the last length - 1 values before the block, then the block: the window of
  // row i of the block is m_window[i .. i + length), summed from its oldest value on.
  void AddShort(std::size_t count, double* out) {
    const std::size_t history = m_length - 1;
    double* const window = m_window.data();
    std::size_t i = 0;
    for (; i + kLane <= count; i += kLane) ShortLanes(window + i, out + i);
    ShortWithGaps(window + i, count - i, out + i);
    std::copy(window + count, window + count + history, window);
  }

  // The means of kLane rows side by side, as if there were no gaps; a gap in a window makes its
  // sum a gap, and those rows are summed again without their gaps.
  void ShortLanes(const double* window, double* out) const {
    double sums[kLane] = {};
    for (std::size_t k = 0; k < m_length; ++k) {
#pragma GCC unroll 8
      for (std::size_t j = 0; j < kLane; ++j) sums[j] += window[k + j];
    }
    bool gaps = false;
#pragma GCC unroll 8
    for (std::size_t j = 0; j < kLane; ++j) gaps |= sums[j] != sums[j];
    if (gaps) {
      ShortWithGaps(window, kLane, out);
      return;
    }
    const auto length = static_cast<double>(m_length);
    for (std::size_t j = 0; j < kLane; ++j) out[j] = sums[j] / length;
  }

  void ShortWithGaps(const double* window, std::size_t count, double* out) const {
    for (std::size_t i = 0; i < count; ++i) {
      double sum = 0, values = 0;
      for (std::size_t k = i; k < i + m_length; ++k) {
        if (!std::isnan(window[k])) {
          sum += window[k];
          values += 1;
        }
      }
      out[i] = values > 0 ? sum / values : kGap;
    }
  }

  // A running sum; the values that leave the window are kept in a ring as long as it.
  void AddLong(const double* e, std::size_t count, double* out) {
    long double sum = m_sum;
    std::size_t values = m_count;
    for (std::size_t i = 0; i < count; ++i) {
      const double value = e[i];
      if (!std::isnan(value)) {
        sum += value;
        ++values;
      }
      if (m_seen >= m_length) {
        const double leaving = m_ring[m_next];
        if (!std::isnan(leaving)) {
          sum -= leaving;
          --values;
        }
      }
      if (!m_ring.empty()) {
        m_ring[m_next] = value;
        if (++m_next == m_ring.size()) m_next = 0;
      }
      ++m_seen;
      out[i] = values > 0 ? static_cast<double>(sum / static_cast<long double>(values)) : kGap;
    }
    m_sum = sum;
    m_count = values;
  }

  std::size_t m_length;
  std::vector<double> m_window;  // of a short window
  std::vector<double> m_ring;    // of a long window
  std::size_t m_next = 0;        // in the ring: the value that leaves next
  std::size_t m_seen = 0;
  long double m_sum = 0;
  std::size_t m_count = 0;
};

// The step from x a to x b; between date-times in seconds, to the microsecond, since a day
// number holds a time of day only to some millionths of a second.
double Step(double a, double b, bool dateX) {
  return dateX ? std::round((b - a) * kSecondsPerDay * 1e6) / 1e6 : b - a;
}

// The running trapezoid integral, block after block.
class CIntegral {
 public:
  explicit CIntegral(bool dateX) : m_dateX(dateX) {}

  void Add(const double* y, const double* x, std::size_t count, double* out) {
    for (std::size_t i = 0; i < count; ++i) {
      if (std::isnan(y[i]) || std::isnan(x[i])) {
        out[i] = kGap;
        continue;
      }
      if (m_started) m_sum += (y[i] + m_y) / 2 * Step(m_x, x[i], m_dateX);
      out[i] = m_sum;
      m_y = y[i];
      m_x = x[i];
      m_started = true;
    }
  }

 private:
  bool m_dateX;
  bool m_started = false;  // a row with both values was seen; m_y and m_x are the last one's
  double m_sum = 0;
  double m_y = 0;
  double m_x = 0;
};

template <bool kDateX>
void Derivative(const double* y, const double* x, std::size_t rows, std::size_t first,
                double* out) {
  const auto at = [y, x](std::size_t r, std::size_t lo, std::size_t hi) {
    const double dx = Step(x[lo], x[hi], kDateX);
    const bool gap = std::isnan(y[r]) || std::isnan(x[r]) || !(hi > lo && dx != 0);
    return gap ? kGap : (y[hi] - y[lo]) / dx;
  };
  if (first >= rows) return;
  const std::size_t last = rows - 1;
  out[first] = at(first, first, std::min(first + 1, last));
  for (std::size_t r = first + 1; r < last; ++r) out[r] = at(r, r - 1, r + 1);
  if (last > first) out[last] = at(last, last - 1, last);
}

// The rows of a part as one array: its variable's column when it is one alone, else its values
// put in storage.
const double* WholeRows(CPartRows& part, XyColumn& storage, std::size_t rows, std::size_t first) {
  if (part.Lone()) return part.Lone();
  storage.resize(rows);
  part.Fill(first, rows, storage.data());
  return storage.data();
}

// The rows of every variable of a part.
using Sources = std::function<std::vector<const double*>(const Part&)>;

// Writes rows [first, rows) of a window's values to the same rows of out.
void EvaluateWindow(const Window& window, const std::vector<Part>& parts, const Sources& sources,
                    std::size_t rows, std::size_t first, double* out) {
  const Part& firstPart = parts[window.first];
  const Part& secondPart = parts[window.second];
  CPartRows y(firstPart, sources(firstPart));
  if (window.kind == Window::Kind::kAvg) {
    CAverage mean(window.length, rows - first);
    for (std::size_t from = first; from < rows; from += kBlockRows) {
      const std::size_t count = std::min(kBlockRows, rows - from);
      mean.Add(y.Block(from, count), count, out + from);
    }
    return;
  }
  CPartRows x(secondPart, sources(secondPart));
  if (window.kind == Window::Kind::kInteg) {
    CIntegral integral(window.dateX);
    for (std::size_t from = first; from < rows; from += kBlockRows) {
      const std::size_t count = std::min(kBlockRows, rows - from);
      const double* const yBlock = y.Block(from, count);
      integral.Add(yBlock, x.Block(from, count), count, out + from);
    }
    return;
  }
  XyColumn yStorage, xStorage;
  const double* const yRows = WholeRows(y, yStorage, rows, first);
  const double* const xRows = WholeRows(x, xStorage, rows, first);
  if (window.dateX) {
    Derivative<true>(yRows, xRows, rows, first, out);
  } else {
    Derivative<false>(yRows, xRows, rows, first, out);
  }
}

}  // namespace

CDerivedExpression::CDerivedExpression(std::u16string_view text,
                                       const std::vector<std::u16string>& names,
                                       const std::vector<bool>& dates) {
  std::set<std::size_t> used;
  CCompiler(text, names, dates, m_parts, m_windows, used).CompilePart(0, text.size());
  m_used.assign(used.begin(), used.end());
}

CDerivedExpression::~CDerivedExpression() = default;
CDerivedExpression::CDerivedExpression(CDerivedExpression&&) noexcept = default;
CDerivedExpression& CDerivedExpression::operator=(CDerivedExpression&&) noexcept = default;

XyColumn CDerivedExpression::Evaluate(const std::vector<const XyColumn*>& columns, std::size_t rows,
                                      std::size_t firstRow) const {
  firstRow = std::min(firstRow, rows);
  XyColumn result(rows);  // every row is written below
  const CPagesAhead pages(result.data(), result.data() + rows);
  std::fill_n(result.data(), firstRow, 0.0);
  std::vector<const double*> windows(m_windows.size(), nullptr);
  const auto sources = [&](const Part& part) {
    std::vector<const double*> pointers;
    for (const Part::Var& var : part.vars)
      pointers.push_back(var.window ? windows[var.index] : columns[var.index]->data());
    return pointers;
  };
  // An expression that is a window alone takes that window's values as they are made.
  const Part& whole = m_parts.back();
  const std::ptrdiff_t lone = whole.program ? whole.program->LoneVariable() : -1;
  const bool windowAlone = lone >= 0 && whole.vars[static_cast<std::size_t>(lone)].window;
  std::vector<XyColumn> owned(m_windows.size());
  for (std::size_t w = 0; w < m_windows.size(); ++w) {
    double* out = result.data();
    if (!windowAlone || w != whole.vars[static_cast<std::size_t>(lone)].index) {
      owned[w].resize(rows);
      std::fill_n(owned[w].data(), firstRow, 0.0);
      out = owned[w].data();
    }
    EvaluateWindow(m_windows[w], m_parts, sources, rows, firstRow, out);
    windows[w] = out;
  }
  if (!windowAlone) CPartRows(whole, sources(whole)).Fill(firstRow, rows, result.data());
  return result;
}

XyColumn EvaluateDerived(std::u16string_view expression, const ColumnSet& columns,
                         const std::vector<std::u16string>& names, const std::vector<bool>& dates,
                         std::size_t firstRow) {
  const CDerivedExpression parsed(expression, names, dates);
  std::size_t rows = 0;
  std::vector<const XyColumn*> pointers;
  for (const XyColumn& column : columns) {
    rows = pointers.empty() ? column.size() : std::min(rows, column.size());
    pointers.push_back(&column);
  }
  return parsed.Evaluate(pointers, rows, firstRow);
}

}  // namespace vexaplot

namespace vexaplot {

bool IsDateTimeExpression(std::u16string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  std::size_t i = 0;
  for (const std::u16string_view name :
       {std::u16string_view(u"datetime"), std::u16string_view(u"epoch"),
        std::u16string_view(u"yearday")}) {
    if (text.substr(0, name.size()) == name) i = name.size();
  }
  if (i == 0) return false;
  while (i < text.size() && IsSpace(text[i])) ++i;
  if (i == text.size() || text[i] != u'(') return false;
  int depth = 0;
  for (; i < text.size(); ++i) {
    if (text[i] == u'[') {
      i = text.find(u']', i);
      if (i == std::u16string_view::npos) return false;
    } else if (text[i] == u'(') {
      ++depth;
    } else if (text[i] == u')' && --depth == 0) {
      return i + 1 == text.size();
    }
  }
  return false;
}

}  // namespace vexaplot
