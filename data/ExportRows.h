#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "XyElem.h"

namespace vexaplot {

// How exported rows are written: as the document reads them, so that the file loads back with
// the same settings.
struct ExportStyle {
  char separator = ',';
  bool decimalComma = false;
  std::u16string dataTimeFormat;  // empty: date-time columns are written as OLE day numbers
};

// One column of exported rows. values null: the row number (the line index of the row).
struct ExportColumn {
  std::u16string name;
  const XyColumn* values = nullptr;
  bool isDate = false;
};

// The header line: the columns' names, each quoted when it holds the separator, a quote or a
// line end. Text is UTF-8; the line ends with '\n'.
std::string ExportHeader(std::span<const ExportColumn> columns, const ExportStyle& style);

// Appends row `row` of the columns as one line: a number as the shortest text that reads back as
// the same double (a decimal comma where the style has it), a date-time in the style's format, a
// gap (nan) or a row past a column's end as an empty field. Allocates only as out grows.
void AppendExportRow(std::string& out, std::span<const ExportColumn> columns, std::size_t row,
                     const ExportStyle& style);

}  // namespace vexaplot
