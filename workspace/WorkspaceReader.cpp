#include "WorkspaceReader.h"

#include <array>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstring>
#include <span>
#include <thread>

#include "ChildFrameData.h"
#include "DateTime.h"
#include "Errors.h"
#include "GraphPage.h"
#include "NumberParse.h"
#include "ParseInteger.h"
#include "TextConv.h"
#include "WorkspaceHost.h"
#include "WorkspacePath.h"

namespace vexaplot {
namespace {

using Kind = CWorkspaceReader::Kind;
using Node = CWorkspaceReader::Node;

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Names of the file are matched without regard to ASCII letter case.
bool SameName(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    if (AsciiLower(*a) != AsciiLower(*b)) return false;
  }
  return *a == *b;
}

// The integer at the start of the text as the C library's atol reads it where long has 32
// bits: blanks skipped, one sign, decimal digits; 0 when there are none; out of range clamped.
std::int32_t ReadLong(const char* text) {
  while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  if (*text < '0' || *text > '9') return 0;
  long long value = 0;
  const char* end = text + std::strlen(text);
  if (std::from_chars(text, end, value).ec == std::errc::result_out_of_range ||
      value > INT_MAX + 1LL) {
    return negative ? INT_MIN : INT_MAX;
  }
  if (negative) value = -value;
  return value > INT_MAX ? INT_MAX : static_cast<std::int32_t>(value);
}

// A decimal number as the C library's atof reads it in the "C" locale.
double ReadDouble(const char* text) { return ParseNumber(text, text + std::strlen(text)); }

QString ToQString(const std::u16string& text) { return QString::fromStdU16String(text); }

// An attribute of an element and what it does to the element's object.
template <class Target>
struct AttributeAction {
  const char* name;
  void (*apply)(const CWorkspaceReader& reader, Target& target, const char* value);
};

// Applies the attributes in file order; names the table does not hold are ignored.
template <class Target>
void ApplyAttributes(const CWorkspaceReader& reader, Target& target, const _XMLELEM& element,
                     std::span<const AttributeAction<Target>> table) {
  for (const _XMLARG& arg : element.args) {
    for (const auto& action : table) {
      if (SameName(arg.name, action.name)) {
        action.apply(reader, target, arg.value);
        break;
      }
    }
  }
}

struct DocumentTarget {
  CChildFrameData& data;
  const std::u16string& folder;
};

const std::array<AttributeAction<DocumentTarget>, 3> kDocumentAttributes{{
    {"File", [](const CWorkspaceReader& r, DocumentTarget& t,
                const char* v) { t.data.SetFile(JoinWorkspacePath(t.folder, r.Decode(v))); }},
    {"Separator",
     [](const CWorkspaceReader& r, DocumentTarget& t, const char* v) {
       const std::u16string text = r.Decode(v);
       t.data.SetSeparator(text.empty() ? 0 : text.front());
     }},
    {"DataTimeFormat", [](const CWorkspaceReader& r, DocumentTarget& t,
                          const char* v) { t.data.SetDataTimeFormat(r.Decode(v)); }},
}};

const std::array<AttributeAction<CGraphPage>, 2> kGraphAttributes{{
    {"Name",
     [](const CWorkspaceReader& r, CGraphPage& page, const char* v) {
       const QString name = ToQString(r.Decode(v));
       page.SetName(name);
       page.SetTabTitle(name);
     }},
    {"Type",
     [](const CWorkspaceReader&, CGraphPage& page, const char* v) { page.SetType(ReadLong(v)); }},
}};

void SetRight(CWAxis& axis, bool right) {
  for (CWAxisSide* side : {&axis.FirstSide(), &axis.SecondSide()}) {
    side->SetOnNormalSide(!right);
    side->SetOnOppositeSide(right);
  }
}

const std::array<AttributeAction<CWAxis>, 7> kAxisAttributes{{
    {"Name", [](const CWorkspaceReader& r, CWAxis& a,
                const char* v) { a.SetName(ToQString(r.Decode(v))); }},
    {"Format", [](const CWorkspaceReader& r, CWAxis& a,
                  const char* v) { a.SetFormat(ToQString(r.Decode(v))); }},
    {"Log", [](const CWorkspaceReader&, CWAxis& a, const char* v) { a.SetLog(ReadLong(v) != 0); }},
    {"Min", [](const CWorkspaceReader&, CWAxis& a, const char* v) { a.SetMin(ReadDouble(v)); }},
    {"Max", [](const CWorkspaceReader&, CWAxis& a, const char* v) { a.SetMax(ReadDouble(v)); }},
    {"Auto",
     [](const CWorkspaceReader&, CWAxis& a, const char* v) { a.SetAuto(ReadLong(v) != 0); }},
    {"Right", [](const CWorkspaceReader&, CWAxis& a, const char* v) { SetRight(a, ReadLong(v)); }},
}};

struct PlotTarget {
  CGraphPage& page;
  CWPlot& plot;
  _PlotData& record;
  CWCollection<CWAxis>* axes;  // the axes of the graph's Axes element

