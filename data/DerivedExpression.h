#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "Errors.h"
#include "XyElem.h"

namespace vexaplot {

// An expression that does not parse or names what does not exist. Position is the index of the
// character (UTF-16 unit) of the expression where the fault is; the message names it counted
// from 1 ("at character 5").
class CExpressionError : public CInvalidArgument {
 public:
  CExpressionError(const std::string& message, std::size_t position)
      : CInvalidArgument(message), m_position(position) {}
  std::size_t Position() const { return m_position; }

 private:
  std::size_t m_position;
};

// The formula of a derived column, parsed once and evaluated over whole columns.
//
// It names columns as [Pressure (kPa)] (a name as the header gives it, between brackets), as
// flow (a name of letters, digits and "_" without brackets) or as c3 (the column of index 3,
// counted from 0 as the columns' own numbers and the names col0, col1 ... of a file without
// header are; a column whose name is c3 wins). It takes numbers, + - * / ^, < <= > >= == !=,
// and, or, cond ? a : b, the functions abs sqrt exp ln log10 sin cos tan asin acos atan atan2
// min max floor ceil round, the date-time functions (date-times are OLE day numbers)
//   datetime(date, time)                the day of a date column at the time of day of a time
//                                       column (such as one read as a time of day)
//   datetime(y, m, d [, h [, mi [, s]]])  the instant of numbers; hour 24 is the next midnight;
//                                       a month or day out of range gives a gap
//   datetime(d)                         a day number as it is (a spreadsheet's date-time)
//   yearday(y, d [, h [, mi [, s]]])    the instant of day d of year y (1 the first of
//                                       January); hour 24 is the next midnight
//   epoch(s)                            the instant of seconds since 1970-01-01 00:00 UTC
// and three that work on whole columns before the rest:
//   avg(e, n)     the mean of e over the last n rows up to this one (fewer at the start), gaps
//                 skipped; a gap when all are gaps. n is a constant whole number from 1.
//   deriv(y, x)   dy/dx by central differences, one-sided at the first and the last row; a gap
//                 where a value it takes is a gap or the two x are equal.
//   integ(y, x)   the running trapezoid integral of y over x: 0 at the first row with both
//                 values; a gap where y or x is, the sum going on over the gap.
// A date-time x of deriv and integ (a date column named alone) counts in seconds. A row with a
// gap in any column or window the expression reads outside windows is a gap.
class CDerivedExpression {
 public:
  // Parses text against the columns that it may name (names and date flags by index). Throws
  // CExpressionError when text does not parse, names an unknown column or function, or gives
  // avg a length that is not a whole number from 1.
  CDerivedExpression(std::u16string_view text, const std::vector<std::u16string>& names,
                     const std::vector<bool>& dates);
  ~CDerivedExpression();
  CDerivedExpression(CDerivedExpression&&) noexcept;
  CDerivedExpression& operator=(CDerivedExpression&&) noexcept;

  // The indexes of the columns the expression reads, ascending.
  const std::vector<std::size_t>& UsedColumns() const { return m_used; }

  // The value of every row: rows before firstRow (the header's row) are 0, rows from firstRow
  // on are computed from the same rows of columns (by index as at parsing, each at least `rows`
  // long; only UsedColumns need to be set). Allocates the result.
  XyColumn Evaluate(const std::vector<const XyColumn*>& columns, std::size_t rows,
                    std::size_t firstRow) const;

  struct Part;
  struct Window;

 private:
  std::vector<Part> m_parts;  // m_parts.back() is the whole expression
  std::vector<Window> m_windows;
  std::vector<std::size_t> m_used;
};

// Parses expression against columns and evaluates it over all their rows (as many as the
// shortest has); rows before firstRow are 0. Throws CExpressionError as CDerivedExpression.
XyColumn EvaluateDerived(std::u16string_view expression, const ColumnSet& columns,
                         const std::vector<std::u16string>& names, const std::vector<bool>& dates,
                         std::size_t firstRow);

// Whether the value of expression is a date-time: the whole of it is one call of datetime,
// yearday or epoch (see the functions above), so its column reads and draws as dates.
bool IsDateTimeExpression(std::u16string_view expression);

// A derived column of a document: its name and its formula.
struct DerivedColumn {
  std::u16string name;
  std::u16string expression;
  friend bool operator==(const DerivedColumn&, const DerivedColumn&) = default;
};

}  // namespace vexaplot
