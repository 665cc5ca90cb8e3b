/*
 * Builds workspace objects from the XML elements a CXmlParser hands over one at a time. Each
 * element is matched by name to a handler in ReaderHandlers, which takes it only under the parent
 * kind its table names. The handler makes or reuses the document, page, axis or plot, applies the
 * attributes through a per-type table of apply functions and checks, and returns a Node the parser
 * passes back as the parent of its children. Between calls the reader keeps the current document,
 * page and axes and counts of graphs, axes and plots, so it relies on parents being handled before
 * their children. LoadWorkspace reads a whole file and then binds plot sources, lists the
 * documents in the tree and starts their data loads; ReadWorkspaceElement reads one Graph, Axis or
 * Plot into an existing document.
 */
#include "WorkspaceReader.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <thread>

#include "ChildFrameData.h"
#include "CsvLoader.h"
#include "DateTime.h"
#include "Errors.h"
#include "GraphPage.h"
#include "NumberParse.h"
#include "ParseInteger.h"
#include "PlotSources.h"
#include "TextConv.h"
#include "WorkspaceHost.h"
#include "WorkspacePath.h"

namespace vexaplot {
namespace {

using Kind = CWorkspaceReader::Kind;
using Node = CWorkspaceReader::Node;

// Lowers ASCII letters only, so the result does not depend on the C locale; bytes above 0x7F are
// compared as they are.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Names of the file are matched without regard to ASCII letter case.
bool SameName(const char* a, const char* b) {
  // Both names must end together: "File" matches "file" and "FILE" but neither "Files" nor "Fil".
  for (; *a && *b; ++a, ++b) {
    if (AsciiLower(*a) != AsciiLower(*b)) return false;
  }
  return *a == *b;
}

// The integer at the start of the text as the C library's atol reads it where long has 32
// bits: blanks skipped, one sign, decimal digits; 0 when there are none; out of range clamped.
std::int32_t ReadLong(const char* text) {
  while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
  // Examples: " -12x" gives -12, "abc" and "-" give 0, "3000000000" gives 2147483647, and
  // "-2147483648" gives INT_MIN.
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  if (*text < '0' || *text > '9') return 0;
  long long value = 0;
  const char* end = text + std::strlen(text);
  // from_chars stops at the first non-digit. A magnitude above 2^31 clamps to the end of its
  // sign's range, and so does one too large even for long long.
  if (std::from_chars(text, end, value).ec == std::errc::result_out_of_range ||
      value > INT_MAX + 1LL) {
    return negative ? INT_MIN : INT_MAX;
  }
  // A magnitude of exactly 2147483648 is kept only under a minus sign, where it becomes INT_MIN;
  // with a plus sign, or no sign, the next line clamps it to INT_MAX.
  if (negative) value = -value;
  return value > INT_MAX ? INT_MAX : static_cast<std::int32_t>(value);
}

// A decimal number as the C library's atof reads it in the "C" locale.
double ReadDouble(const char* text) { return ParseNumber(text, text + std::strlen(text)); }

QString ToQString(const std::u16string& text) { return QString::fromStdU16String(text); }

std::u16string Number(long long value) { return FromUtf8(std::to_string(value)); }

// A value as a message shows it: quoted when short, else by its length.
std::u16string Shown(const std::u16string& value) {
  // A 40-character value is shown in quotes; a 41-character one is shown as "of 41 characters".
  constexpr std::size_t kShown = 40;
  if (value.size() <= kShown) return u"\"" + value + u"\"";
  return u"of " + Number(static_cast<long long>(value.size())) + u" characters";
}

// What a workspace may ask for. Beyond these a value costs memory or time out of all proportion
// (bins are counted in arrays, names are laid out as text) or means nothing to the graph.
constexpr std::size_t kMaxNameLength = 1000;  // names and formats of graphs, axes and plots
constexpr std::size_t kMaxPathLength = 4096;
// 1 << 20 is 1048576 bins.
constexpr std::int32_t kMaxBins = 1 << 20;
constexpr std::int32_t kMaxLineWidth = 1000;

// Why a value cannot be taken (empty when it can).
using Check = std::u16string (*)(const CWorkspaceReader& reader, const char* value);

// Both decodings give no more UTF-16 units than there are bytes (Latin-1 one per byte, UTF-8 at
// most one per byte), so a value within the limit in bytes passes undecoded. For example, 1500
// bytes of two-byte UTF-8 decode to 750 characters and pass a limit of 1000.
template <std::size_t kLimit>
std::u16string CheckLength(const CWorkspaceReader& reader, const char* value) {
  // Bytes are at least as many as characters: most values need no decoding here.
  if (std::strlen(value) <= kLimit) return {};
  const std::u16string text = reader.Decode(value);
  if (text.size() <= kLimit) return {};
  return u"has " + Number(static_cast<long long>(text.size())) + u" characters, more than " +
         Number(static_cast<long long>(kLimit));
}

std::u16string CheckType(const CWorkspaceReader&, const char* value) {
  // ReadLong reads a non-number as 0, so such a value is judged as type 0.
  const std::int32_t type = ReadLong(value);
  if (type == CGraphPage::kXyPlot || type == CGraphPage::kHistogram ||
      type == CGraphPage::kSpectrum) {
    return {};
  }
  return Number(type) + u" is not a graph type: 0 (XY plot), 1 (histogram) or 2 (spectrum)";
}

std::u16string CheckSeparator(const CWorkspaceReader& reader, const char* value) {
  const std::u16string text = reader.Decode(value);
  // At most one UTF-16 unit, and no higher than 0xFF: "," passes, while "ab" and "€" are refused.
  // An empty value passes, and Separator's apply turns it into 0.
  if (text.size() <= 1 && (text.empty() || text.front() <= 0xFF)) return {};
  return Shown(text) + u" is not one byte";
}

// A format no date needs (too long, or a pattern whose matching can explode).
std::u16string CheckDataTimeFormat(const CWorkspaceReader& reader, const char* value) {
  return DataTimeFormatFault(reader.Decode(value));
}

std::u16string CheckBins(const CWorkspaceReader&, const char* value) {
  const std::int32_t bins = ReadLong(value);
  if (bins >= 1 && bins <= kMaxBins) return {};
  return Number(bins) + u" is not a number of bins from 1 to " + Number(kMaxBins);
}

std::u16string CheckWidth(const CWorkspaceReader&, const char* value) {
  // Tests the same 16-bit value Width's apply sets on the plot, while the message shows the value
  // as ReadLong gives it.
  const std::int16_t width = static_cast<std::int16_t>(ReadLong(value));
  if (width >= 0 && width <= kMaxLineWidth) return {};
  return Number(ReadLong(value)) + u" is not a line width from 0 to " + Number(kMaxLineWidth);
}

// An attribute of an element and what it does to the element's object.
template <class Target>
struct AttributeAction {
  // Matched against attribute names without regard to ASCII case.
  const char* name;
  // Called only once check has found nothing wrong with the value, so an apply may rely on the
  // check's parse succeeding.
  void (*apply)(const CWorkspaceReader& reader, Target& target, const char* value);
  Check check = nullptr;  // nullptr: every value is taken
};

// Applies the attributes in file order; names the table does not hold are ignored. A value
// that fails its check is left out (the object keeps what it had) and recorded as refused.
template <class Target>
void ApplyAttributes(CWorkspaceReader& reader, Target& target, const _XMLELEM& element,
                     std::span<const AttributeAction<Target>> table) {
  // Each attribute is handled by the first table entry of the same name and the search then stops.
  // Values that pass are applied in attribute order, so a later attribute can undo part of an
  // earlier one's effect.
  for (const _XMLARG& arg : element.args) {
    for (const auto& action : table) {
      if (!SameName(arg.name, action.name)) continue;
      const std::u16string reason = action.check ? action.check(reader, arg.value) : u"";
      if (reason.empty()) {
        action.apply(reader, target, arg.value);
      } else {
        reader.RefuseValue(element, action.name, reason);
      }
      break;
    }
  }
}

// The most derived columns a workspace gives one document.
constexpr std::size_t kMaxDerivedColumns = 1000;

struct DocumentTarget {
  // Both members are references, so the document data and the folder string must outlive the
  // target.
  CChildFrameData& data;
  const std::u16string& folder;
};

// An import setting's name: one that the settings know (any letter case).
template <class Mode, std::optional<Mode> (*kFromName)(std::string_view)>
std::u16string CheckImportName(const CWorkspaceReader& reader, const char* value) {
  // The setting's parser sees the raw bytes; the value is decoded only for the message.
  if (kFromName(value)) return {};
  return Shown(reader.Decode(value)) + u" is not a setting of its kind";
}

// A count written as decimal digits, white space around it allowed; nothing for any other text
// and for counts beyond limit.
std::optional<std::int32_t> ReadCount(const char* text, std::int32_t limit) {
  // Examples: " 12\t" gives 12. "+3", "-0", "1.0", "1e3", "" and all-blank text give nothing, and
  // so does "5" when limit is 4.
  std::string_view value(text);
  const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!value.empty() && space(value.front())) value.remove_prefix(1);
  while (!value.empty() && space(value.back())) value.remove_suffix(1);
  if (value.empty()) return std::nullopt;
  std::int64_t count = 0;
  for (const char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    count = count * 10 + (c - '0');
    // Checking after each digit keeps count at most limit before the next step. That is at most
    // about 2.1e10 for an int32 limit, far within int64.
    if (count > limit) return std::nullopt;
  }
  return static_cast<std::int32_t>(count);
}

// A yes-or-no setting: 1 or 0, true or false (any letter case).
std::optional<bool> ReadSwitch(const char* text) {
  // "TRUE" and "False" are taken, while "yes", "on" and "" are not.
  if (SameName(text, "1") || SameName(text, "true")) return true;
  if (SameName(text, "0") || SameName(text, "false")) return false;
  return std::nullopt;
}

std::u16string CheckSkipLines(const CWorkspaceReader& reader, const char* value) {
  if (ReadCount(value, kMaxSkipLines)) return {};
  return Shown(reader.Decode(value)) + u" is not a number of lines from 0 to " +
         Number(kMaxSkipLines);
}

std::u16string CheckUnitRows(const CWorkspaceReader& reader, const char* value) {
  if (ReadCount(value, kMaxUnitRows)) return {};
  return Shown(reader.Decode(value)) + u" is not a number of rows from 0 to " +
         Number(kMaxUnitRows);
}

std::u16string CheckSwitch(const CWorkspaceReader& reader, const char* value) {
  if (ReadSwitch(value)) return {};
  return Shown(reader.Decode(value)) + u" is neither 1 (true) nor 0 (false)";
}

// The spectrum settings of a graph, by number.
std::u16string CheckSpectrumWindow(const CWorkspaceReader& reader, const char* value) {
  // The accepted counts run from 0 up to the value of the last window enumerator, kFlatTop.
  if (ReadCount(value, static_cast<std::int32_t>(SpectrumWindow::kFlatTop))) return {};
  return Shown(reader.Decode(value)) + u" is not a window from 0 to 4";
}

std::u16string CheckSpectrumScale(const CWorkspaceReader& reader, const char* value) {
  if (ReadCount(value, static_cast<std::int32_t>(SpectrumScale::kPowerDensity))) return {};
  return Shown(reader.Decode(value)) + u" is not a scale from 0 to 2";
}

std::u16string CheckSegment(const CWorkspaceReader& reader, const char* value) {
  const std::optional<std::int32_t> length =
      ReadCount(value, static_cast<std::int32_t>(kMaxSpectrumSegment));
  // The count must pass ReadCount's bound and IsSpectrumSegmentLength, so a value above
  // kMaxSpectrumSegment fails before the length test.
  if (length && IsSpectrumSegmentLength(static_cast<std::size_t>(*length))) return {};
  return Shown(reader.Decode(value)) + u" is not a power of two from " +
         Number(static_cast<long long>(kMinSpectrumSegment)) + u" to " +
         Number(static_cast<long long>(kMaxSpectrumSegment));
}

// Sets one spectrum setting of the page, the others kept.
template <class Apply>
void ChangeSpectrum(CGraphPage& page, Apply apply) {
  // Read, change one field, write back, so spectrum attributes in any order combine instead of
  // each one resetting the others.
  SpectrumSettings settings = page.Spectrum();
  apply(settings);
  page.SetSpectrum(settings);
}

std::u16string CheckFinite(const CWorkspaceReader& reader, const char* value) {
  // A value that reads as infinite or not a number is refused, so XOffset never holds one.
  if (std::isfinite(ReadDouble(value))) return {};
  return Shown(reader.Decode(value)) + u" is not a finite number";
}

// Sets one import setting of the document, the others kept.
template <class Apply>
void ChangeImport(DocumentTarget& t, Apply apply) {
  // Read, change one field, write back, so import attributes in any order combine.
  ImportSettings settings = t.data.Import();
  apply(settings);
  t.data.SetImport(settings);
}

const std::array<AttributeAction<DocumentTarget>, 12> kDocumentAttributes{{
    {"File",
     [](const CWorkspaceReader& r, DocumentTarget& t, const char* v) {
       // A relative stored path is resolved against the workspace folder: folder "/work" and
       // "./data/a.csv" give "/work/data/a.csv".
       t.data.SetFile(JoinWorkspacePath(t.folder, r.Decode(v)));
     },
     &CheckLength<kMaxPathLength>},
    {"Separator",
     [](const CWorkspaceReader& r, DocumentTarget& t, const char* v) {
       const std::u16string text = r.Decode(v);
       // The check has already limited the text to at most one character no higher than 0xFF, and
       // an empty value becomes 0.
       t.data.SetSeparator(text.empty() ? 0 : text.front());
     },
     &CheckSeparator},
    {"DataTimeFormat",
     [](const CWorkspaceReader& r, DocumentTarget& t, const char* v) {
       t.data.SetDataTimeFormat(r.Decode(v));
     },
     &CheckDataTimeFormat},
    {"SkipLines",
     [](const CWorkspaceReader&, DocumentTarget& t, const char* v) {
       // The dereferenced optionals here and below are filled, because ApplyAttributes calls an
       // apply only after its check parsed the same value in the same way.
       ChangeImport(t, [&](ImportSettings& s) { s.skipLines = *ReadCount(v, kMaxSkipLines); });
     },
     &CheckSkipLines},
    {"Header",
     [](const CWorkspaceReader&, DocumentTarget& t, const char* v) {
       ChangeImport(t, [&](ImportSettings& s) { s.header = *HeaderFromName(v); });
     },
     &CheckImportName<HeaderMode, &HeaderFromName>},
    {"Quote",
     [](const CWorkspaceReader&, DocumentTarget& t, const char* v) {
       ChangeImport(t, [&](ImportSettings& s) { s.quote = *QuoteFromName(v); });
     },
     &CheckImportName<QuoteMode, &QuoteFromName>},
    {"DecimalComma",
     [](const CWorkspaceReader&, DocumentTarget& t, const char* v) {
       ChangeImport(t, [&](ImportSettings& s) { s.decimalComma = *ReadSwitch(v); });
     },
     &CheckSwitch},
    {"Missing",
     [](const CWorkspaceReader&, DocumentTarget& t, const char* v) {
       ChangeImport(t, [&](ImportSettings& s) { s.missing = *MissingFromName(v); });
     },
     &CheckImportName<MissingMode, &MissingFromName>},
    {"LineEnd",
     [](const CWorkspaceReader&, DocumentTarget& t, const char* v) {
       ChangeImport(t, [&](ImportSettings& s) { s.lineEnd = *LineEndFromName(v); });
     },
     &CheckImportName<LineEndMode, &LineEndFromName>},
    {"Thousands",
     [](const CWorkspaceReader&, DocumentTarget& t, const char* v) {
       ChangeImport(t, [&](ImportSettings& s) { s.thousands = *ThousandsFromName(v); });
     },
     &CheckImportName<ThousandsMode, &ThousandsFromName>},
    {"UnitRows",
     [](const CWorkspaceReader&, DocumentTarget& t, const char* v) {
       ChangeImport(t, [&](ImportSettings& s) { s.unitRows = *ReadCount(v, kMaxUnitRows); });
     },
     &CheckUnitRows},
    {"Follow",
     [](const CWorkspaceReader&, DocumentTarget& t, const char* v) {
       t.data.SetFollows(*ReadSwitch(v));
     },
     &CheckSwitch},
}};

const std::array<AttributeAction<CGraphPage>, 7> kGraphAttributes{{
    {"Name",
     [](const CWorkspaceReader& r, CGraphPage& page, const char* v) {
       // The decoded name becomes both the page's name and the title of its tab.
       const QString name = ToQString(r.Decode(v));
       page.SetName(name);
       page.SetTabTitle(name);
     },
     &CheckLength<kMaxNameLength>},
    {"Type",
     [](const CWorkspaceReader&, CGraphPage& page, const char* v) { page.SetType(ReadLong(v)); },
     &CheckType},
    {"FitYToVisible",
     [](const CWorkspaceReader&, CGraphPage& page, const char* v) {
       page.Graph()->SetFitYToVisible(*ReadSwitch(v));
     },
     &CheckSwitch},
    {"Window",
     [](const CWorkspaceReader&, CGraphPage& page, const char* v) {
       // The window count is stored as a SpectrumWindow, with the page's other spectrum settings
       // kept.
       ChangeSpectrum(page, [&](SpectrumSettings& s) {
         s.window = static_cast<SpectrumWindow>(*ReadCount(v, 4));
       });
     },
     &CheckSpectrumWindow},
    {"Segment",
     [](const CWorkspaceReader&, CGraphPage& page, const char* v) {
       ChangeSpectrum(page, [&](SpectrumSettings& s) {
         // CheckSegment has already confirmed a power of two within the segment bounds.
         s.segmentLength = static_cast<std::size_t>(
             *ReadCount(v, static_cast<std::int32_t>(kMaxSpectrumSegment)));
       });
     },
     &CheckSegment},
    {"RemoveMean",
     [](const CWorkspaceReader&, CGraphPage& page, const char* v) {
       ChangeSpectrum(page, [&](SpectrumSettings& s) { s.removeMean = *ReadSwitch(v); });
     },
     &CheckSwitch},
    {"Scale",
     [](const CWorkspaceReader&, CGraphPage& page, const char* v) {
       ChangeSpectrum(page, [&](SpectrumSettings& s) {
         s.scale = static_cast<SpectrumScale>(*ReadCount(v, 2));
       });
     },
     &CheckSpectrumScale},
}};

// Both sides of the axis move together: right puts them on the opposite side only, and left on the
// normal side only.
void SetRight(CWAxis& axis, bool right) {
  for (CWAxisSide* side : {&axis.FirstSide(), &axis.SecondSide()}) {
    side->SetOnNormalSide(!right);
    side->SetOnOppositeSide(right);
  }
}

// Log, Min, Max, Auto, Right and FollowEnd have no check: any text is taken, and ReadLong reads a
// non-number as 0, so a flag becomes false.
const std::array<AttributeAction<CWAxis>, 10> kAxisAttributes{{
    {"Name",
     [](const CWorkspaceReader& r, CWAxis& a, const char* v) { a.SetName(ToQString(r.Decode(v))); },
     &CheckLength<kMaxNameLength>},
    {"Format",
     [](const CWorkspaceReader& r, CWAxis& a, const char* v) {
       a.SetFormat(ToQString(r.Decode(v)));
     },
     &CheckLength<kMaxNameLength>},
    {"Log", [](const CWorkspaceReader&, CWAxis& a, const char* v) { a.SetLog(ReadLong(v) != 0); }},
    {"Min", [](const CWorkspaceReader&, CWAxis& a, const char* v) { a.SetMin(ReadDouble(v)); }},
    {"Max", [](const CWorkspaceReader&, CWAxis& a, const char* v) { a.SetMax(ReadDouble(v)); }},
    {"Auto",
     [](const CWorkspaceReader&, CWAxis& a, const char* v) { a.SetAuto(ReadLong(v) != 0); }},
    {"Right", [](const CWorkspaceReader&, CWAxis& a, const char* v) { SetRight(a, ReadLong(v)); }},
    {"Title",
     [](const CWorkspaceReader& r, CWAxis& a, const char* v) {
       a.SetTitle(ToQString(r.Decode(v)));
     },
     &CheckLength<kMaxNameLength>},
    {"Span",
     [](const CWorkspaceReader& r, CWAxis& a, const char* v) { a.SetSpan(ToQString(r.Decode(v))); },
     &CheckLength<kMaxNameLength>},
    {"FollowEnd", [](const CWorkspaceReader&, CWAxis& a,
                     const char* v) { a.SetFollowEnd(ReadLong(v) != 0, false); }},
}};

struct PlotTarget {
  CGraphPage& page;
  CWPlot& plot;
  _PlotData& record;
  // Set by Graph to the page's own axes, so a plot can name a Y axis even when no Axes element has
  // come yet.
  CWCollection<CWAxis>* axes;  // the axes of the graph's Axes element
  const std::u16string& folder;  // the workspace's, for the Source file