  CWLabel& Legend() const {
    return page.Graph()->Labels().Item(QStringLiteral("L%1").arg(record.plotIndex));
  }
};

// The first Y axis of that name: the X axis may carry a Y axis's name (the file names each
// axis), and the writer stores the name of the plot's own Y axis.
CWAxis& YAxisNamed(const CWCollection<CWAxis>& axes, const QString& name) {
  for (const auto& axis : axes) {
    if (!axis->IsXAxis() && axis->Name() == name) return *axis;
  }
  throw CInvalidArgument("no Y axis named " + name.toStdString());
}

std::uint32_t ReadColor(const CWorkspaceReader& r, const char* v) {
  return static_cast<std::uint32_t>(ParseInteger(r.Decode(v)));
}

constexpr std::uint32_t kNoLabelColor = 0xFFFFFFFF;

const std::array<AttributeAction<PlotTarget>, 15> kPlotAttributes{{
    {"Name",
     [](const CWorkspaceReader& r, PlotTarget& t, const char* v) {
       t.plot.SetName(ToQString(r.Decode(v)));
       t.Legend().Text().SetValue(t.plot.Name());
     }},
    {"Width", [](const CWorkspaceReader&, PlotTarget& t,
                 const char* v) { t.plot.SetWidth(static_cast<std::int16_t>(ReadLong(v))); }},
    {"Color",
     [](const CWorkspaceReader& r, PlotTarget& t, const char* v) {
       const std::uint32_t color = ReadColor(r, v);
       t.plot.SetColor(color);
       if (color != kNoLabelColor) t.Legend().Text().SetColor(color);
     }},
    {"YAxis",
     [](const CWorkspaceReader& r, PlotTarget& t, const char* v) {
       if (!t.axes) throw CInvalidArgument("a plot names its Y axis before the graph's axes");
       t.plot.SetYAxis(YAxisNamed(*t.axes, ToQString(r.Decode(v))));
     }},
    {"Data",
     [](const CWorkspaceReader&, PlotTarget& t, const char* v) { t.record.Data = ReadLong(v); }},
    {"XData",
     [](const CWorkspaceReader&, PlotTarget& t, const char* v) { t.record.XData = ReadLong(v); }},
    {"Point",
     [](const CWorkspaceReader&, PlotTarget& t, const char* v) { t.record.Point = ReadLong(v); }},
    {"nBin",
     [](const CWorkspaceReader&, PlotTarget& t, const char* v) { t.record.nBin = ReadLong(v); }},
    {"Start",
     [](const CWorkspaceReader&, PlotTarget& t, const char* v) { t.record.Start = ReadLong(v); }},
    {"End",
     [](const CWorkspaceReader&, PlotTarget& t, const char* v) { t.record.End = ReadLong(v); }},
    {"BinWidth", [](const CWorkspaceReader&, PlotTarget& t,
                    const char* v) { t.record.BinWidth = ReadDouble(v); }},
    {"Offset", [](const CWorkspaceReader&, PlotTarget& t,
                  const char* v) { t.record.Offset = ReadDouble(v); }},
    {"PointColor", [](const CWorkspaceReader& r, PlotTarget& t,
                      const char* v) { t.plot.SetPointColor(ReadColor(r, v)); }},
    {"FillColor", [](const CWorkspaceReader& r, PlotTarget& t,
                     const char* v) { t.plot.SetFillColor(ReadColor(r, v)); }},
    {"LineBaseColor", [](const CWorkspaceReader& r, PlotTarget& t,
                         const char* v) { t.plot.SetLineBaseColor(ReadColor(r, v)); }},
}};

}  // namespace

// The element handlers, one per element of the format.
struct ReaderHandlers {
  using Handle = Node* (*)(CWorkspaceReader&, const Node& parent, const _XMLELEM&);
  struct Entry {
    const char* name;
    Kind parent;  // the only kind of parent the element may stand in
    Handle handle;
  };

  static Node* Documents(CWorkspaceReader& r, const Node&, const _XMLELEM&) {
    r.m_document = nullptr;
    r.m_page = nullptr;
    r.m_axes = nullptr;
    r.m_graphCount = r.m_axisCount = r.m_plotCount = 0;
    return r.Keep(Kind::DocumentList, &r.m_frame);
  }

  static Node* Document(CWorkspaceReader& r, const Node&, const _XMLELEM& e) {
    for (const _XMLARG& arg : e.args) {  // a format no date needs refuses the document
      if (!SameName(arg.name, "DataTimeFormat")) continue;
      r.m_refusal = DataTimeFormatFault(r.Decode(arg.value));
      if (!r.m_refusal.empty()) return nullptr;
    }
    CWorkspaceDocument* document = r.m_frame.NewDocumentFrame();
    if (!document) return nullptr;
    r.m_document = document;
    r.m_graphCount = 0;
    DocumentTarget target{document->DocumentData(), r.m_folder};
    ApplyAttributes<DocumentTarget>(r, target, e, kDocumentAttributes);
    r.m_frame.AppendDocument(*document);
    return r.Keep(Kind::Document, document);
  }

