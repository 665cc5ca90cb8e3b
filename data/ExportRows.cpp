/*
 * Turns columns of doubles into separated-value text. ExportHeader writes one line of quoted
 * column names, and AppendExportRow adds one line per row. Each field comes from Field, which
 * chooses between the row index, an empty field, a formatted date-time and the shortest number
 * text.
 */
#include "ExportRows.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "DateTime.h"
#include "TextConv.h"

namespace vexaplot {
namespace {

// A field is quoted only when it holds the separator, a quote or an LF, and each quote inside is
// doubled: a"b becomes "a""b".
std::string Quoted(const std::string& text, char separator) {
  if (text.find(separator) == std::string::npos && text.find('"') == std::string::npos &&
      text.find('\n') == std::string::npos)
    return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

// The shortest text that reads back as the same double.
std::string Number(double value, bool decimalComma) {
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  // When to_chars fails, the text is empty.
  std::string text(buffer, error == std::errc() ? end : buffer);
  // Only the point is swapped for a comma, so 1.5 becomes 1,5.
  if (decimalComma) std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

std::string Field(const ExportColumn& column, std::size_t row, const ExportStyle& style) {
  // A column without values writes the row index: row 7 gives "7".
  if (!column.values) return std::to_string(row);
  if (row >= column.values->size()) return {};
  const double value = (*column.values)[row];
  if (std::isnan(value)) return {};
  // A date-time is formatted only when the style has a format and FromOleDate gives an instant.
  // Otherwise the value falls through to the plain number, its OLE day number.
  if (column.isDate && !style.dataTimeFormat.empty()) {
    if (const auto instant = FromOleDate(value))
      return Quoted(ToUtf8(FormatDateTime(*instant, style.dataTimeFormat)), style.separator);
  }
  return Number(value, style.decimalComma);
}

}  // namespace

std::string ExportHeader(std::span<const ExportColumn> columns, const ExportStyle& style) {
  std::string out;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) out += style.separator;
    out += Quoted(ToUtf8(columns[i].name), style.separator);
  }
  return out + '\n';
}

void AppendExportRow(std::string& out, std::span<const ExportColumn> columns, std::size_t row,
                     const ExportStyle& style) {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) out += style.separator;
    out += Field(columns[i], row, style);
  }
  out += '\n';
}

}  // namespace vexaplot