  CWLabel& Legend() const {
    // Throws when the page holds no legend label for this record. Only Color asks for it, and only
    // for a colour other than kNoLabelColor.
    CWLabel* legend = page.LegendLabel(record);
    if (!legend) throw CInvalidArgument("the plot has no legend line");
    return *legend;
  }
};

// The first Y axis of that name: the X axis may carry a Y axis's name (the file names each
// axis), and the writer stores the name of the plot's own Y axis.
CWAxis& YAxisNamed(const CWCollection<CWAxis>& axes, const QString& name) {
  // X axes are skipped, so a name that an X axis shares with a Y axis still picks the Y axis.
  for (const auto& axis : axes) {
    if (!axis->IsXAxis() && axis->Name() == name) return *axis;
  }
  throw CInvalidArgument("no Y axis named " + name.toStdString());
}

std::uint32_t ReadColor(const CWorkspaceReader& r, const char* v) {
  return static_cast<std::uint32_t>(ParseInteger(r.Decode(v)));
}

constexpr std::uint32_t kNoLabelColor = 0xFFFFFFFF;

const std::array<AttributeAction<PlotTarget>, 19> kPlotAttributes{{
    {"Name",
     [](const CWorkspaceReader& r, PlotTarget& t, const char* v) {
       t.page.SetPlotName(t.record, ToQString(r.Decode(v)));
     },
     &CheckLength<kMaxNameLength>},
    {"Width",
     [](const CWorkspaceReader&, PlotTarget& t, const char* v) {
       // The same 16-bit narrowing that CheckWidth tested.
       t.plot.SetWidth(static_cast<std::int16_t>(ReadLong(v)));
     },
     &CheckWidth},
    {"Color",
     [](const CWorkspaceReader& r, PlotTarget& t, const char* v) {
       // The plot always takes the colour; the legend text takes it too unless it equals
       // kNoLabelColor.
       const std::uint32_t color = ReadColor(r, v);
       t.plot.SetColor(color);
       if (color != kNoLabelColor) t.Legend().Text().SetColor(color);
     }},
    {"YAxis",
     [](const CWorkspaceReader& r, PlotTarget& t, const char* v) {
       // Thrown rather than refused, so the element is not recorded as a refusal.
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
     [](const CWorkspaceReader&, PlotTarget& t, const char* v) { t.record.nBin = ReadLong(v); },
     &CheckBins},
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
    {"ConnectGaps",
     [](const CWorkspaceReader&, PlotTarget& t, const char* v) {
       t.plot.SetConnectGaps(*ReadSwitch(v));
     },
     &CheckSwitch},
    // Bound to the open document of that file once every document is read.
    {"Source",
     [](const CWorkspaceReader& r, PlotTarget& t, const char* v) {
       const std::u16string stored = r.Decode(v);
       // The pointer is cleared so the plot is unbound until BindPlotSources, which LoadWorkspace
       // runs once every document exists. The path is stored in full form for that comparison.
       t.record.sourceFile = stored.empty() ? stored : JoinWorkspacePath(t.folder, stored);
       t.record.source = nullptr;
     }},
    {"AlignStart",
     [](const CWorkspaceReader&, PlotTarget& t, const char* v) {
       // Check passed, so the optional is filled.
       t.record.alignAtStart = *ReadSwitch(v);
     },
     &CheckSwitch},
    {"XOffset",
     [](const CWorkspaceReader&, PlotTarget& t, const char* v) {
       t.record.xOffset = ReadDouble(v);
     },
     &CheckFinite},
}};

}  // namespace

// The element handlers, one per element of the format.
struct ReaderHandlers {
  using Handle = Node* (*)(CWorkspaceReader&, const Node& parent, const _XMLELEM&);
  struct Entry {
    const char* name;
    // An element whose name matches but whose parent is of another kind gets no node, and this is
    // not recorded as a refusal.
    Kind parent;  // the only kind of parent the element may stand in
    Handle handle;
  };