  static Node* Graphs(CWorkspaceReader& r, const Node& parent, const _XMLELEM&) {
    r.m_document = static_cast<CWorkspaceDocument*>(parent.object);
    return r.Keep(Kind::GraphList, r.m_document);
  }

  static Node* Graph(CWorkspaceReader& r, const Node&, const _XMLELEM& e) {
    CWorkspaceDocument& document = *r.m_document;
    CGraphPage* page =
        r.m_graphCount == 0 ? document.GraphPage(0) : document.GraphPage(document.AddGraphPage());
    ++r.m_graphCount;
    r.m_page = page;
    ApplyAttributes<CGraphPage>(r, *page, e, kGraphAttributes);
    return r.Keep(Kind::Page, page);
  }

  static Node* Axes(CWorkspaceReader& r, const Node& parent, const _XMLELEM&) {
    r.m_page = static_cast<CGraphPage*>(parent.object);
    r.m_axes = &r.m_page->Graph()->Axes();
    r.m_axisCount = r.m_plotCount = 0;
    return r.Keep(Kind::AxisList, r.m_axes);
  }

  static Node* Axis(CWorkspaceReader& r, const Node& parent, const _XMLELEM& e) {
    auto& axes = *static_cast<CWCollection<CWAxis>*>(parent.object);
    const int n = ++r.m_axisCount;
    CWAxis& axis = n <= 2 ? axes.Item(n) : axes.Add();
    ApplyAttributes<CWAxis>(r, axis, e, kAxisAttributes);
    return r.Keep(Kind::Axis, &axis);
  }

  static Node* Plots(CWorkspaceReader& r, const Node& parent, const _XMLELEM&) {
    r.m_page = static_cast<CGraphPage*>(parent.object);
    return r.Keep(Kind::PlotList, &r.m_page->Graph()->Plots());
  }

  // The first plot of a graph is the control's own; each further one is added. Every plot's
  // record is bound to the document, which feeds it once loaded.
  static Node* Plot(CWorkspaceReader& r, const Node& parent, const _XMLELEM& e) {
    auto& plots = *static_cast<CWCollection<CWPlot>*>(parent.object);
    const int n = ++r.m_plotCount;
    const int index = n == 1 ? 0 : r.m_page->AddPlot();
    _PlotData& record = r.m_page->Plot(index);
    record.document = &r.m_document->DocumentData();
    CWPlot& plot = plots.Item(index + 1);
    PlotTarget target{*r.m_page, plot, record, r.m_axes};
    ApplyAttributes<PlotTarget>(r, target, e, kPlotAttributes);
    return r.Keep(Kind::Plot, &plot);
  }

  static constexpr std::array<Entry, 8> kElements{{
      {"Documents", Kind::None, &Documents},
      {"Document", Kind::DocumentList, &Document},
      {"Graphs", Kind::Document, &Graphs},
      {"Graph", Kind::GraphList, &Graph},
      {"Axes", Kind::Page, &Axes},
      {"Axis", Kind::AxisList, &Axis},
      {"Plots", Kind::Page, &Plots},
      {"Plot", Kind::PlotList, &Plot},
  }};
};

CWorkspaceReader::CWorkspaceReader(CWorkspaceFrame& frame, std::u16string workspacePath)
    : m_frame(frame), m_folder(WorkspaceFolder(workspacePath)) {}

void* CWorkspaceReader::OnXmlElement(void* parent, const _XMLELEM& element) {
  static const Node kTop{Kind::None, nullptr};
  const Node& from = parent ? *static_cast<const Node*>(parent) : kTop;
  for (const auto& entry : ReaderHandlers::kElements) {
    if (SameName(element.name, entry.name)) {
      return entry.parent == from.kind ? entry.handle(*this, from, element) : nullptr;
    }
  }
  return nullptr;
}

std::u16string CWorkspaceReader::Decode(const char* value) const {
  return m_utf8 ? FromUtf8(value) : WidenBytes(value);
}

CWorkspaceReader::Node* CWorkspaceReader::Keep(Kind kind, void* object) {
  return &m_nodes.emplace_back(Node{kind, object});
}

WorkspaceLoad LoadWorkspace(CWorkspaceFrame& frame, const std::u16string& workspacePath) {
  CWorkspaceReader reader(frame, workspacePath);
  CXmlParser parser([&reader](void* parent, const _XMLELEM& element) {
    return reader.OnXmlElement(parent, element);
  });
  if (parser.LoadFile(ToUtf8(workspacePath))) {
    reader.SetUtf8(parser.IsUtf8());
    parser.Parse(nullptr, parser.Document().FirstChild());
  }
  for (int i = 0; i < frame.DocumentCount(); ++i) {
    CWorkspaceDocument& document = frame.DocumentAt(i);
    frame.DocumentTree().AddDocumentNode(document);
    CChildFrameData& data = document.DocumentData();
    while (data.IsLoading()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    data.StartLoad();
  }
  return {parser.Error(), reader.Refusal().empty() ? parser.ErrorText() : reader.Refusal()};
}

}  // namespace vexaplot
