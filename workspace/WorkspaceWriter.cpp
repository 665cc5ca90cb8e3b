#include "WorkspaceWriter.h"

#include <charconv>
#include <cstdio>
#include <initializer_list>
#include <string_view>

#include "ChildFrameData.h"
#include "GraphPage.h"
#include "WorkspaceHost.h"
#include "WorkspaceOutput.h"
#include "WorkspacePath.h"

namespace vexaplot {
namespace {

struct Attribute {
  std::u16string_view name;
  std::u16string value;
};

std::u16string Ascii(std::string_view text) { return std::u16string(text.begin(), text.end()); }

std::u16string Decimal(long long value) { return Ascii(std::to_string(value)); }

std::u16string Flag(bool on) { return on ? u"1" : u"0"; }

std::u16string Text(const QString& text) { return text.toStdU16String(); }

void Line(CWorkspaceOutput& file, int tabs, std::u16string_view text) {
  file.Write(std::u16string(static_cast<std::size_t>(tabs), u'\t'));
  file.Write(text);
  file.Write(u"\n");
}

// <Tag Name="value" ... followed by the closing text (">\n" or "/>\n").
void Element(CWorkspaceOutput& file, int tabs, std::u16string_view tag,
             std::initializer_list<Attribute> attributes, std::u16string_view close) {
  file.Write(std::u16string(static_cast<std::size_t>(tabs), u'\t'));
  file.Write(u"<");
  file.Write(tag);
  for (const Attribute& a : attributes) {
    file.Write(u" ");
    file.Write(a.name);
    file.Write(u"=\"");
    file.WriteValue(a.value);
    file.Write(u"\"");
  }
  file.Write(close);
}

// A separator of code 0 has no character that could stand in an attribute: it is written as
// an empty value, which reads back as 0.
std::u16string SeparatorText(std::int32_t separator) {
  if (separator == 0) return {};
  return std::u16string(1, static_cast<char16_t>(separator));
}

void WriteAxis(CWAxis& axis, CWorkspaceOutput& file) {
  Element(file, 5, u"Axis",
          {{u"Name", Text(axis.Name())},
           {u"Format", Text(axis.Format())},
           {u"Log", Flag(axis.Log())},
           {u"Min", FormatFixed(axis.Min())},
           {u"Max", FormatFixed(axis.Max())},
           {u"Auto", Flag(axis.Auto())},
           {u"Right", Flag(axis.FirstSide().OnOppositeSide())}},
          u"/>\n");
}

void WritePlot(const CWPlot& plot, const _PlotData& record, CWorkspaceOutput& file) {
  Element(file, 5, u"Plot",
          {{u"Name", Text(plot.Name())},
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
           {u"LineBaseColor", FormatColor(plot.LineBaseColor())}},
          u"/>\n");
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
  const int n = std::snprintf(buffer, sizeof buffer, "0x%06X", color);
  return Ascii(std::string_view(buffer, static_cast<std::size_t>(n)));
}

int WriteXml(CWorkspaceFrame& frame, CWorkspaceOutput& file) {
  file.WriteDeclaration();
  Line(file, 0, u"<Documents>");
  for (int i = 0; i < frame.DocumentCount(); ++i) {
    if (WriteXml(frame.DocumentAt(i), file) == 0) return 0;
  }
  Line(file, 0, u"</Documents>");
  return 1;
}

int WriteXml(CWorkspaceDocument& document, CWorkspaceOutput& file) {
  const CChildFrameData& data = document.DocumentData();
  Element(file, 1, u"Document",
          {{u"File", RelativeFilePath(file.Folder(), data.File())},
           {u"Separator", SeparatorText(data.Separator())},
           {u"DataTimeFormat", data.DataTimeFormat()}},
          u">\n");
  Line(file, 2, u"<Graphs>");
  for (int i = 0; i < document.GraphPageCount(); ++i) {
    if (WriteXml(*document.GraphPage(i), file) == 0) return 0;
  }
  Line(file, 2, u"</Graphs>");
  Line(file, 1, u"</Document>");
  return 1;
}

int WriteXml(CGraphPage& page, CWorkspaceOutput& file) {
  Element(file, 3, u"Graph", {{u"Name", Text(page.Name())}, {u"Type", Decimal(page.Type())}},
          u">\n");
  CWGraph& graph = *page.Graph();
  Line(file, 4, u"<Axes>");
  for (int i = 1; i <= graph.Axes().Count(); ++i) WriteAxis(graph.Axes().Item(i), file);
  Line(file, 4, u"</Axes>");
  Line(file, 4, u"<Plots>");
  for (int i = 1; i <= graph.Plots().Count(); ++i) {
    WritePlot(graph.Plots().Item(i), page.Plot(i - 1), file);
  }
  Line(file, 4, u"</Plots>");
  Line(file, 3, u"</Graph>");
  return 1;
}

}  // namespace vexaplot