  // Clears the current document, page, axes and counts, so nothing carries over from before this
  // element. Its node holds the frame.
  static Node* Documents(CWorkspaceReader& r, const Node&, const _XMLELEM&) {
    r.m_document = nullptr;
    r.m_page = nullptr;
    r.m_axes = nullptr;
    r.m_graphCount = r.m_axisCount = r.m_plotCount = 0;
    return r.Keep(Kind::DocumentList, &r.m_frame);
  }

  static Node* Document(CWorkspaceReader& r, const Node&, const _XMLELEM& e) {
    // Counts the documents already in the frame, so documents the frame held before the load use
    // up places too.
    if (r.m_frame.DocumentCount() >= r.m_limits.documents) {
      r.RefuseValue(e, nullptr,
                    u"is one more than the " + Number(r.m_limits.documents) +
                        u" documents a workspace may open");
      return nullptr;
    }
    CWorkspaceDocument* document = r.m_frame.NewDocumentFrame();
    // No document window could be made: the element gets no node and is not recorded as refused.
    if (!document) return nullptr;
    r.m_document = document;
    r.m_graphCount = 0;
    DocumentTarget target{document->DocumentData(), r.m_folder};
    // The attributes are applied before AppendDocument, so the document joins the list with its
    // file and import settings already set.
    ApplyAttributes<DocumentTarget>(r, target, e, kDocumentAttributes);
    r.m_frame.AppendDocument(*document);
    return r.Keep(Kind::Document, document);
  }

