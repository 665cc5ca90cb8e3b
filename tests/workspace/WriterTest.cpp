/*
 * Builds workspaces on the test frame, writes them with WriteXml into a CWorkspaceOutput, and
 * compares the bytes that are produced. The cases are: the example workspace in full, a page and
 * plot added with their defaults, an empty frame, a histogram page with an extra axis, number and
 * color forms, escaping of markup characters, the choice of encoding, and relative data file
 * paths. Each test makes a fresh CTestFrame, adds documents through AddDocument, and adjusts the
 * starting page's graph control and plot records before writing.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestHost.h"
#include "WorkspaceOutput.h"
#include "WorkspaceWriter.h"

namespace vexaplot {
namespace {

using test::CTestFrame;

// The default workspace path puts the workspace folder at /work, which every File attribute is
// made relative to. Each write is expected to return 1, and the bytes are read only after the
// write.
std::string Write(CTestFrame& frame, const std::u16string& path = u"/work/run.gph") {
  CWorkspaceOutput out(path);
  EXPECT_EQ(WriteXml(frame, out), 1);
  return out.Bytes();
}

// The example workspace: /work/run.gph with /work/data/log1.csv, separator ";", one XY page
// with the control's two axes and its one plot.
void BuildExample(CTestFrame& frame) {
  // AddDocument gives a document that already holds the page "Graph-1", which the frame reaches as
  // Page(0, 0).
  CChildFrameData& data = frame.AddDocument().DocumentData();
  data.SetFile(u"/work/data/log1.csv");
  data.SetSeparator(';');
  CGraphPage& page = frame.Page(0, 0);
  CWGraph& graph = *page.Graph();
  // Control items are numbered from 1: item 1 is written as "XAxis" and item 2 as "YAxis-1". The
  // plot item 1 matches the page's record 0.
  CWAxis& x = graph.Axes().Item(1);
  x.SetFormat(QStringLiteral(".##0"));
  x.SetRange(0, 100);
  x.SetAuto(true);
  CWAxis& y = graph.Axes().Item(2);
  y.SetFormat(QStringLiteral(".###"));
  y.SetRange(-1.5, 1.5);
  y.SetAuto(false);
  CWPlot& plot = graph.Plots().Item(1);
  plot.SetName(QStringLiteral("Temp"));
  plot.SetWidth(1);
  plot.SetColor(0x0000FF);
  plot.SetPointColor(0x00FF00);
  plot.SetFillColor(0xFFFFFF);
  plot.SetLineBaseColor(0x000000);
  // Data and XData live in the page's plot record, not in the control, and are written as Data="2"
  // XData="0".
  page.Plot(0).Data = 2;
  page.Plot(0).XData = 0;
}

// Doubles appear with six decimals and colors as 0x followed by six hex digits. Point, BinWidth,
// nBin, Offset, Start and End come from the record's defaults, and DataTimeFormat from the
// document's default.
constexpr const char* kExample =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
    "<Documents>\n"
    "\t<Document File=\"./data/log1.csv\" Separator=\";\" "
    "DataTimeFormat=\"%d/%m/%Y %H:%M:%S\">\n"
    "\t\t<Graphs>\n"
    "\t\t\t<Graph Name=\"Graph-1\" Type=\"0\">\n"
    "\t\t\t\t<Axes>\n"
    "\t\t\t\t\t<Axis Name=\"XAxis\" Format=\".##0\" Log=\"0\" Min=\"0.000000\" "
    "Max=\"100.000000\" Auto=\"1\" Right=\"0\"/>\n"
    "\t\t\t\t\t<Axis Name=\"YAxis-1\" Format=\".###\" Log=\"0\" Min=\"-1.500000\" "
    "Max=\"1.500000\" Auto=\"0\" Right=\"0\"/>\n"
    "\t\t\t\t</Axes>\n"
    "\t\t\t\t<Plots>\n"
    "\t\t\t\t\t<Plot Name=\"Temp\" Width=\"1\" Color=\"0x0000FF\" YAxis=\"YAxis-1\" Data=\"2\" "
    "XData=\"0\" Point=\"0\" PointColor=\"0x00FF00\" BinWidth=\"0.010000\" nBin=\"2048\" "
    "Offset=\"0.000000\" FillColor=\"0xFFFFFF\" Start=\"0\" End=\"-1\" "
    "LineBaseColor=\"0x000000\"/>\n"
    "\t\t\t\t</Plots>\n"
    "\t\t\t</Graph>\n"
    "\t\t</Graphs>\n"
    "\t</Document>\n"
    "</Documents>\n";

TEST(WorkspaceWriter, ExampleWorkspaceByteForByte) {
  CTestFrame frame;
  BuildExample(frame);
  EXPECT_EQ(Write(frame), kExample);
}

// A page added to the example, with a plot added to the one it starts with, is written after
// the first page with the control's starting axes and plots and the records' defaults; a
// second write gives the same bytes.
TEST(WorkspaceWriter, AddedPageAndPlotFollowTheFirstPageAndSavingTwiceGivesTheSameBytes) {
  CTestFrame frame;
  BuildExample(frame);
  // The new page is named "Graph-2" from the page count. The control's starting two axes and one
  // plot show up as XAxis, YAxis-1 and Plot-1, and AddPlot adds Plot-2.
  frame.Doc(0).AddGraphPage();
  frame.Page(0, 1).AddPlot();
  std::string expected = kExample;
  const std::string page =
      "\t\t\t<Graph Name=\"Graph-2\" Type=\"0\">\n"
      "\t\t\t\t<Axes>\n"
      "\t\t\t\t\t<Axis Name=\"XAxis\" Format=\"\" Log=\"0\" Min=\"0.000000\" "
      "Max=\"10.000000\" Auto=\"1\" Right=\"0\"/>\n"
      "\t\t\t\t\t<Axis Name=\"YAxis-1\" Format=\"\" Log=\"0\" Min=\"0.000000\" "
      "Max=\"10.000000\" Auto=\"1\" Right=\"0\"/>\n"
      "\t\t\t\t</Axes>\n"
      "\t\t\t\t<Plots>\n"
      "\t\t\t\t\t<Plot Name=\"Plot-1\" Width=\"1\" Color=\"0xB4771F\" YAxis=\"YAxis-1\" "
      "Data=\"-1\" XData=\"-1\" Point=\"0\" PointColor=\"0xB4771F\" BinWidth=\"0.010000\" "
      "nBin=\"2048\" Offset=\"0.000000\" FillColor=\"0xE6D1B4\" Start=\"0\" End=\"-1\" "
      "LineBaseColor=\"0x404040\"/>\n"
      "\t\t\t\t\t<Plot Name=\"Plot-2\" Width=\"1\" Color=\"0x2827D6\" YAxis=\"YAxis-1\" "
      "Data=\"-1\" XData=\"-1\" Point=\"0\" PointColor=\"0x2827D6\" BinWidth=\"0.010000\" "
      "nBin=\"2048\" Offset=\"0.000000\" FillColor=\"0xB7B7F1\" Start=\"0\" End=\"-1\" "
      "LineBaseColor=\"0x404040\"/>\n"
      "\t\t\t\t</Plots>\n"
      "\t\t\t</Graph>\n";
  // The new page belongs right before the closing Graphs tag, so it follows Graph-1.
  expected.insert(expected.find("\t\t</Graphs>"), page);
  const std::string first = Write(frame);
  EXPECT_EQ(first, expected);
  // Writing must leave nothing behind that changes the next output.
  EXPECT_EQ(Write(frame), first);
}

// A frame with no documents still gets the declaration and an empty Documents element.
TEST(WorkspaceWriter, NoDocumentsIsThreeLines) {
  CTestFrame frame;
  EXPECT_EQ(Write(frame),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Documents>\n</Documents>\n");
}

// Every plot carries every attribute, whatever the page type; values are read from the
// control and the records at the time of writing.
TEST(WorkspaceWriter, HistogramPageWithAddedAxisAndPlots) {
  CTestFrame frame;
  frame.AddDocument().DocumentData().SetFile(u"/work/a.csv");
  CGraphPage& page = frame.Page(0, 0);
  page.SetType(CGraphPage::kHistogram);
  page.SetName(QStringLiteral("Hist"));
  // The appended third axis shows that Log and Right (from SetOpposite) are written as 1.
  CWAxis& third = page.Graph()->Axes().Add();
  third.SetName(QStringLiteral("Right"));
  third.SetFormat(QStringLiteral("0.0"));
  third.SetOpposite(true);
  third.SetLog(true);
  third.SetRange(0.5, 1000);
  third.SetAuto(false);
  const int i = page.AddPlot();
  // AddPlot returns a record index counted from 0, so the control item is i + 1. YAxis is written
  // as the axis name, "Right".
  page.Graph()->Plots().Item(i + 1).SetYAxis(third);
  // A color wider than 24 bits is written in full, as eight hex digits.
  page.Graph()->Plots().Item(i + 1).SetColor(0xFFFFFFFF);
  _PlotData& record = page.Plot(i);
  record.BinWidth = 0.25;
  record.nBin = 64;
  record.Offset = -12.5;
  record.Start = 10;
  record.End = -7;
  record.Point = 9;

  const std::string text = Write(frame);
  EXPECT_NE(text.find("\t\t\t<Graph Name=\"Hist\" Type=\"1\">\n"), std::string::npos);
  EXPECT_NE(text.find("\t\t\t\t\t<Axis Name=\"Right\" Format=\"0.0\" Log=\"1\" Min=\"0.500000\" "
                      "Max=\"1000.000000\" Auto=\"0\" Right=\"1\"/>\n"),
            std::string::npos)
      << text;
  const std::string plot =
      "Color=\"0xFFFFFFFF\" YAxis=\"Right\" Data=\"-1\" XData=\"-1\" "
      "Point=\"9\"";
  EXPECT_NE(text.find(plot), std::string::npos) << text;
  EXPECT_NE(text.find("BinWidth=\"0.250000\" nBin=\"64\" Offset=\"-12.500000\""),
            std::string::npos);
  EXPECT_NE(text.find("Start=\"10\" End=\"-7\""), std::string::npos);
  // Six characters past the start of File=" is just inside the quote, so the first stored path
  // must begin exactly with "./a.csv".
  EXPECT_EQ(text.find("./a.csv"), text.find("File=\"") + 6);
}

TEST(WorkspaceWriter, NumberForms) {
  struct Row {
    double value;
    const char16_t* text;
  };
  // Rounding is to six decimals: 2.5e-6 becomes 0.000003. A tiny negative value keeps its minus
  // sign, and 1e20 is written in full rather than with an exponent.
  const Row rows[] = {{0.01, u"0.010000"},
                      {-12.5, u"-12.500000"},
                      {2048, u"2048.000000"},
                      {0.0000001, u"0.000000"},
                      {-0.0000001, u"-0.000000"},
                      {2.5e-6, u"0.000003"},
                      {1e20, u"100000000000000000000.000000"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(FormatFixed(row.value), row.text);
  }
  // Colors are padded to at least six uppercase hex digits and never cut short; 0x1ABCDEF keeps
  // all seven.
  EXPECT_EQ(FormatColor(255), u"0x0000FF");
  EXPECT_EQ(FormatColor(0), u"0x000000");
  EXPECT_EQ(FormatColor(0xFFFFFFFF), u"0xFFFFFFFF");
  EXPECT_EQ(FormatColor(0x1ABCDEF), u"0x1ABCDEF");
}

// Quotes, ampersands and less-than signs become entities; a tab separator a reference; a
// separator of code 0 is an empty value.
TEST(WorkspaceWriter, ValuesTheMarkupWouldBreak) {
  CTestFrame frame;
  CChildFrameData& first = frame.AddDocument().DocumentData();
  // '&', '<' and '"' become entities, while '>' is left alone, as "&lt;1>" in the expected text
  // shows.
  first.SetFile(u"/work/R&D <1>/\"q\".csv");
  first.SetSeparator('\t');
  first.SetDataTimeFormat(u"%Y & \"%m\" < %d");
  frame.Page(0, 0).SetName(QStringLiteral("a<b&c\"d"));
  CChildFrameData& second = frame.AddDocument().DocumentData();
  second.SetFile(u"/work/b.csv");
  // With a separator of code 0 the attribute is written as Separator="".
  second.SetSeparator(0);

  const std::string text = Write(frame);
  EXPECT_NE(text.find("<Document File=\"./R&amp;D &lt;1>/&quot;q&quot;.csv\" Separator=\"&#9;\" "
                      "DataTimeFormat=\"%Y &amp; &quot;%m&quot; &lt; %d\">\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("<Graph Name=\"a&lt;b&amp;c&quot;d\" Type=\"0\">"), std::string::npos);
  // The second document's path is also made relative to the same workspace folder.
  EXPECT_NE(text.find("File=\"./b.csv\" Separator=\"\" "), std::string::npos);
}

// Text within ISO 8859-1 is one byte per character under the usual declaration; one character
// above it turns the whole file into UTF-8 with a declaration that says so.
TEST(WorkspaceWriter, EncodingFollowsTheCharacters) {
  CTestFrame frame;
  // é is within ISO 8859-1, so it is written as the single byte 0xE9.
  frame.AddDocument().DocumentData().SetFile(u"/work/caf\u00e9.csv");
  std::string text = Write(frame);
  // An rfind starting at position 0 only matches at the start, so this checks that the file begins
  // with that declaration.
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n", 0), 0u);
  EXPECT_NE(text.find("File=\"./caf\xe9.csv\""), std::string::npos);

  // Characters beyond ISO 8859-1 in any value switch the whole file, so the earlier é then becomes
  // the two bytes C3 A9.
  frame.Page(0, 0).SetName(QString::fromUtf8("\xd0\x93\xd1\x80\xd0\xb0\xd1\x84"));  // Cyrillic
  text = Write(frame);
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u);
  EXPECT_NE(text.find("File=\"./caf\xc3\xa9.csv\""), std::string::npos);
  EXPECT_NE(text.find("Name=\"\xd0\x93\xd1\x80\xd0\xb0\xd1\x84\""), std::string::npos);
}

// The data file path is stored relative to the folder of the workspace file being written.
TEST(WorkspaceWriter, FilePathRelativeToTheWorkspaceFolder) {
  struct Row {
    const char16_t* workspace;
    const char16_t* file;
    const char* stored;
  };
  // From /home/u to /mnt/d the path climbs two folders. A workspace at the root has folder "/",
  // and a relative data path is stored unchanged.
  const Row rows[] = {
      {u"/work/run.gph", u"/work/log.csv", "./log.csv"},
      {u"/work/sub/run.gph", u"/work/data/log.csv", "../data/log.csv"},
      {u"/home/u/run.gph", u"/mnt/d/log.csv", "../../mnt/d/log.csv"},
      {u"/run.gph", u"/data/log.csv", "./data/log.csv"},
      {u"/work/run.gph", u"empty", "empty"},
  };
  for (const Row& row : rows) {
    // A fresh frame for each row keeps each written file to a single document.
    CTestFrame frame;
    frame.AddDocument().DocumentData().SetFile(row.file);
    const std::string text = Write(frame, row.workspace);
    SCOPED_TRACE(row.stored);
    // The space after the closing quote makes sure the stored path ends exactly there.
    EXPECT_NE(text.find("File=\"" + std::string(row.stored) + "\" "), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace vexaplot
