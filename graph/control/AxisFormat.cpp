/*
 * Parses axis format strings and turns them into QCustomPlot tickers and tick labels, with date
 * values as OLE day numbers split by SplitOleDate. CAxisFormat::Parse sorts a string into a
 * date-time pattern of field tokens, the automatic date format, or a number pattern of '#', '0',
 * ',', '.' and 'e'; Label then writes one value by that kind. MakeTicker wraps the parsed format
 * in a log, date or number ticker. The date ticker chooses its step and ticks through DateTicks in
 * getTickStep and hands those stored ticks back from createTickVector, so the two must run in that
 * order. Automatic dates get two-line labels from DateTickLabels.
 */
#include "AxisFormat.h"

#include <qcustomplot.h>

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>

#include "Calendar.h"
#include "DateTime.h"
#include "Regex.h"
#include "TextConv.h"

namespace vexaplot {
namespace {

constexpr int64_t kMsPerDay = 86400000;
constexpr int kMaxTicks = 2000;

// Smallest count of decimals that writes step exactly (up to 15).
int DecimalsForStep(double step) {
  step = std::fabs(step);
  // Zero, NaN and infinite steps take 6 decimals.
  if (!(step > 0) || !std::isfinite(step)) return 6;
  // For 0.25, the scaled values 0.25 and 2.5 are not whole but 25 is, so 2 decimals. The relative
  // tolerance absorbs binary error such as 0.1 × 10.
  for (int d = 0; d < 15; ++d) {
    const double scaled = step * std::pow(10.0, d);
    if (std::fabs(scaled - std::round(scaled)) < 1e-6 * scaled) return d;
  }
  return 15;
}

// Removes trailing zeros of the fraction in [begin, end) down to keep decimals.
QString TrimFraction(QString text, int keep) {
  // Works on text as QString::number writes it, where the fraction runs from the point to an 'e'
  // or the end. For "1.2500e+03" with keep 1, the zeros at indices 5 and 4 go, leaving "1.25e+03".
  const int point = static_cast<int>(text.indexOf(QLatin1Char('.')));
  if (point < 0) return text;
  int exp = static_cast<int>(text.indexOf(QLatin1Char('e')));
  if (exp < 0) exp = static_cast<int>(text.size());
  int last = exp - 1;
  while (last > point + keep && text[last] == QLatin1Char('0')) --last;
  // With keep 0, "3.00" becomes "3", not "3.".
  if (last == point) --last;  // no decimals left: drop the point too
  return text.left(last + 1) + text.mid(exp);
}

QString Pad(int64_t value, int width) {
  // Numbers longer than width are left whole.
  return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

QString DateLabel(const std::vector<CAxisFormat::Token>& tokens, double value) {
  const OleDateParts p = SplitOleDate(value);
  QString out;
  using F = CAxisFormat::Field;
  for (const auto& t : tokens) {
    switch (t.field) {
      case F::Literal:
        out += t.text;
        break;
      case F::Year4:
        out += Pad(p.year, 4);
        break;
      case F::Year2:
        // Kept in 0..99 for negative years too: -5 gives 95.
        out += Pad(((p.year % 100) + 100) % 100, 2);
        break;
      case F::Month:
        out += Pad(p.month, 2);
        break;
      case F::Day:
        out += Pad(p.day, 2);
        break;
      case F::Hour:
        out += Pad(p.hour, 2);
        break;
      case F::Minute:
        out += Pad(p.minute, 2);
        break;
      case F::Second:
        out += Pad(p.second, 2);
        break;
      case F::Millisecond:
        out += Pad(p.millisecond, 3);
        break;
    }
  }
  return out;
}

constexpr std::array<const char*, 12> kMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

QString DayAndMonth(const OleDateParts& p) {
  return QString::number(p.day) + QLatin1Char(' ') +
         QLatin1String(kMonthNames[static_cast<std::size_t>(p.month - 1)]);
}

QString FullDate(const OleDateParts& p) {
  return DayAndMonth(p) + QLatin1Char(' ') + QString::number(p.year);
}

QString TimeOfDay(const OleDateParts& p, bool seconds, int decimals) {
  QString text = Pad(p.hour, 2) + QLatin1Char(':') + Pad(p.minute, 2);
  if (!seconds) return text;
  text += QLatin1Char(':') + Pad(p.second, 2);
  // Milliseconds are cut, not rounded: 987 ms with 1 decimal reads .9.
  if (decimals > 0) text += QLatin1Char('.') + Pad(p.millisecond, 3).left(decimals);
  return text;
}

// How the ticks of an automatic date axis are written, by their distance.
enum class DateStyle { Years, Months, Days, Minutes, Seconds, Fractions };

DateStyle StyleForStep(double step) {
  const double ms = step * static_cast<double>(kMsPerDay);
  if (step >= 365) return DateStyle::Years;  // DateTicks' years are 12 months of 30.44 days
  // Every month step of DateTicks (30.44 days or more) reads as months.
  if (step >= 28) return DateStyle::Months;
  // Each bound is 0.5 ms short of its step. A step that DateTicks divided by a day's milliseconds
  // and this line multiplies back still lands in its class despite rounding.
  if (ms >= 86400000 - 0.5) return DateStyle::Days;
  if (ms >= 60000 - 0.5) return DateStyle::Minutes;
  if (ms >= 1000 - 0.5) return DateStyle::Seconds;
  return DateStyle::Fractions;
}

struct FieldName {
  const char* text;
  CAxisFormat::Field field;
};
// Order matters where one name starts another: yyyy is tried before yy.
constexpr std::array<FieldName, 8> kFields{{{"yyyy", CAxisFormat::Field::Year4},
                                            {"zzz", CAxisFormat::Field::Millisecond},
                                            {"yy", CAxisFormat::Field::Year2},
                                            {"mm", CAxisFormat::Field::Month},
                                            {"dd", CAxisFormat::Field::Day},
                                            {"hh", CAxisFormat::Field::Hour},
                                            {"nn", CAxisFormat::Field::Minute},
                                            {"ss", CAxisFormat::Field::Second}}};

// Fields are recognised by the low byte of each character, as the date-time test reads the
// format, so that every format that test calls a date is drawn as one.
std::vector<CAxisFormat::Token> Tokenize(const QString& text) {
  std::vector<CAxisFormat::Token> tokens;
  const std::string low = NarrowLowBytes(text.toStdU16String());
  const std::string_view bytes(low);
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  // Fields are taken greedily, and the characters between them join one literal: "dd.mm hh:nn"
  // gives Day, ".", Month, " ", Hour, ":", Minute.
  while (i < n) {
    bool matched = false;
    for (const auto& f : kFields) {
      const std::string_view name(f.text);
      if (bytes.substr(i).starts_with(name)) {
        tokens.push_back({f.field, {}});
        i += name.size();
        matched = true;
        break;
      }
    }
    if (matched) continue;
    if (tokens.empty() || tokens.back().field != CAxisFormat::Field::Literal) {
      tokens.push_back({CAxisFormat::Field::Literal, {}});
    }
    // The literal keeps text's own character, not its low byte. bytes has one entry per character,
    // so i indexes both.
    tokens.back().text += text[static_cast<qsizetype>(i++)];
  }
  return tokens;
}

class CNumberTicker : public QCPAxisTicker {
 public:
  explicit CNumberTicker(CAxisFormat format) : m_format(std::move(format)) {}

 protected:
  QVector<double> createTickVector(double tickStep, const QCPRange& range) override {
    // QCPAxisTicker::generate creates the ticks before their labels, so getTickLabel sees this
    // pass's step and chooses its decimals by it.
    m_step = tickStep;
    return QCPAxisTicker::createTickVector(tickStep, range);
  }
  QString getTickLabel(double tick, const QLocale&, QChar, int) override {
    return m_format.Label(tick, m_step);
  }

 private:
  CAxisFormat m_format;
  double m_step = 0;
};

class CLogTicker : public QCPAxisTickerLog {
 public:
  explicit CLogTicker(CAxisFormat format) : m_format(std::move(format)) {}

 protected:
  QString getTickLabel(double tick, const QLocale&, QChar, int) override {
    // With step 0, automatic decimals write 10 significant digits, or scientific with up to 6
    // decimals outside 1e-4 to 1e7.
    return m_format.Label(tick, 0);
  }

 private:
  CAxisFormat m_format;
};

class CDateTicker : public QCPAxisTicker {
 public:
  CDateTicker(CAxisFormat format, const QCPAxis* axis)
      : m_format(std::move(format)), m_axis(axis) {}

 protected:
  double getTickStep(const QCPRange& range) override {
    // Returns the step of the ticks it stores in m_ticks, which createTickVector later returns
    // whatever range it is given.
    if (m_format.AutomaticDate()) return AutomaticTickStep(range);
    double step = 0;
    // At least one label on the axis, even where it takes more ticks than fit.
    for (int count = FittingTickCount(range); count <= std::max(tickCount(), 1); ++count) {
      m_ticks = DateTicks(range.lower, range.upper, count, &step);
      if (std::any_of(m_ticks.begin(), m_ticks.end(),
                      [&range](double t) { return range.contains(t); })) {
        break;
      }
    }
    return step;
  }
  // Date labels are long: no more ticks than labels fit on the axis side by side (above each
  // other on a vertical axis) with a gap of two characters, so that they never overlap.
  int FittingTickCount(const QCPRange& range) const {
    // Without a laid-out axis, the ticker's own tickCount stands.
    if (!m_axis || !m_axis->axisRect()) return tickCount();
    const QFontMetricsF metrics(m_axis->tickLabelFont());
    const bool horizontal = m_axis->orientation() == Qt::Horizontal;
    double label = metrics.height();
    if (horizontal) {
      // On a horizontal axis, the labels at both ends and the middle stand for all; on a vertical
      // one a label is one line high.
      for (const double v : {range.lower, range.center(), range.upper}) {
        label = std::max(label, metrics.horizontalAdvance(m_format.Label(v, 0)));
      }
    }
    label += 2 * metrics.averageCharWidth();
    // The plot area as the layout running now makes it: the drawing's size (already the new
    // one after a resize) less the margins the axes took the last time.
    const QRect viewport = m_axis->parentPlot()->viewport();
    const QMargins margins = m_axis->axisRect()->margins();
    const double length = horizontal ? viewport.width() - margins.left() - margins.right()
                                     : viewport.height() - margins.top() - margins.bottom();
    // An 800-pixel axis with 100-pixel labels allows 8 ticks, then clamped between 1 and
    // tickCount.
    return std::clamp(static_cast<int>(length / label), 1, tickCount());
  }
  // The most ticks whose labels, written for their step, stand apart by two characters at
  // least (the widest of a label's lines side by side, its lines above each other), with at
  // least one label on the axis.
  double AutomaticTickStep(const QCPRange& range) {
    const double length = AxisLength();
    int most = tickCount();
    // A long axis may take one tick per 60 pixels beyond tickCount: 1200 pixels allow 20.
    if (length > 0) most = std::max(most, static_cast<int>(length / 60));
    const QFontMetricsF metrics(m_axis ? m_axis->tickLabelFont() : QFont());
    const bool horizontal = !m_axis || m_axis->orientation() == Qt::Horizontal;
    const double gap = 2 * metrics.averageCharWidth();
    double chosen = 0;
    std::vector<double> chosenTicks;
    // Counts go down from the most, and the first with a tick inside and labels apart wins.
    // Otherwise the smallest count that showed a tick is kept.
    for (int count = std::max(most, 1); count >= 1; --count) {
      double step = 0;
      std::vector<double> ticks = DateTicks(range.lower, range.upper, count, &step);
      std::vector<double> shown;
      for (const double t : ticks) {
        if (range.contains(t)) shown.push_back(t);
      }
      if (shown.empty()) continue;
      chosen = step;
      chosenTicks = std::move(ticks);
      // With no known length, the densest count that shows a tick is taken without measuring
      // labels.
      if (length <= 0) break;
      const std::vector<QString> labels = DateTickLabels(shown, step);
      // The range is in days, so the length over its size is pixels per day.
      if (LabelsApart(shown, labels, length / range.size(), metrics, gap, horizontal)) break;
    }
    m_ticks = std::move(chosenTicks);
    m_step = chosen;
    return chosen;
  }
  // True when labels at ticks (perDay pixels a day) keep gap pixels apart: on a horizontal
  // axis line by line, the first lines of neighbours and the second lines (dates, years) of
  // the labels that have one; on a vertical axis as whole labels of one or two lines.
  static bool LabelsApart(const std::vector<double>& ticks, const std::vector<QString>& labels,
                          double perDay, const QFontMetricsF& metrics, double gap,
                          bool horizontal) {
    for (const int row : {0, 1}) {
      double previousAt = 0;
      double previousSize = -1;
      for (std::size_t i = 0; i < labels.size(); ++i) {
        const QStringList lines = labels[i].split(QLatin1Char('\n'));
        double size = metrics.height() * static_cast<double>(lines.size());
        if (horizontal) {
          // A label without a second line is skipped on row 1, so the dates on either side of it
          // are compared with each other.
          if (lines.size() <= row) continue;
          size = metrics.horizontalAdvance(lines[row]);
        }
        if (previousSize >= 0 &&
            (previousSize + size) / 2 + gap > (ticks[i] - previousAt) * perDay) {
          return false;
        }
        previousAt = ticks[i];
        previousSize = size;
      }
      if (!horizontal) break;
    }
    return true;
  }
  // The length of the axis in pixels as the layout running now makes it; 0 when unknown.
  double AxisLength() const {
    if (!m_axis || !m_axis->axisRect()) return 0;
    const QRect viewport = m_axis->parentPlot()->viewport();
    const QMargins margins = m_axis->axisRect()->margins();
    return m_axis->orientation() == Qt::Horizontal
               ? viewport.width() - margins.left() - margins.right()
               : viewport.height() - margins.top() - margins.bottom();
  }
  QVector<QString> createLabelVector(const QVector<double>& ticks, const QLocale& locale,
                                     QChar formatChar, int precision) override {
    if (!m_format.AutomaticDate()) {
      // Fixed date formats go through the base class, which asks getTickLabel for each tick.
      return QCPAxisTicker::createLabelVector(ticks, locale, formatChar, precision);
    }
    const std::vector<QString> labels =
        DateTickLabels(std::vector<double>(ticks.begin(), ticks.end()), m_step);
    return QVector<QString>(labels.begin(), labels.end());
  }
  int getSubTickCount(double) override { return 0; }
  QVector<double> createTickVector(double, const QCPRange&) override {
    return QVector<double>(m_ticks.begin(), m_ticks.end());
  }
  QString getTickLabel(double tick, const QLocale&, QChar, int) override {
    return m_format.Label(tick, 0);
  }

 private:
  CAxisFormat m_format;
  const QCPAxis* m_axis;
  std::vector<double> m_ticks;
  double m_step = 0;
};

}  // namespace

bool IsAutoDateTimeFormat(const QString& format) {
  return format == QLatin1String(kAutoDateTimeFormat);
}

std::vector<QString> DateTickLabels(const std::vector<double>& ticks, double step) {
  const DateStyle style = StyleForStep(step);
  const double ms = step * static_cast<double>(kMsPerDay);
  // Fraction decimals by step: 100 ms or more gives 1, 10 ms or more gives 2, else 3. A 20 ms step
  // writes 2.
  const int decimals = ms >= 100 - 0.5 ? 1 : ms >= 10 - 0.5 ? 2 : 3;
  std::vector<QString> labels;
  labels.reserve(ticks.size());
  QString previous;
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    const OleDateParts p = SplitOleDate(ticks[i]);
    QString line;
    QString below;
    switch (style) {
      case DateStyle::Years:
        line = QString::number(p.year);
        break;
      case DateStyle::Months:
        line = QLatin1String(kMonthNames[static_cast<std::size_t>(p.month - 1)]);
        below = QString::number(p.year);
        break;
      case DateStyle::Days:
        line = DayAndMonth(p);
        below = QString::number(p.year);
        break;
      case DateStyle::Minutes:
      case DateStyle::Seconds:
      case DateStyle::Fractions:
        line =
            TimeOfDay(p, style != DateStyle::Minutes, style == DateStyle::Fractions ? decimals : 0);
        below = FullDate(p);
        break;
    }
    // The second line shows on the first tick and wherever it differs from the tick before. Hourly
    // ticks show the date at the first tick and at the first tick after midnight.
    if (!below.isEmpty() && (i == 0 || below != previous)) line += QLatin1Char('\n') + below;
    previous = below;
    labels.push_back(line);
  }
  return labels;
}

QString FormatAutoDate(double value, int decimals) {
  const OleDateParts p = SplitOleDate(value);
  // Clamped because TimeOfDay cuts a three-digit millisecond field.
  return FullDate(p) + QLatin1Char(' ') + TimeOfDay(p, true, std::clamp(decimals, 0, 3));
}

int AutoDateDecimals(double span) {
  const double seconds = std::fabs(span) * 86400;
  // A span of 0.0005 days is 43.2 s and gives 1 decimal; a span of 0.5 s gives 3.
  if (!(seconds < 60)) return 0;  // also for a span that is not a number
  return seconds >= 1 ? 1 : 3;
}

std::optional<double> ParseAxisDate(const QString& typed) {
  const QString text = typed.trimmed();
  bool number = false;
  const double value = QLocale::c().toDouble(text, &number);
  // A plain number in the C locale is taken as an OLE day number as typed.
  if (number) return value;
  // The time is optional and follows spaces or a T; the fraction of a second may follow a point or
  // a comma.
  static const QString time =
      QStringLiteral("(?:[ T]+(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d+))?)?)?");
  static const QRegularExpression named(
      QStringLiteral("^(\\d{1,2})\\s+([A-Za-z]{3})[A-Za-z]*\\.?\\s+(-?\\d{1,4})") + time + "$");
  static const QRegularExpression dashes(QStringLiteral("^(-?\\d{1,4})-(\\d{1,2})-(\\d{1,2})") +
                                         time + "$");
  static const QRegularExpression slashes(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{1,4})") +
                                          time + "$");
  int year = 0, month = 0, day = 0;
  QRegularExpressionMatch m;
  if ((m = named.match(text)).hasMatch()) {
    day = m.captured(1).toInt();
    year = m.captured(3).toInt();
    // A month name is matched by its first three letters in any case. An unknown one leaves month
    // 0, which is rejected below.
    for (std::size_t k = 0; k < kMonthNames.size(); ++k) {
      if (m.captured(2).compare(QLatin1String(kMonthNames[k]), Qt::CaseInsensitive) == 0) {
        month = static_cast<int>(k) + 1;
      }
    }
  } else if ((m = dashes.match(text)).hasMatch()) {
    year = m.captured(1).toInt();
    month = m.captured(2).toInt();
    day = m.captured(3).toInt();
  } else if ((m = slashes.match(text)).hasMatch()) {
    day = m.captured(1).toInt();
    month = m.captured(2).toInt();
    year = m.captured(3).toInt();
  } else {
    return std::nullopt;
  }
  if (month < 1 || month > 12 || day < 1) return std::nullopt;
  const double midnight = OleDateFromCivil(year, month, day);
  const OleDateParts check = SplitOleDate(midnight);
  // Days past a month's end do not come back unchanged through SplitOleDate and are rejected.
  if (check.day != day || check.month != month) return std::nullopt;  // 31 Feb
  // Groups left out capture nothing and toInt gives 0, so a date alone is midnight.
  const int hour = m.captured(4).toInt(), minute = m.captured(5).toInt();
  const int second = m.captured(6).toInt();
  const QString fraction = m.captured(7);
  if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
  // The digits are a decimal fraction of a second: 5 gives 500 ms, and 25 gives 250 ms.
  const double ms = (fraction.isEmpty() ? 0 : (QLatin1String("0.") + fraction).toDouble()) * 1000;
  // 12:30 adds 45,000,000 ms, which is 0.520833 of a day.
  const double inDay = ((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + ms;
  return midnight + inDay / static_cast<double>(kMsPerDay);
}

bool IsDateTimeFormat(const QString& format) {
  // Any of these pairs anywhere marks a date-time format; yyyy contains yy, but zzz alone does
  // not.
  CRegex dateFields("(hh|nn|ss|dd|mm|yy)");
  return dateFields.Match(NarrowLowBytes(format.toStdU16String()));
}

CAxisFormat CAxisFormat::Parse(const QString& text) {
  CAxisFormat format;
  if (IsDateTimeFormat(text)) {
    format.m_kind = Kind::DateTime;
    format.m_automaticDate = IsAutoDateTimeFormat(text);
    format.m_tokens = Tokenize(text);
    return format;
  }
  const QString t = text.trimmed();
  int i = 0;
  const int n = static_cast<int>(t.size());
  int integerPlaces = 0;
  // '#', '0' and ',' before the point are skipped; only whether any were there matters below.
  while (i < n &&
         (t[i] == QLatin1Char('#') || t[i] == QLatin1Char('0') || t[i] == QLatin1Char(','))) {
    ++integerPlaces;
    ++i;
  }
  int zeros = 0, places = 0;
  bool point = false;
  if (i < n && t[i] == QLatin1Char('.')) {
    point = true;
    ++i;
    // "#,##0.00" gives two places, both zeros, so exactly 2 decimals; "0.0#" gives 1 to 2.
    while (i < n && (t[i] == QLatin1Char('#') || t[i] == QLatin1Char('0'))) {
      zeros += t[i] == QLatin1Char('0') ? 1 : 0;
      ++places;
      ++i;
    }
  }
  bool scientific = false;
  if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
    scientific = true;
    ++i;
  }
  if (i != n) return format;  // outside the language: automatic numbers
  format.m_kind = scientific ? Kind::Scientific : Kind::Number;
  // Decimal counts are set when the pattern names places, or has digits with no point (0 decimals
  // for "0"). Otherwise they keep their defaults.
  if (places > 0 || (!point && integerPlaces > 0)) {
    format.m_minDecimals = zeros;
    format.m_maxDecimals = places;
  }
  return format;
}

QString CAxisFormat::Label(double value, double step) const {
  if (m_automaticDate) return FormatAutoDate(value);
  if (m_kind == Kind::DateTime) return DateLabel(m_tokens, value);
  if (!std::isfinite(value)) return QString::number(value);
  // A tick at -1e-17 with step 0.1 is taken as 0.
  if (step > 0 && std::fabs(value) < std::fabs(step) * 1e-9) value = 0;  // no "-0.00"
  const double magnitude = std::fabs(value);
  bool scientific = m_kind == Kind::Scientific;
  // Automatic decimals turn scientific below 1e-4 and from 1e7 on.
  if (AutoDecimals() && !scientific && magnitude != 0 && (magnitude >= 1e7 || magnitude < 1e-4)) {
    scientific = true;
  }
  if (scientific) {
    int decimals = m_maxDecimals;
    int keep = m_minDecimals;
    if (AutoDecimals()) {
      decimals = 6;
      if (step > 0 && magnitude > 0) {
        // Keeps digits down to the step's decade: value 12345 with step 100 gives 4 - 2 = 2
        // decimals, "1.23e+04" before trimming.
        const double d = std::floor(std::log10(magnitude)) - std::floor(std::log10(step));
        decimals = static_cast<int>(std::clamp(d, 0.0, 12.0));
      }
      keep = 0;
    }
    return TrimFraction(QString::number(value, 'e', decimals), keep);
  }
  if (AutoDecimals()) {
    // Fixed with the step's own decimals, so step 0.25 writes 2; without a step, 10 significant
    // digits.
    if (step > 0) return QString::number(value, 'f', DecimalsForStep(step));
    return QString::number(value, 'g', 10);
  }
  return TrimFraction(QString::number(value, 'f', m_maxDecimals), m_minDecimals);
}

OleDateParts SplitOleDate(double value) {
  // Non-finite values read as day 0, and the clamp keeps the milliseconds well inside int64.
  if (!std::isfinite(value)) value = 0;
  value = std::clamp(value, -1e8, 1e8);
  // Rounded to the millisecond before splitting, so a time within half a millisecond of midnight
  // rolls to the next day.
  const auto ms = static_cast<int64_t>(std::llround(value * static_cast<double>(kMsPerDay)));
  const int64_t days = FloorDiv(ms, kMsPerDay);
  int64_t msOfDay = ms - days * kMsPerDay;
  OleDateParts p{};
  const CivilDate date = CivilFromDays(days - static_cast<int64_t>(kOleUnixEpoch));
  p.year = date.year;
  p.month = date.month;
  p.day = date.day;
  p.hour = static_cast<int>(msOfDay / 3600000);
  msOfDay %= 3600000;
  p.minute = static_cast<int>(msOfDay / 60000);
  msOfDay %= 60000;
  p.second = static_cast<int>(msOfDay / 1000);
  p.millisecond = static_cast<int>(msOfDay % 1000);
  return p;
}

double OleDateFromCivil(int64_t year, int month, int day) {
  // The inverse of SplitOleDate's shift, from DaysFromCivil's count to OLE days.
  return static_cast<double>(DaysFromCivil(year, month, day)) + kOleUnixEpoch;
}

std::vector<double> DateTicks(double lower, double upper, int tickCount, double* step) {
  std::vector<double> ticks;
  if (step) *step = 0;
  // Non-finite or reversed ranges give no ticks and step 0.
  if (!std::isfinite(lower) || !std::isfinite(upper) || upper < lower) return ticks;
  lower = std::max(lower, -1e8);
  upper = std::min(upper, 1e8);
  // exact is the ideal step in days. One day over 5 ticks is 0.2 days, or 17,280,000 ms, and the
  // first listed step not shorter than that is 6 hours.
  const double exact = (upper - lower) / std::max(tickCount, 1);
  static constexpr std::array<int64_t, 29> kMsSteps{
      1,        2,        5,        10,        20,       50,      100,     200,
      500,      1000,     2000,     5000,      10000,    15000,   30000,   60000,
      120000,   300000,   600000,   900000,    1800000,  3600000, 7200000, 10800000,
      21600000, 43200000, 86400000, 172800000, 604800000};
  for (const int64_t s : kMsSteps) {
    const double days = static_cast<double>(s) / static_cast<double>(kMsPerDay);
    if (days < exact && s != kMsSteps.back()) continue;
    if (days < exact) break;  // longer than a week: months or years below
    // Weeks start on Mondays (OLE day 2 is Monday 1900-01-01); shorter steps on midnight.
    const int64_t origin = s == 604800000 ? 2 * kMsPerDay : 0;
    const auto lo = static_cast<int64_t>(std::floor(lower * static_cast<double>(kMsPerDay)));
    // The first tick is lower's millisecond aligned to a multiple of s from origin, so it may fall
    // before the range.
    int64_t t = FloorDiv(lo - origin, s) * s + origin;
    for (int i = 0; i < kMaxTicks; ++i, t += s) {
      ticks.push_back(static_cast<double>(t) / static_cast<double>(kMsPerDay));
      // Ticks go on until one passes upper; kMaxTicks bounds the count.
      if (ticks.back() > upper) break;
    }
    if (step) *step = days;
    return ticks;
  }
  // Months (1, 2, 3, 6) or years (1, 2, 5 times a power of ten).
  int64_t months = 0;
  for (const int64_t m : {1, 2, 3, 6}) {
    // An ideal of 50 days takes 2 months, or 60.88 days.
    if (static_cast<double>(m) * 30.44 >= exact) {
      months = m;
      break;
    }
  }
  if (months == 0) {
    for (int64_t base = 1; months == 0; base *= 10) {
      for (const int64_t f : {1, 2, 5}) {
        // Years: an ideal of 1000 days passes 1 and 2 years and takes 5, which is 60 months.
        if (static_cast<double>(f * base) * 365.25 >= exact) {
          months = 12 * f * base;
          break;
        }
      }
    }
  }
  const OleDateParts first = SplitOleDate(lower);
  // Months are counted from year 0 and floored to a multiple of the step, so 3-month ticks fall on
  // the first days of January, April, July and October.
  int64_t index = FloorDiv(first.year * 12 + (first.month - 1), months) * months;
  for (int i = 0; i < kMaxTicks; ++i, index += months) {
    const int64_t y = FloorDiv(index, 12);
    ticks.push_back(OleDateFromCivil(y, static_cast<int>(index - y * 12) + 1, 1));
    if (ticks.back() > upper) break;
  }
  // Reported in 30.44-day months, as StyleForStep expects.
  if (step) *step = static_cast<double>(months) * 30.44;
  return ticks;
}

QSharedPointer<QCPAxisTicker> MakeTicker(const QString& text, bool log, const QCPAxis* axis) {
  CAxisFormat format = CAxisFormat::Parse(text);
  // A log axis takes the log ticker whatever the format's kind.
  if (log) return QSharedPointer<QCPAxisTicker>(new CLogTicker(std::move(format)));
  if (format.GetKind() == CAxisFormat::Kind::DateTime) {
    return QSharedPointer<QCPAxisTicker>(new CDateTicker(std::move(format), axis));
  }
  return QSharedPointer<QCPAxisTicker>(new CNumberTicker(std::move(format)));
}

}  // namespace vexaplot