  static Node* Graphs(CWorkspaceReader& r, const Node& parent, const _XMLELEM&) {
    // Makes the parent's document current, because Graph adds pages to r.m_document rather than to
    // its own parent node's object.
    r.m_document = static_cast<CWorkspaceDocument*>(parent.object);
    return r.Keep(Kind::GraphList, r.m_document);
  }

  static Node* Graph(CWorkspaceReader& r, const Node&, const _XMLELEM& e) {
    CWorkspaceDocument& document = *r.m_document;
    if (r.m_graphCount >= r.m_limits.graphsPerDocument) {
      r.RefuseValue(e, nullptr,
                    u"is one more than the " + Number(r.m_limits.graphsPerDocument) +
                        u" graphs a document may hold");
      return nullptr;
    }
    // The first Graph of a document reuses the page every new document window starts with, and
    // each later one appends a page. For example, the third Graph sees m_graphCount 2 and calls
    // AddGraphPage.
    CGraphPage* page =
        r.m_graphCount == 0 ? document.GraphPage(0) : document.GraphPage(document.AddGraphPage());
    ++r.m_graphCount;
    // Axes and plots of one graph never carry over to the next, whatever order its elements
    // come in: a plot may name a Y axis of the page before (or without) an Axes element.
    r.m_page = page;
    r.m_axes = &page->Graph()->Axes();
    r.m_axisCount = r.m_plotCount = 0;
    ApplyAttributes<CGraphPage>(r, *page, e, kGraphAttributes);
    return r.Keep(Kind::Page, page);
  }

