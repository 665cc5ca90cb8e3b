#pragma once

#include <QSharedPointer>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class QCPAxis;
class QCPAxisTicker;

namespace vexaplot {

// How an axis writes its tick labels, read from the axis Format text.
//
// Format language:
//   ""  or "."        numbers, with as many decimals as the tick step needs (scientific
//                     notation for magnitudes from 1e7 up or below 1e-4)
//   ".##0", ".000"    numbers with set decimals: after the point each '0' is a decimal that is
//                     always written and each '#' one written only when it is not a trailing
//                     zero (".##0" gives one to three decimals, ".###" up to three, ".00" two)
//   "e", ".##0e"      scientific notation, mantissa decimals as above ("e" alone: as many as
//                     the tick step needs), exponent as e+NN
//   date and time     any text holding one of "hh", "nn", "ss", "dd", "mm" or "yy" (see
//                     IsDateTimeFormat), with the fields below; the values are OLE day numbers
//                     (days since 1899-12-30 00:00, the time of day as fraction) and are shown
//                     as the calendar date and time they stand for, without any time zone:
//                       yyyy year, four digits     yy year, two digits
//                       mm   month 01-12           dd day 01-31
//                       hh   hour 00-23            nn minute 00-59
//                       ss   second 00-59          zzz millisecond 000-999
//                     every other character is copied as it is ("dd/mm/yy hh:nn",
//                     "yyyy-mm-dd", "hh:nn:ss.zzz"); fields are lower case only and, as in
//                     IsDateTimeFormat, a character counts as the letter of its low byte.
//                     "zzz" alone is no date format.
//                     Ticks of a date axis fall on whole calendar steps: milliseconds,
//                     seconds, minutes, hours, days, weeks (Mondays), months, years.
//   anything else     read as "."
class CAxisFormat {
 public:
  enum class Kind { Number, Scientific, DateTime };
  enum class Field { Literal, Year4, Year2, Month, Day, Hour, Minute, Second, Millisecond };
  struct Token {
    Field field;
    QString text;  // for Literal
  };

  CAxisFormat() = default;
  // Never fails: text outside the language reads as automatic numbers.
  static CAxisFormat Parse(const QString& text);

  Kind GetKind() const { return m_kind; }
  // The automatic date-time format (kAutoDateTimeFormat).
  bool AutomaticDate() const { return m_automaticDate; }
  bool AutoDecimals() const { return m_maxDecimals < 0; }
  int MinDecimals() const { return m_minDecimals; }
  int MaxDecimals() const { return m_maxDecimals; }

  // The label of a tick at value; step is the distance between ticks (used by the automatic
  // forms to choose decimals; 0 when unknown).
  QString Label(double value, double step) const;

 private:
  Kind m_kind = Kind::Number;
  bool m_automaticDate = false;
  int m_minDecimals = 0;
  int m_maxDecimals = -1;  // -1: automatic
  std::vector<Token> m_tokens;
};

// The date-time format that the first graph gives an X axis of dates. An axis with it writes
// dates the way the span shown needs (DateTickLabels, FormatAutoDate) rather than field by
// field; every other date-time format is written as it says.
inline constexpr char kAutoDateTimeFormat[] = "dd/mm/yy hh:nn:ss";
bool IsAutoDateTimeFormat(const QString& format);

// The tick labels of an axis with the automatic date-time format, for ticks step days apart
// (as DateTicks places them), in the order given:
//   years          "2026"
//   months         "Dec", the year below
//   days, weeks    "16 Dec", the year below
//   hours, minutes "10:30", the date below ("16 Dec 2026")
//   seconds        "10:30:05", the date below
//   below that     "10:30:05.25", as many decimals as the step needs, the date below
// The second line is written under the first tick and under each tick where it differs from
// the one of the tick before, so that each date or year stands once where it begins.
std::vector<QString> DateTickLabels(const std::vector<double>& ticks, double step);
// An OLE day number written in the same style on one line: "16 Dec 2026 10:30:05", with
// decimals (0 to 3) of the second.
QString FormatAutoDate(double value, int decimals = 0);
// Decimals of the second that a value needs when span days are shown: none from a minute
// on, one from a second, three below.
int AutoDateDecimals(double span);
// A value typed for a date axis: a date in the style of FormatAutoDate ("16 Dec 2026",
// "16 Dec 2026 10:30", seconds and fractions optional), year first with dashes
// ("2026-12-16 10:30:05.5", also with a T before the time) or day first with slashes
// ("16/12/2026 10:30"), or a plain number (an OLE day number). Nothing for other text.
std::optional<double> ParseAxisDate(const QString& text);

// True when format makes an axis a date-time axis: it holds "hh", "nn", "ss", "dd", "mm" or
// "yy", read case-sensitively on the low byte of each character. Tick labels and cursor
// readouts both decide by this test, so that an axis drawn with dates reads out dates.
bool IsDateTimeFormat(const QString& format);

// Calendar parts of an OLE day number, rounded to the millisecond. Works for any finite value
// (proleptic Gregorian calendar, days counted linearly before 1899-12-30).
struct OleDateParts {
  int64_t year;
  int month, day, hour, minute, second, millisecond;
};
OleDateParts SplitOleDate(double value);
// The OLE day number of midnight at the start of a calendar day.
double OleDateFromCivil(int64_t year, int month, int day);

// Tick positions of a date axis over [lower, upper] with about tickCount ticks, on whole
// calendar steps; step receives the distance of two ticks in days (months count 30 days).
std::vector<double> DateTicks(double lower, double upper, int tickCount, double* step);

// The ticker that draws an axis with the given format, for a linear or a logarithmic axis.
// Given the axis it draws, a date ticker puts no more ticks on it than their labels fit.
QSharedPointer<QCPAxisTicker> MakeTicker(const QString& format, bool log,
                                         const QCPAxis* axis = nullptr);

}  // namespace vexaplot
