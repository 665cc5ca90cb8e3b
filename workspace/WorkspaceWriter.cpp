/*
 * Writes a workspace as indented XML that the workspace reader reads back. WriteXml of the frame
 * writes the declaration and a <Documents> root, then each document in turn. Each document writes
 * its attributes, a <Graphs> list of its pages, then its Derived and ColumnFormat elements. Each
 * page writes its axes and plots through the local WriteAxis and WritePlot, which also serve the
 * single-element overloads. Optional settings are written only when they differ from their
 * defaults. Every overload shown returns 1; a document that returns 0 ends the frame's write
 * before its closing tag.
 */
#include "WorkspaceWriter.h"

#include <charconv>
#include <cstdio>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "ChildFrameData.h"
#include "GraphPage.h"
#include "WorkspaceHost.h"
#include "WorkspaceOutput.h"
#include "WorkspacePath.h"

namespace vexaplot {
namespace {

// The name is a view, so it must outlive the Element call; every name here is a string literal.
struct Attribute {
  std::u16string_view name;
  std::u16string value;
};

// Widens each byte to one char16_t, which is right only for ASCII text such as the output of
// number formatting.
std::u16string Ascii(std::string_view text) { return std::u16string(text.begin(), text.end()); }

std::u16string Decimal(long long value) { return Ascii(std::to_string(value)); }

std::u16string Flag(bool on) { return on ? u"1" : u"0"; }

std::u16string Text(const QString& text) { return text.toStdU16String(); }

// The shortest text that reads back as the same double.
std::u16string Shortest(double value) {
  char buffer[32];
  // The shortest round-trip form of a double is at most 24 characters (sign, 17 digits, point and
  // a three-digit exponent), so 32 bytes always suffice.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return Ascii(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

void Line(CWorkspaceOutput& file, int tabs, std::u16string_view text) {
  // One tab per nesting level: document at 1, graph list at 2, graph at 3, its lists at 4, axes
  // and plots at 5.
  file.Write(std::u16string(static_cast<std::size_t>(tabs), u'\t'));
  file.Write(text);
  file.Write(u"\n");
}

// <Tag Name="value" ... followed by the closing text (">\n" or "/>\n").
void Element(CWorkspaceOutput& file, int tabs, std::u16string_view tag,
             std::span<const Attribute> attributes, std::u16string_view close) {
  file.Write(std::u16string(static_cast<std::size_t>(tabs), u'\t'));
  file.Write(u"<");
  file.Write(tag);
  for (const Attribute& a : attributes) {
    file.Write(u" ");
    file.Write(a.name);
    file.Write(u"=\"");
    // Only values go through WriteValue; tag and attribute names are written as given.
    file.WriteValue(a.value);
    file.Write(u"\"");
  }
  file.Write(close);
}

// The import settings that differ from the default, each as an attribute after the date-time
// format; a document read with the defaults gets none, and its element stays as it always was.
void AddImportAttributes(const ImportSettings& import, std::vector<Attribute>& attributes) {
  // A default-constructed ImportSettings is the reference, so a field is written only when the
  // document changed it.
  const ImportSettings defaults;
  const auto name = [](std::string_view text) { return Ascii(text); };
  if (import.skipLines != defaults.skipLines)
    attributes.push_back({u"SkipLines", Decimal(import.skipLines)});
  if (import.header != defaults.header)
    attributes.push_back({u"Header", name(HeaderName(import.header))});
  if (import.quote != defaults.quote)
    attributes.push_back({u"Quote", name(QuoteName(import.quote))});
  if (import.decimalComma != defaults.decimalComma)
    attributes.push_back({u"DecimalComma", Flag(import.decimalComma)});
  if (import.missing != defaults.missing)
    attributes.push_back({u"Missing", name(MissingName(import.missing))});
  if (import.lineEnd != defaults.lineEnd)
    attributes.push_back({u"LineEnd", name(LineEndName(import.lineEnd))});
  if (import.thousands != defaults.thousands)
    attributes.push_back({u"Thousands", name(ThousandsName(import.thousands))});
  if (import.unitRows != defaults.unitRows)
    attributes.push_back({u"UnitRows", Decimal(import.unitRows)});
}

// A separator of code 0 has no character that could stand in an attribute: it is written as
// an empty value, which reads back as 0.
std::u16string SeparatorText(std::int32_t separator) {
  // A separator of ',' is written as "," and code 0 as Separator="".
  if (separator == 0) return {};
  return std::u16string(1, static_cast<char16_t>(separator));
}

// A setting that has its default value is not written, so that a workspace that does not use it
// is written as it always was.
void WriteAxis(CWAxis& axis, CWorkspaceOutput& file) {
  // Min and Max keep six decimals, so 0.5 is written as "0.500000".
  std::vector<Attribute> attributes{{u"Name", Text(axis.Name())},
                                    {u"Format", Text(axis.Format())},
                                    {u"Log", Flag(axis.Log())},
                                    {u"Min", FormatFixed(axis.Min())},
                                    {u"Max", FormatFixed(axis.Max())},
                                    {u"Auto", Flag(axis.Auto())},
                                    {u"Right", Flag(axis.FirstSide().OnOppositeSide())}};
  if (!axis.Title().isEmpty()) attributes.push_back({u"Title", Text(axis.Title())});
  if (!axis.Span().isEmpty()) attributes.push_back({u"Span", Text(axis.Span())});
  if (axis.FollowEnd()) attributes.push_back({u"FollowEnd", Flag(true)});
  Element(file, 5, u"Axis", attributes, u"/>\n");
}

void WritePlot(const CWPlot& plot, const _PlotData& record, CWorkspaceOutput& file) {
  std::vector<Attribute> attributes{{u"Name", Text(plot.Name())},
                                    {u"Width", Decimal(static_cast<std::int16_t>(plot.Width()))},
                                    {u"Color", FormatColor(plot.Color())},
                                    {u"YAxis", Text(plot.YAxis().Name())},
                                    {u"Data", Decimal(record.Data)},
                                    {u"XData", Decimal(record.XData)},
                                    {u"Point", Decimal(record.Point)},
                                    {u"PointColor", FormatColor(plot.PointColor())},
                                    {u"BinWidth", FormatFixed(record.BinWidth)},
                                    {u"nBin", Decimal(record.nBin)},
                                    {u"Offset", FormatFixed(record.Offset)},
                                    {u"FillColor", FormatColor(plot.FillColor())},
                                    {u"Start", Decimal(record.Start)},
                                    {u"End", Decimal(record.End)},
                                    {u"LineBaseColor", FormatColor(plot.LineBaseColor())}};
  if (plot.ConnectGaps()) attributes.push_back({u"ConnectGaps", Flag(true)});
  if (!record.sourceFile.empty())
    attributes.push_back({u"Source", RelativeFilePath(file.Folder(), record.sourceFile)});
  if (record.alignAtStart) attributes.push_back({u"AlignStart", Flag(true)});
  // The x offset uses the shortest form so that it reads back exactly; FormatFixed would turn 1e-7
  // into "0.000000".
  if (record.xOffset != 0) attributes.push_back({u"XOffset", Shortest(record.xOffset)});
  Element(file, 5, u"Plot", attributes, u"/>\n");
}

}  // namespace

std::u16string FormatFixed(double value) {
  char buffer[400];  // the longest double in fixed form has 309 digits before the point
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  return Ascii(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

std::u16string FormatColor(std::uint32_t color) {
  char buffer[16];
  // Pads to at least six hex digits, so 0xFF becomes "0x0000FF"; the largest value, 0xFFFFFFFF,
  // takes 10 characters and fits the buffer.
  const int n = std::snprintf(buffer, sizeof buffer, "0x%06X", color);
  return Ascii(std::string_view(buffer, static_cast<std::size_t>(n)));
}

int WriteXml(CWAxis& axis, CWorkspaceOutput& file) {
  // Writes the axis at the depth it has inside a page.
  WriteAxis(axis, file);
  return 1;
}

int WriteXml(const _PlotData& record, CWorkspaceOutput& file) {
  WritePlot(*record.plot, record, file);
  return 1;
}

int WriteXml(CWorkspaceFrame& frame, CWorkspaceOutput& file) {
  file.WriteDeclaration();
  Line(file, 0, u"<Documents>");
  // Documents are indexed from 0 here, while the axis and plot collections of a graph are indexed
  // from 1.
  for (int i = 0; i < frame.DocumentCount(); ++i) {
    if (WriteXml(frame.DocumentAt(i), file) == 0) return 0;
  }
  Line(file, 0, u"</Documents>");
  return 1;
}

int WriteXml(CWorkspaceDocument& document, CWorkspaceOutput& file) {
  const CChildFrameData& data = document.DocumentData();
  // The data file path is stored relative to the workspace folder, like a plot's Source.
  std::vector<Attribute> attributes{{u"File", RelativeFilePath(file.Folder(), data.File())},
                                    {u"Separator", SeparatorText(data.Separator())},
                                    {u"DataTimeFormat", data.DataTimeFormat()}};
  // Import settings follow DataTimeFormat, and Follow comes last.
  AddImportAttributes(data.Import(), attributes);
  if (data.Follows()) attributes.push_back({u"Follow", Flag(true)});
  Element(file, 1, u"Document", attributes, u">\n");
  Line(file, 2, u"<Graphs>");
  for (int i = 0; i < document.GraphPageCount(); ++i) {
    if (WriteXml(*document.GraphPage(i), file) == 0) return 0;
  }
  Line(file, 2, u"</Graphs>");
  // Derived columns and column formats sit inside <Document> after </Graphs>, one empty element
  // each.
  for (const DerivedColumn& column : data.Derived()) {
    const Attribute derived[] = {{u"Name", column.name}, {u"Expr", column.expression}};
    Element(file, 2, u"Derived", derived, u"/>\n");
  }
  for (const ColumnFormat& own : data.Import().columnFormats) {
    // The column number is written in decimal, as std::to_string gives it.
    const Attribute format[] = {{u"Column", Ascii(std::to_string(own.column))},
                                {u"Format", own.format}};
    Element(file, 2, u"ColumnFormat", format, u"/>\n");
  }
  Line(file, 1, u"</Document>");
  return 1;
}

int WriteXml(CGraphPage& page, CWorkspaceOutput& file) {
  CWGraph& graph = *page.Graph();
  std::vector<Attribute> attributes{{u"Name", Text(page.Name())}, {u"Type", Decimal(page.Type())}};
  // FitYToVisible is written only when it is off, so a page that fits Y to the visible range has
  // no such attribute.
  if (!graph.FitYToVisible()) attributes.push_back({u"FitYToVisible", Flag(false)});
  // Window, Segment, RemoveMean and Scale are written only for spectrum pages; other page types
  // write none of them.
  if (page.Type() == CGraphPage::kSpectrum) {
    const SpectrumSettings& spectrum = page.Spectrum();
    attributes.push_back({u"Window", Decimal(static_cast<int>(spectrum.window))});
    attributes.push_back({u"Segment", Decimal(static_cast<long long>(spectrum.segmentLength))});
    attributes.push_back({u"RemoveMean", Flag(spectrum.removeMean)});
    attributes.push_back({u"Scale", Decimal(static_cast<int>(spectrum.scale))});
  }
  Element(file, 3, u"Graph", attributes, u">\n");
  Line(file, 4, u"<Axes>");
  // Axes are written in collection order, Item(1) to Item(Count).
  for (int i = 1; i <= graph.Axes().Count(); ++i) WriteAxis(graph.Axes().Item(i), file);
  Line(file, 4, u"</Axes>");
  Line(file, 4, u"<Plots>");
  for (int i = 1; i <= graph.Plots().Count(); ++i) {
    // Graph plot i (from 1) is paired with the page's record i - 1 (from 0), so the page must hold
    // one record for each plot of its graph.
    WritePlot(graph.Plots().Item(i), page.Plot(i - 1), file);
  }
  Line(file, 4, u"</Plots>");
  Line(file, 3, u"</Graph>");
  return 1;
}

}  // namespace vexaplot