  static Node* Axes(CWorkspaceReader& r, const Node& parent, const _XMLELEM&) {
    // The page comes from the parent node. Resetting the count makes the first two Axis elements
    // of this list reuse the graph's existing axes again.
    r.m_page = static_cast<CGraphPage*>(parent.object);
    r.m_axes = &r.m_page->Graph()->Axes();
    r.m_axisCount = 0;
    return r.Keep(Kind::AxisList, r.m_axes);
  }

  static Node* Axis(CWorkspaceReader& r, const Node& parent, const _XMLELEM& e) {
    auto& axes = *static_cast<CWCollection<CWAxis>*>(parent.object);
    // Numbering starts again at each Graph and each Axes: numbers 1 and 2 reuse Item(1) and
    // Item(2), and from the third on an axis is added.
    const int n = ++r.m_axisCount;
    CWAxis& axis = n <= 2 ? axes.Item(n) : axes.Add();
    ApplyAttributes<CWAxis>(r, axis, e, kAxisAttributes);
    return r.Keep(Kind::Axis, &axis);
  }

  static Node* Plots(CWorkspaceReader& r, const Node& parent, const _XMLELEM&) {
    // The plot count is reset only by Graph, so a second Plots element in the same graph adds
    // plots after those of the first.
    r.m_page = static_cast<CGraphPage*>(parent.object);
    return r.Keep(Kind::PlotList, &r.m_page->Graph()->Plots());
  }

  // The first plot of a graph is the control's own; each further one is added. Every plot's
  // record is bound to the document, which feeds it once loaded.
  static Node* Plot(CWorkspaceReader& r, const Node& parent, const _XMLELEM& e) {
    auto& plots = *static_cast<CWCollection<CWPlot>*>(parent.object);
    const int n = ++r.m_plotCount;
    // The first plot uses record 0, which the page already holds; each later one takes the index
    // AddPlot returns.
    const int index = n == 1 ? 0 : r.m_page->AddPlot();
    _PlotData& record = r.m_page->Plot(index);
    // The record is tied to its own document's data here; a Source attribute adds a second
    // document that feeds it.
    record.document = &r.m_document->DocumentData();
    record.binsFromData = false;  // the bins stay as the file has them
    // Record index i of the page is Item(i + 1) of the collection, so record 0 is plot 1.
    CWPlot& plot = plots.Item(index + 1);
    PlotTarget target{*r.m_page, plot, record, r.m_axes, r.m_folder};
    ApplyAttributes<PlotTarget>(r, target, e, kPlotAttributes);
    return r.Keep(Kind::Plot, &plot);
  }

  // A derived column of the document: computed when the document's data arrive.
  static Node* Derived(CWorkspaceReader& r, const Node& parent, const _XMLELEM& e) {
    CChildFrameData& data = static_cast<CWorkspaceDocument*>(parent.object)->DocumentData();
    // The count includes derived columns already set on the document before this load.
    if (data.Derived().size() >= kMaxDerivedColumns) {
      r.RefuseValue(e, nullptr,
                    u"is one more than the " + Number(kMaxDerivedColumns) +
                        u" derived columns a document may hold");
      // No element in kElements has Kind::Derived as its parent, so nothing inside this element is
      // handled.
      return r.Keep(Kind::Derived, nullptr);
    }
    DerivedColumn column;
    for (const _XMLARG& arg : e.args) {
      if (SameName(arg.name, "Name")) column.name = r.Decode(arg.value);
      if (SameName(arg.name, "Expr")) column.expression = r.Decode(arg.value);
    }
    // Only the name is required; an absent Expr leaves the expression empty.
    if (column.name.empty()) {
      r.RefuseValue(e, "Name", u"is missing or empty");
    } else {
      // Copied, extended and set back as a whole, since the data hands out the list as a value.
      std::vector<DerivedColumn> derived = data.Derived();
      derived.push_back(std::move(column));
      data.SetDerived(std::move(derived));
    }
    return r.Keep(Kind::Derived, nullptr);
  }

  // A column of the document read by a date-time format of its own.
  static Node* ColumnFormatOf(CWorkspaceReader& r, const Node& parent, const _XMLELEM& e) {
    CChildFrameData& data = static_cast<CWorkspaceDocument*>(parent.object)->DocumentData();
    std::optional<std::int32_t> column;
    std::u16string format;
    for (const _XMLARG& arg : e.args) {
      if (SameName(arg.name, "Column")) {
        // The bound keeps the index below kMaxColumns. A value outside it, or not a plain count,
        // is refused and the element changes nothing.
        column = ReadCount(arg.value, static_cast<std::int32_t>(kMaxColumns - 1));
        if (!column) r.RefuseValue(e, "Column", u"is not a column index from 0");
      }
      if (SameName(arg.name, "Format")) format = r.Decode(arg.value);
    }
    // An element with no Column attribute changes nothing and records no refusal here.
    if (column && format.empty()) r.RefuseValue(e, "Format", u"is missing or empty");
    if (column && !format.empty()) {
      if (const std::u16string fault = DataTimeFormatFault(format); !fault.empty()) {
        r.RefuseValue(e, "Format", fault);
      } else {
        ImportSettings settings = data.Import();
        auto& formats = settings.columnFormats;
        // The list is kept sorted by column. With formats for columns 1 and 4, a format for column
        // 3 goes between them, while one for column 4 replaces the existing entry.
        const auto at = std::find_if(formats.begin(), formats.end(), [&](const ColumnFormat& c) {
          return c.column >= static_cast<std::size_t>(*column);
        });
        const ColumnFormat own{static_cast<std::size_t>(*column), std::move(format)};
        if (at != formats.end() && at->column == own.column)
          *at = own;
        else
          formats.insert(at, own);
        data.SetImport(settings);
      }
    }
    return r.Keep(Kind::Derived, nullptr);
  }

  // Each name appears once, so the first match in OnXmlElement is the only one possible.
  static constexpr std::array<Entry, 10> kElements{{
      {"Documents", Kind::None, &Documents},
      {"Document", Kind::DocumentList, &Document},
      {"Graphs", Kind::Document, &Graphs},
      {"Graph", Kind::GraphList, &Graph},
      {"Axes", Kind::Page, &Axes},
      {"Axis", Kind::AxisList, &Axis},
      {"Plots", Kind::Page, &Plots},
      {"Plot", Kind::PlotList, &Plot},
      {"Derived", Kind::Document, &Derived},
      {"ColumnFormat", Kind::Document, &ColumnFormatOf},
  }};
};

CWorkspaceReader::CWorkspaceReader(CWorkspaceFrame& frame, std::u16string workspacePath,
                                   WorkspaceLimits limits)
    : m_frame(frame), m_folder(WorkspaceFolder(workspacePath)), m_limits(limits) {}

void* CWorkspaceReader::OnXmlElement(void* parent, const _XMLELEM& element) {
  // The top level gets a node of Kind::None, so only Documents is taken there.
  static const Node kTop{Kind::None, nullptr};
  const Node& from = parent ? *static_cast<const Node*>(parent) : kTop;
  for (const auto& entry : ReaderHandlers::kElements) {
    if (SameName(element.name, entry.name)) {
      // A known name under the wrong parent returns no node at once; an unknown name falls through
      // to the nullptr below.
      return entry.parent == from.kind ? entry.handle(*this, from, element) : nullptr;
    }
  }
  return nullptr;
}

void CWorkspaceReader::RefuseValue(const _XMLELEM& element, const char* attribute,
                                   const std::u16string& reason) {
  // Every refusal is counted, but only the first kListedRefusals are kept as text.
  ++m_refusedCount;
  if (m_refusals.size() >= kListedRefusals) return;
  std::u16string line = WidenBytes(element.name) + u" on line " + Number(element.row) + u": ";
  if (attribute) line += WidenBytes(attribute) + u" ";
  m_refusals.push_back(line + reason);
}

std::u16string CWorkspaceReader::RefusalText() const {
  std::u16string text;
  for (const std::u16string& refusal : m_refusals) text += u"\n" + refusal;
  // For example, with 20 of 23 refusals listed, "and 3 more values" follows.
  if (m_refusedCount > static_cast<int>(m_refusals.size())) {
    text += u"\nand " + Number(m_refusedCount - static_cast<long long>(m_refusals.size())) +
            u" more values";
  }
  return text;
}

std::u16string CWorkspaceReader::Decode(const char* value) const {
  // Latin-1 files are widened one byte per character, and UTF-8 files are decoded.
  return m_utf8 ? FromUtf8(value) : WidenBytes(value);
}

void* CWorkspaceReader::SingleElementParent(const char* name, CWorkspaceDocument& document,
                                            CGraphPage* page) {
  // Sets up the reader's state as if the document, and the page when given, had just been read.
  // The returned node stands in for the parent a lone element would have in a whole file.
  m_document = &document;
  m_page = page;
  m_axes = page != nullptr ? &page->Graph()->Axes() : nullptr;
  // Past the first of each: the page, axes and plot every graph starts with are not reused.
  m_graphCount = 1;
  m_axisCount = 2;
  m_plotCount = 1;
  if (SameName(name, "Graph")) return Keep(Kind::GraphList, &document);
  // Axis and Plot need a page to go into; without one the element is not read.
  if (page == nullptr) return nullptr;
  if (SameName(name, "Axis")) return Keep(Kind::AxisList, m_axes);
  if (SameName(name, "Plot")) return Keep(Kind::PlotList, &page->Graph()->Plots());
  return nullptr;
}

CWorkspaceReader::Node* CWorkspaceReader::Keep(Kind kind, void* object) {
  // Nodes stay with the reader; the parser gets their addresses as the parent handles of child
  // elements.
  return &m_nodes.emplace_back(Node{kind, object});
}

namespace {

// The frame of an element read on its own: a graph, an axis or a plot makes no documents.
class CNoWorkspaceFrame final : public CWorkspaceFrame {
 public:
  // Lists no documents and makes none; DocumentAt throws because no index is valid.
  int DocumentCount() const override { return 0; }
  CWorkspaceDocument& DocumentAt(int) const override {
    throw CInvalidArgument("no documents are read here");
  }
  CWorkspaceDocument* NewDocumentFrame() override { return nullptr; }
  void AppendDocument(CWorkspaceDocument&) override {}
  CDocumentTree& DocumentTree() override { return m_tree; }

 private:
  CNoDocumentTree m_tree;
};

}  // namespace

bool ReadWorkspaceElement(CWorkspaceDocument& document, CGraphPage* page,
                          const std::u16string& text) {
  CNoWorkspaceFrame frame;
  // An empty workspace path gives an empty folder, so a relative Source path is only normalized
  // and stays relative.
  CWorkspaceReader reader(frame, u"");
  // The text is handed to the parser as UTF-8 below, so values are decoded as UTF-8.
  reader.SetUtf8(true);
  CXmlParser parser([&reader](void* parent, const _XMLELEM& element) {
    return reader.OnXmlElement(parent, element);
  });
  const std::string bytes = ToUtf8(text);
  parser.Document().Parse(bytes.c_str(), nullptr, TIXML_ENCODING_UTF8);
  const TiXmlElement* root = parser.Document().RootElement();
  if (parser.Document().Error() || root == nullptr) return false;
  void* parent = reader.SingleElementParent(root->Value(), document, page);
  // The root must be a Graph, Axis or Plot that this document and page can take, and it must stand
  // alone.
  if (parent == nullptr || root->NextSiblingElement() != nullptr) return false;
  // Values that passed are applied even when the result is false because another value was
  // refused.
  return parser.Parse(parent, root) != nullptr && reader.RefusedCount() == 0;
}

bool IsXmlFile(const std::u16string& path) {
  const std::string name = ToUtf8(path);
  struct stat info {};
  // Not a regular file: opened as data, whose load says what it is.
  if (::stat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return false;
  std::FILE* file = OpenRegularFile(name);
  // A file that cannot be opened counts as XML.
  if (!file) return true;
  char head[4096];
  const std::size_t n = std::fread(head, 1, sizeof head, file);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  // A read error also counts as XML; otherwise the first 4096 bytes at most are judged.
  return failed || CXmlParser::StartsLikeXml(std::string_view(head, n));
}

WorkspaceLoad LoadWorkspace(CWorkspaceFrame& frame, const std::u16string& workspacePath,
                            const WorkspaceLimits& limits) {
  CWorkspaceReader reader(frame, workspacePath, limits);
  CXmlParser parser([&reader](void* parent, const _XMLELEM& element) {
    return reader.OnXmlElement(parent, element);
  });
  if (parser.LoadFile(ToUtf8(workspacePath))) {
    // The encoding is set before parsing, so that Decode reads every value in the file's own
    // encoding.
    reader.SetUtf8(parser.IsUtf8());
    parser.Parse(nullptr, parser.Document().FirstChild());
  }
  WorkspaceLoad load{
      parser.Error(), parser.ErrorText(), parser.Complete() && reader.RefusedCount() == 0, {}};
  if (reader.RefusedCount() > 0) {
    // A parser error keeps its own code and text, and the refusal lines are appended to it.
    if (load.error == 0) {
      load.error = CXmlParser::kHandlerRefused;
      load.errorText = u"Generate Data Error";
    }
    load.errorText += reader.RefusalText();
  }
  // Runs over every document in the frame, including those made before a parse error stopped the
  // file.
  std::vector<CWorkspaceDocument*> documents;
  for (int i = 0; i < frame.DocumentCount(); ++i) documents.push_back(&frame.DocumentAt(i));
  // Binding comes before any data load starts below, so a plot fed by another document points at
  // it before that document's data arrive.
  load.unboundSources = BindPlotSources(documents);
  for (int i = 0; i < frame.DocumentCount(); ++i) {
    CWorkspaceDocument& document = frame.DocumentAt(i);
    frame.DocumentTree().AddDocumentNode(document);
    CChildFrameData& data = document.DocumentData();
    while (data.IsLoading()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    data.StartLoad();
  }
  return load;
}

}  // namespace vexaplot
