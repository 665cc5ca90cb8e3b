#include <gtest/gtest.h>

#include <qcustomplot.h>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <string>

#include "DateTime.h"
#include "Errors.h"
#include "TestHost.h"
#include "TextConv.h"
#include "WorkspaceOutput.h"
#include "WorkspaceReader.h"
#include "WorkspaceWriter.h"

namespace vexaplot {
namespace {

using test::CTestDocument;
using test::CTestFrame;

// Writes fixtures into a fresh folder and loads them as workspaces.
class WorkspaceReader : public ::testing::Test {
 protected:
  std::u16string PathOf(const QString& name) const { return m_dir.filePath(name).toStdU16String(); }
  std::u16string Put(const std::string& bytes, const QString& name = QStringLiteral("run.gph")) {
    QFile file(m_dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return PathOf(name);
  }
  WorkspaceLoad Load(const std::string& bytes) { return LoadWorkspace(frame, Put(bytes)); }
  std::u16string Folder() const { return m_dir.path().toStdU16String(); }

  QTemporaryDir m_dir;
  CTestFrame frame;
};

std::string Written(CTestFrame& frame, const std::u16string& path) {
  CWorkspaceOutput out(path);
  WriteXml(frame, out);
  return out.Bytes();
}

std::string Label(CGraphPage& page, int plotIndex) {
  return page.Graph()
      ->Labels()
      .Item(QStringLiteral("L%1").arg(plotIndex))
      .Text()
      .Value()
      .toStdString();
}

std::uint32_t LabelColor(CGraphPage& page, int plotIndex) {
  return page.Graph()->Labels().Item(QStringLiteral("L%1").arg(plotIndex)).Text().Color();
}

// Two documents, several graphs, three axes, histogram settings and awkward values, written
// and read back: the second workspace holds every setting of the first, so that writing it
// gives the same bytes; what the bytes do not show is checked on the objects.
TEST_F(WorkspaceReader, RoundTripRestoresEverySetting) {
  CTestFrame source;
  CChildFrameData& d1 = source.AddDocument().DocumentData();
  d1.SetFile(Folder() + u"/data/R&D \"1\" <a>.csv");
  d1.SetSeparator('\t');
  d1.SetDataTimeFormat(u"%Y-%m-%d %H:%M");
  CGraphPage& g1 = source.Page(0, 0);
  g1.SetName(QStringLiteral("Temp & <Press> \"x\""));
  CWGraph& c1 = *g1.Graph();
  c1.Axes().Item(1).SetName(QStringLiteral("Time"));
  c1.Axes().Item(1).SetFormat(QStringLiteral("hh:nn"));
  c1.Axes().Item(1).SetRange(150, 200);
  c1.Axes().Item(1).SetAuto(false);
  c1.Axes().Item(2).SetLog(true);
  c1.Axes().Item(2).SetRange(0.001, 1e6);
  c1.Axes().Item(2).SetAuto(false);
  CWAxis& extra = c1.Axes().Add();
  extra.SetName(QStringLiteral("Volts"));
  extra.SetOpposite(true);
  extra.SetRange(-20, -10);
  extra.SetAuto(false);
  c1.Plots().Item(1).SetName(QStringLiteral("T<1>"));
  c1.Plots().Item(1).SetColor(0xFFFFFFFF);
  c1.Plots().Item(1).SetWidth(3);
  g1.Plot(0).Data = 1;
  g1.Plot(0).End = -5;
  const int p2 = g1.AddPlot();
  c1.Plots().Item(p2 + 1).SetName(QStringLiteral("Volts \"A\""));
  c1.Plots().Item(p2 + 1).SetYAxis(extra);
  c1.Plots().Item(p2 + 1).SetColor(0x123456);
  c1.Plots().Item(p2 + 1).SetPointColor(0xABCDEF);
  g1.Plot(p2).Data = 2;
  g1.Plot(p2).XData = 0;
  g1.Plot(p2).Point = 10;
  g1.Plot(p2).Start = 100;
  g1.Plot(p2).End = 2000;
  const int h = source.Doc(0).AddGraphPage();
  CGraphPage& g2 = source.Page(0, h);
  g2.SetType(CGraphPage::kHistogram);
  g2.Plot(0).BinWidth = 0.125;
  g2.Plot(0).nBin = 300;
  g2.Plot(0).Offset = -3.5;
  g2.Graph()->Plots().Item(1).SetFillColor(0x00FF00);
  g2.Graph()->Plots().Item(1).SetLineBaseColor(0x0000FF);
  CChildFrameData& d2 = source.AddDocument().DocumentData();
  d2.SetFile(u"/elsewhere/other.csv");
  d2.SetSeparator(0);
  source.Doc(1).AddGraphPage();
  source.Doc(1).AddGraphPage();

  const std::string bytes = Written(source, PathOf(QStringLiteral("run.gph")));
  const WorkspaceLoad result = Load(bytes);
  ASSERT_EQ(result.error, 0) << std::string(result.errorText.begin(), result.errorText.end());

  EXPECT_EQ(Written(frame, PathOf(QStringLiteral("run.gph"))), bytes);
  ASSERT_EQ(frame.DocumentCount(), 2);
  EXPECT_EQ(frame.Doc(0).DocumentData().File(), d1.File());
  EXPECT_EQ(frame.Doc(0).DocumentData().Separator(), '\t');
  EXPECT_EQ(frame.Doc(0).DocumentData().DatePattern(), d1.DatePattern());
  EXPECT_EQ(frame.Doc(1).DocumentData().Separator(), 0);
  EXPECT_EQ(frame.Doc(1).DocumentData().File(), u"/elsewhere/other.csv");
  EXPECT_EQ(frame.Doc(0).GraphPageCount(), 2);
  EXPECT_EQ(frame.Doc(1).GraphPageCount(), 3);
  CGraphPage& r1 = frame.Page(0, 0);
  EXPECT_EQ(r1.Graph()->Axes().Item(1).Min(), 150);
  EXPECT_EQ(r1.Graph()->Axes().Item(1).Max(), 200);
  EXPECT_EQ(r1.Graph()->Axes().Item(3).Min(), -20);
  EXPECT_TRUE(r1.Graph()->Axes().Item(3).SecondSide().OnOppositeSide());
  EXPECT_EQ(&r1.Graph()->Plots().Item(2).YAxis(), &r1.Graph()->Axes().Item(3));
  // The legend follows the plot's name and colour, except for the colour 0xFFFFFFFF.
  EXPECT_EQ(Label(r1, 0), "T<1>");
  EXPECT_EQ(Label(r1, 1), "Volts \"A\"");
  EXPECT_EQ(LabelColor(r1, 1), 0x123456u);
  EXPECT_EQ(LabelColor(r1, 0), LabelColor(*frame.Doc(1).GraphPage(0), 0));
  // Every plot record feeds from its own document.
  for (int d = 0; d < 2; ++d) {
    for (int p = 0; p < frame.Doc(d).GraphPageCount(); ++p) {
      CGraphPage& page = frame.Page(d, p);
      for (int i = 0; i < page.PlotCount(); ++i) {
        EXPECT_EQ(page.Plot(i).document, &frame.Doc(d).DocumentData());
      }
    }
  }
  EXPECT_EQ(frame.tree.added.size(), 2u);
}

constexpr const char* kHead = "<?xml version=\"1.0\" encoding=\"UTF - 8\"?>\n";

std::string Doc(const std::string& graphs, const std::string& attributes = "File=\"a.csv\"") {
  return "<Document " + attributes + "><Graphs>" + graphs + "</Graphs></Document>";
}

std::string Graph(const std::string& axes, const std::string& plots,
                  const std::string& attributes = "Name=\"G\"") {
  return "<Graph " + attributes + "><Axes>" + axes + "</Axes><Plots>" + plots + "</Plots></Graph>";
}

// Import settings that differ from the default are written after the date-time format and read
// back; a document with the defaults gets none of them.
TEST_F(WorkspaceReader, ImportSettingsRoundTrip) {
  CTestFrame source;
  CChildFrameData& changed = source.AddDocument().DocumentData();
  changed.SetFile(Folder() + u"/a.csv");
  changed.SetSeparator(';');
  ImportSettings import;
  import.skipLines = 12;
  import.header = HeaderMode::kYes;
  import.quote = QuoteMode::kDoubleQuote;
  import.decimalComma = true;
  import.missing = MissingMode::kGap;
  import.lineEnd = LineEndMode::kCr;
  import.thousands = ThousandsMode::kPoint;
  import.unitRows = 2;
  changed.SetImport(import);
  CChildFrameData& some = source.AddDocument().DocumentData();
  some.SetFile(Folder() + u"/b.csv");
  ImportSettings only;
  only.header = HeaderMode::kNo;
  some.SetImport(only);
  source.AddDocument().DocumentData().SetFile(Folder() + u"/c.csv");

  const std::string bytes = Written(source, PathOf(QStringLiteral("run.gph")));
  EXPECT_NE(bytes.find("<Document File=\"./a.csv\" Separator=\";\" DataTimeFormat=\"%d/%m/%Y "
                       "%H:%M:%S\" SkipLines=\"12\" Header=\"yes\" Quote=\"dq\" DecimalComma=\"1\" "
                       "Missing=\"gap\" LineEnd=\"cr\" Thousands=\"point\" UnitRows=\"2\">\n"),
            std::string::npos)
      << bytes;
  EXPECT_NE(bytes.find("File=\"./b.csv\" Separator=\",\" DataTimeFormat=\"%d/%m/%Y %H:%M:%S\" "
                       "Header=\"no\">\n"),
            std::string::npos);
  EXPECT_NE(bytes.find("File=\"./c.csv\" Separator=\",\" DataTimeFormat=\"%d/%m/%Y %H:%M:%S\">\n"),
            std::string::npos);
  const WorkspaceLoad result = Load(bytes);
  ASSERT_EQ(result.error, 0);
  ASSERT_EQ(frame.DocumentCount(), 3);
  EXPECT_EQ(frame.Doc(0).DocumentData().Import(), import);
  EXPECT_EQ(frame.Doc(1).DocumentData().Import(), only);
  EXPECT_TRUE(frame.Doc(2).DocumentData().Import().IsDefault());
  EXPECT_EQ(Written(frame, PathOf(QStringLiteral("run.gph"))), bytes);
  // Names in any letter case; the quote also by its character.
  CTestFrame upper;
  LoadWorkspace(upper, Put(std::string(kHead) + "<Documents>" +
                           Doc("",
                               "File=\"a.csv\" header=\"YES\" MISSING=\"Gap\" "
                               "Quote=\"&quot;\" DecimalComma=\"True\" SkipLines=\" 7 \"") +
                           "</Documents>"));
  ASSERT_EQ(upper.DocumentCount(), 1);
  EXPECT_EQ(upper.Doc(0).DocumentData().Import().header, HeaderMode::kYes);
  EXPECT_EQ(upper.Doc(0).DocumentData().Import().missing, MissingMode::kGap);
  EXPECT_EQ(upper.Doc(0).DocumentData().Import().quote, QuoteMode::kDoubleQuote);
  EXPECT_TRUE(upper.Doc(0).DocumentData().Import().decimalComma);
  EXPECT_EQ(upper.Doc(0).DocumentData().Import().skipLines, 7);
}

// Derived columns are written after the graphs of their document, in order, only when the
// document has some, and read back from either side of the graphs; one without a name is
// refused and the others stay.
TEST_F(WorkspaceReader, DerivedColumnsRoundTrip) {
  CTestFrame source;
  CChildFrameData& with = source.AddDocument().DocumentData();
  with.SetFile(Folder() + u"/a.csv");
  const std::vector<DerivedColumn> derived = {{u"P", u"[U (V)]*[I] > 2 ? 1 : 0"},
                                              {u"E \"x\"", u"integ(P, c0) & 1"}};
  with.SetDerived(derived);
  source.AddDocument().DocumentData().SetFile(Folder() + u"/b.csv");

  const std::string bytes = Written(source, PathOf(QStringLiteral("run.gph")));
  EXPECT_NE(bytes.find("\t\t</Graphs>\n"
                       "\t\t<Derived Name=\"P\" Expr=\"[U (V)]*[I] > 2 ? 1 : 0\"/>\n"
                       "\t\t<Derived Name=\"E &quot;x&quot;\" Expr=\"integ(P, c0) &amp; 1\"/>\n"
                       "\t</Document>\n\t<Document File=\"./b.csv\""),
            std::string::npos)
      << bytes;
  EXPECT_EQ(bytes.find("<Derived", bytes.find("b.csv")), std::string::npos);
  ASSERT_EQ(Load(bytes).error, 0);
  ASSERT_EQ(frame.DocumentCount(), 2);
  EXPECT_EQ(frame.Doc(0).DocumentData().Derived(), derived);
  EXPECT_TRUE(frame.Doc(1).DocumentData().Derived().empty());
  EXPECT_EQ(Written(frame, PathOf(QStringLiteral("run.gph"))), bytes);

  CTestFrame before;
  const WorkspaceLoad load = LoadWorkspace(
      before, Put(std::string(kHead) +
                  "<Documents><Document File=\"a.csv\"><Derived Name=\"A\" Expr=\"1\"/>"
                  "<Graphs/><derived name=\"\" Expr=\"2\"/><DERIVED NAME=\"B\" EXPR=\"A+1\"/>"
                  "</Document></Documents>"));
  EXPECT_NE(load.errorText.find(u"derived on line 2: Name is missing or empty"),
            std::u16string::npos)
      << ToUtf8(load.errorText);
  ASSERT_EQ(before.DocumentCount(), 1);
  EXPECT_EQ(before.Doc(0).DocumentData().Derived(),
            (std::vector<DerivedColumn>{{u"A", u"1"}, {u"B", u"A+1"}}));
}

// Columns with date-time formats of their own are written as elements of their document only
// when it has some, and read back in column order; a bad index or format is refused alone.
TEST_F(WorkspaceReader, ColumnFormatsRoundTrip) {
  CTestFrame source;
  CChildFrameData& with = source.AddDocument().DocumentData();
  with.SetFile(Folder() + u"/a.csv");
  ImportSettings import;
  import.columnFormats = {{1, u"%H:%M:%S"}, { 3, u"%Y-%m-%d \"%H\"" }};
  with.SetImport(import);
  source.AddDocument().DocumentData().SetFile(Folder() + u"/b.csv");

  const std::string bytes = Written(source, PathOf(QStringLiteral("run.gph")));
  EXPECT_NE(bytes.find("\t\t</Graphs>\n"
                       "\t\t<ColumnFormat Column=\"1\" Format=\"%H:%M:%S\"/>\n"
                       "\t\t<ColumnFormat Column=\"3\" Format=\"%Y-%m-%d &quot;%H&quot;\"/>\n"
                       "\t</Document>\n\t<Document File=\"./b.csv\""),
            std::string::npos)
      << bytes;
  ASSERT_EQ(Load(bytes).error, 0);
  ASSERT_EQ(frame.DocumentCount(), 2);
  EXPECT_EQ(frame.Doc(0).DocumentData().Import(), import);
  EXPECT_TRUE(frame.Doc(1).DocumentData().Import().IsDefault());
  EXPECT_EQ(Written(frame, PathOf(QStringLiteral("run.gph"))), bytes);

  CTestFrame bad;
  const WorkspaceLoad load = LoadWorkspace(
      bad, Put(std::string(kHead) +
               "<Documents><Document File=\"a.csv\"><ColumnFormat Column=\"2\" Format=\"%H\"/>"
               "<ColumnFormat Column=\"-1\" Format=\"%H\"/><ColumnFormat Column=\"4\" "
               "Format=\"(%d)+\"/><columnformat column=\"0\" format=\"%M\"/>"
               "</Document></Documents>"));
  EXPECT_NE(load.errorText.find(u"Column is not a column index from 0"), std::u16string::npos)
      << ToUtf8(load.errorText);
  ASSERT_EQ(bad.DocumentCount(), 1);
  EXPECT_EQ(bad.Doc(0).DocumentData().Import().columnFormats,
            (std::vector<ColumnFormat>{{0, u"%M"}, {2, u"%H"}}));
}

// An axis title and a plot that connects its points across gaps are written, after the other
// attributes, only when set, and read back; axes and plots without them are written as always.
TEST_F(WorkspaceReader, AxisTitleAndConnectGapsRoundTrip) {
  CTestFrame source;
  CChildFrameData& data = source.AddDocument().DocumentData();
  data.SetFile(Folder() + u"/a.csv");
  CGraphPage& page = source.Page(0, 0);
  CWGraph& graph = *page.Graph();
  graph.Axes().Item(2).SetTitle(QStringLiteral("Force [N] & \"load\""));
  CWAxis& right = graph.Axes().Add();
  page.AddPlot();
  graph.Plots().Item(1).SetConnectGaps(true);
  right.SetTitle(QString());

  const std::string bytes = Written(source, PathOf(QStringLiteral("run.gph")));
  EXPECT_NE(bytes.find("Right=\"0\" Title=\"Force [N] &amp; &quot;load&quot;\"/>\n"),
            std::string::npos)
      << bytes;
  EXPECT_NE(bytes.find("<Axis Name=\"XAxis\" Format=\"\" Log=\"0\""), std::string::npos);
  EXPECT_EQ(bytes.find("Title=\"\""), std::string::npos) << "an axis without a title has none";
  EXPECT_NE(bytes.find("LineBaseColor=\"0x404040\" ConnectGaps=\"1\"/>\n"), std::string::npos);
  EXPECT_EQ(bytes.find("ConnectGaps=\"0\""), std::string::npos);

  ASSERT_EQ(Load(bytes).error, 0);
  CWGraph& back = *frame.Page(0, 0).Graph();
  EXPECT_EQ(back.Axes().Item(2).Title(), QStringLiteral("Force [N] & \"load\""));
  EXPECT_EQ(back.Axes().Item(2).Handle()->label(), QStringLiteral("Force [N] & \"load\""));
  EXPECT_TRUE(back.Axes().Item(1).Title().isEmpty());
  EXPECT_TRUE(back.Plots().Item(1).ConnectGaps());
  EXPECT_FALSE(back.Plots().Item(2).ConnectGaps());
  EXPECT_EQ(Written(frame, PathOf(QStringLiteral("run.gph"))), bytes);

  // Any letter case, and the forms of the other switches.
  struct Row {
    const char* plot;
    bool connects;
  };
  const Row rows[] = {{"<Plot CONNECTGAPS=\"True\"/>", true}, {"<Plot ConnectGaps=\"0\"/>", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.plot);
    CTestFrame local;
    const WorkspaceLoad result = LoadWorkspace(
        local, Put(kHead + std::string("<Documents>") +
                   Doc(Graph("<Axis/><Axis Title=\"T\"/>", row.plot)) + "</Documents>"));
    ASSERT_EQ(result.error, 0);
    EXPECT_EQ(local.Page(0, 0).Graph()->Plots().Item(1).ConnectGaps(), row.connects);
    EXPECT_EQ(local.Page(0, 0).Graph()->Axes().Item(2).Title(), QStringLiteral("T"));
  }
}

// Following the end is written on the X axis only where it is set, so that other axes read
// and write as before; a range zoomed by hand while following stays so after a round trip.
TEST_F(WorkspaceReader, FollowTheEndRoundTripsOnTheXAxis) {
  CTestFrame source;
  CChildFrameData& data = source.AddDocument().DocumentData();
  data.SetFile(Folder() + u"/a.csv");
  source.Doc(0).AddGraphPage();
  CWAxis& x = source.Page(0, 0).Graph()->Axes().Item(1);
  x.SetFormat(QStringLiteral("hh:mm:ss"));
  x.SetSpan(QStringLiteral("10 min"));
  x.SetFollowEnd(true);
  x.SetAuto(false);  // zoomed by hand: it left the end
  source.Page(0, 1).Graph()->Axes().Item(1).SetSpan(QStringLiteral("500"));

  const std::string bytes = Written(source, PathOf(QStringLiteral("run.gph")));
  EXPECT_NE(bytes.find("Auto=\"0\" Right=\"0\" Span=\"10 min\" FollowEnd=\"1\"/>\n"),
            std::string::npos)
      << bytes;
  EXPECT_NE(bytes.find("Right=\"0\" Span=\"500\"/>\n"), std::string::npos) << bytes;
  EXPECT_EQ(bytes.find("FollowEnd=\"0\""), std::string::npos);
  EXPECT_EQ(bytes.find("Span=\"\""), std::string::npos);
  ASSERT_EQ(Load(bytes).error, 0);
  const CWAxis& back = frame.Page(0, 0).Graph()->Axes().Item(1);
  EXPECT_EQ(back.Span(), QStringLiteral("10 min"));
  EXPECT_TRUE(back.FollowEnd());
  EXPECT_FALSE(back.Auto());
  EXPECT_FALSE(back.HoldsEnd());
  EXPECT_EQ(frame.Page(0, 1).Graph()->Axes().Item(1).Span(), QStringLiteral("500"));
  EXPECT_FALSE(frame.Page(0, 1).Graph()->Axes().Item(1).FollowEnd());
  EXPECT_EQ(Written(frame, PathOf(QStringLiteral("run.gph"))), bytes);
}

// Fit Y to visible is on for every graph until turned off; only a graph that has it off says
// so in the file, and stored graphs read as before.
TEST_F(WorkspaceReader, FitYToVisibleIsWrittenOnlyWhenOff) {
  CTestFrame source;
  CChildFrameData& data = source.AddDocument().DocumentData();
  data.SetFile(Folder() + u"/a.csv");
  source.Doc(0).AddGraphPage();
  ASSERT_TRUE(source.Page(0, 0).Graph()->FitYToVisible());
  source.Page(0, 1).Graph()->SetFitYToVisible(false);

  const std::string bytes = Written(source, PathOf(QStringLiteral("run.gph")));
  EXPECT_NE(bytes.find("<Graph Name=\"Graph-1\" Type=\"0\">\n"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("<Graph Name=\"Graph-2\" Type=\"0\" FitYToVisible=\"0\">\n"),
            std::string::npos)
      << bytes;
  ASSERT_EQ(Load(bytes).error, 0);
  EXPECT_TRUE(frame.Page(0, 0).Graph()->FitYToVisible());
  EXPECT_FALSE(frame.Page(0, 1).Graph()->FitYToVisible());
  EXPECT_EQ(Written(frame, PathOf(QStringLiteral("run.gph"))), bytes);

  struct Row {
    const char* attributes;
    bool fits;
  };
  const Row rows[] = {{"Name=\"G\"", true},
                      {"Name=\"G\" FitYToVisible=\"false\"", false},
                      {"Name=\"G\" fityToVisible=\"1\"", true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.attributes);
    CTestFrame local;
    const WorkspaceLoad result = LoadWorkspace(
        local, Put(kHead + std::string("<Documents>") +
                   Doc(Graph("<Axis/><Axis/>", "<Plot/>", row.attributes)) + "</Documents>"));
    ASSERT_EQ(result.error, 0);
    EXPECT_EQ(local.Page(0, 0).Graph()->FitYToVisible(), row.fits);
  }
}

// A spectrum graph writes its settings after its type, and reads them back; graphs of the other
// types write none of them, so that their elements read as before.
TEST_F(WorkspaceReader, SpectrumSettingsRoundTripOnSpectrumGraphsOnly) {
  CTestFrame source;
  CChildFrameData& data = source.AddDocument().DocumentData();
  data.SetFile(Folder() + u"/a.csv");
  source.Doc(0).AddGraphPage();
  source.Doc(0).AddGraphPage();
  SpectrumSettings settings;
  settings.window = SpectrumWindow::kBlackmanHarris;
  settings.segmentLength = 1024;
  settings.removeMean = false;
  settings.scale = SpectrumScale::kPowerDensity;
  source.Page(0, 1).SetType(CGraphPage::kSpectrum);
  source.Page(0, 1).SetSpectrum(settings);
  source.Page(0, 2).SetType(CGraphPage::kHistogram);
  source.Page(0, 2).SetSpectrum(settings);  // not a spectrum: not written

  const std::string bytes = Written(source, PathOf(QStringLiteral("run.gph")));
  EXPECT_NE(bytes.find("<Graph Name=\"Graph-1\" Type=\"0\">\n"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("<Graph Name=\"Graph-2\" Type=\"2\" Window=\"3\" Segment=\"1024\" "
                       "RemoveMean=\"0\" Scale=\"2\">\n"),
            std::string::npos)
      << bytes;
  EXPECT_NE(bytes.find("<Graph Name=\"Graph-3\" Type=\"1\">\n"), std::string::npos) << bytes;
  ASSERT_EQ(Load(bytes).error, 0);
  EXPECT_EQ(frame.Page(0, 0).Type(), CGraphPage::kXyPlot);
  EXPECT_EQ(frame.Page(0, 1).Type(), CGraphPage::kSpectrum);
  EXPECT_EQ(frame.Page(0, 1).Spectrum(), settings);
  EXPECT_EQ(frame.Page(0, 2).Spectrum(), SpectrumSettings());
  EXPECT_EQ(Written(frame, PathOf(QStringLiteral("run.gph"))), bytes);
}

// A document that follows its file says Follow="1", written last; one that does not says
// nothing, so that its element reads as before.
TEST_F(WorkspaceReader, FollowIsWrittenOnlyWhenOn) {
  CTestFrame source;
  CChildFrameData& follows = source.AddDocument().DocumentData();
  follows.SetFile(Folder() + u"/a.csv");
  follows.SetFollows(true);
  source.AddDocument().DocumentData().SetFile(Folder() + u"/b.csv");

  const std::string bytes = Written(source, PathOf(QStringLiteral("run.gph")));
  EXPECT_NE(bytes.find("<Document File=\"./a.csv\" Separator=\",\" DataTimeFormat=\"%d/%m/%Y "
                       "%H:%M:%S\" Follow=\"1\">\n"),
            std::string::npos)
      << bytes;
  EXPECT_NE(bytes.find("<Document File=\"./b.csv\" Separator=\",\" DataTimeFormat=\"%d/%m/%Y "
                       "%H:%M:%S\">\n"),
            std::string::npos)
      << bytes;
  ASSERT_EQ(Load(bytes).error, 0);
  ASSERT_EQ(frame.DocumentCount(), 2);
  EXPECT_TRUE(frame.Doc(0).DocumentData().Follows());
  EXPECT_FALSE(frame.Doc(1).DocumentData().Follows());
  EXPECT_EQ(Written(frame, PathOf(QStringLiteral("run.gph"))), bytes);

  const struct {
    const char* attributes;
    bool follows;
  } rows[] = {{"File=\"a.csv\" Follow=\"0\"", false},
              {"Follow=\"true\" File=\"a.csv\"", true},
              {"File=\"a.csv\" follow=\"1\"", true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.attributes);
    CTestFrame local;
    const WorkspaceLoad result = LoadWorkspace(
        local, Put(kHead + std::string("<Documents>") + Doc("", row.attributes) + "</Documents>"));
    ASSERT_EQ(result.error, 0);
    EXPECT_EQ(local.Doc(0).DocumentData().Follows(), row.follows);
  }
}

std::u16string Alone(const std::function<void(CWorkspaceOutput&)>& write) {
  CWorkspaceOutput out(u"");
  write(out);
  return out.Text();
}

// A graph, an axis or a plot written on its own is read back as a further one of its kind,
// appended with every setting, never taking the place of the page, axes or plot a graph
// starts with.
TEST_F(WorkspaceReader, SingleElementsAreReadAsFurtherOnesOfTheirKind) {
  CTestFrame source;
  CTestDocument& from = source.AddDocument();
  CGraphPage& page = source.Page(0, 0);
  page.SetName(QStringLiteral("Temps \u00b0C \u0394"));
  page.SetType(CGraphPage::kHistogram);
  CWAxis& axis = page.Graph()->Axes().Add();
  axis.SetTitle(QStringLiteral("Druck \u2206p"));
  axis.SetAuto(false);
  axis.SetMin(-3.5);
  const int second = page.AddPlot();
  _PlotData& record = page.Plot(second);
  page.SetPlotName(record, QStringLiteral("q & \"r\""));
  record.plot->SetYAxis(axis);
  record.plot->SetWidth(4);
  record.Data = 2;
  record.Start = 7;
  record.nBin = 99;
  const std::u16string graphText = Alone([&](CWorkspaceOutput& out) { WriteXml(page, out); });
  const std::u16string axisText = Alone([&](CWorkspaceOutput& out) { WriteXml(axis, out); });
  const std::u16string plotText = Alone([&](CWorkspaceOutput& out) { WriteXml(record, out); });

  CTestDocument& to = frame.AddDocument();
  CGraphPage& first = *to.GraphPage(0);
  const std::u16string firstBefore = Alone([&](CWorkspaceOutput& out) { WriteXml(first, out); });
  ASSERT_TRUE(ReadWorkspaceElement(to, nullptr, graphText));
  ASSERT_EQ(to.GraphPageCount(), 2);
  EXPECT_EQ(Alone([&](CWorkspaceOutput& out) { WriteXml(*to.GraphPage(1), out); }), graphText);
  EXPECT_EQ(Alone([&](CWorkspaceOutput& out) { WriteXml(first, out); }), firstBefore);

  ASSERT_TRUE(ReadWorkspaceElement(to, &first, axisText));
  ASSERT_EQ(first.Graph()->Axes().Count(), 3);
  EXPECT_EQ(Alone([&](CWorkspaceOutput& out) { WriteXml(first.Graph()->Axes().Item(3), out); }),
            axisText);
  ASSERT_TRUE(ReadWorkspaceElement(to, &first, plotText));
  ASSERT_EQ(first.PlotCount(), 2);
  EXPECT_EQ(first.Plot(1).document, &to.DocumentData());
  EXPECT_EQ(&first.Plot(1).plot->YAxis(), &first.Graph()->Axes().Item(3));
  EXPECT_EQ(Alone([&](CWorkspaceOutput& out) { WriteXml(first.Plot(1), out); }), plotText);
  EXPECT_EQ(Label(first, first.Plot(1).plotIndex), "q & \"r\"");
  EXPECT_EQ(first.Plot(0).plot->Name(), QStringLiteral("Plot-1"));
  EXPECT_EQ(from.GraphPageCount(), 1);

  // Anything else is refused: another element, an axis or plot without a page, two elements,
  // a value the reader does not take.
  const std::u16string refused[] = {u"<Plots/>", u"<Graph/><Graph/>", u"<Plot Width=\"5000\"/>",
                                    u"not XML"};
  for (const std::u16string& text : refused) {
    SCOPED_TRACE(ToUtf8(text));
    EXPECT_FALSE(ReadWorkspaceElement(to, &first, text));
  }
  EXPECT_FALSE(ReadWorkspaceElement(to, nullptr, axisText));
}

TEST_F(WorkspaceReader, FirstGraphAxisAndPlotReuseWhatTheControlHas) {
  const std::string twoGraphs = Graph("", "") + Graph("", "");
  const std::string threeAxes = "<Axis Name=\"A\"/><Axis Name=\"B\"/><Axis Name=\"C\"/>";
  const std::string oneAxis = "<Axis Name=\"Only\"/>";
  const std::string threePlots = "<Plot Name=\"p\"/><Plot/><Plot/>";
  ASSERT_EQ(Load(kHead + std::string("<Documents>") + Doc(twoGraphs) +
                 Doc(Graph(threeAxes, threePlots) + Graph(oneAxis, "<Plot Name=\"q\"/>")) +
                 "</Documents>")
                .error,
            0);
  ASSERT_EQ(frame.DocumentCount(), 2);
  EXPECT_EQ(frame.Doc(0).GraphPageCount(), 2);
  EXPECT_EQ(frame.Doc(1).GraphPageCount(), 2);
  CWGraph& three = *frame.Page(1, 0).Graph();
  EXPECT_EQ(three.Axes().Count(), 3);
  EXPECT_EQ(three.Axes().Item(3).Name(), QStringLiteral("C"));
  EXPECT_EQ(three.Plots().Count(), 3);
  EXPECT_EQ(frame.Page(1, 0).PlotCount(), 3);
  EXPECT_EQ(three.Plots().Item(1).Name(), QStringLiteral("p"));
  CWGraph& one = *frame.Page(1, 1).Graph();
  EXPECT_EQ(one.Axes().Count(), 2);
  EXPECT_EQ(one.Axes().Item(1).Name(), QStringLiteral("Only"));
  EXPECT_EQ(one.Axes().Item(2).Name(), QStringLiteral("YAxis-1"));
  EXPECT_EQ(one.Plots().Count(), 1);
  EXPECT_EQ(frame.Page(1, 1).Name(), QStringLiteral("G"));
}

// Absent attributes leave what a new object has; letter case of names does not matter;
// attributes the format does not know are ignored.
TEST_F(WorkspaceReader, DefaultsLetterCaseAndUnknownAttributes) {
  ASSERT_EQ(Load(kHead + std::string("<DOCUMENTS><document FILE=\"x.csv\" Colour=\"red\">"
                                     "<graphs><GRAPH tYPE=\"1\"><axes/><plots><plot DATA=\"4\" "
                                     "bogus=\"1\"/></plots></GRAPH></graphs></document>"
                                     "</DOCUMENTS>"))
                .error,
            0);
  ASSERT_EQ(frame.DocumentCount(), 1);
  CChildFrameData& data = frame.Doc(0).DocumentData();
  EXPECT_EQ(data.File(), Folder() + u"/x.csv");
  EXPECT_EQ(data.Separator(), ',');
  EXPECT_EQ(data.DataTimeFormat(), u"%d/%m/%Y %H:%M:%S");
  CGraphPage& page = frame.Page(0, 0);
  EXPECT_EQ(page.Type(), CGraphPage::kHistogram);
  EXPECT_EQ(page.Name(), QStringLiteral("Graph-1"));
  EXPECT_EQ(page.Plot(0).Data, 4);
  EXPECT_EQ(page.Plot(0).XData, -1);
  EXPECT_EQ(page.Plot(0).nBin, 2048);
  EXPECT_EQ(page.Plot(0).BinWidth, 0.01);
  EXPECT_EQ(page.Plot(0).End, -1);
}

// A histogram read from a workspace keeps the bins stored in it, the defaults of a new plot
// too: the program chooses bins only for plots that nobody has given any.
TEST_F(WorkspaceReader, StoredBinsStayWhenTheDataArrive) {
  ASSERT_EQ(Load(kHead + std::string("<Documents><Document File=\"x.csv\"><Graphs><Graph "
                                     "Type=\"1\"><Axes/><Plots><Plot Data=\"0\" "
                                     "BinWidth=\"0.010000\" nBin=\"2048\" Offset=\"0.000000\"/>"
                                     "</Plots></Graph></Graphs></Document></Documents>"))
                .error,
            0);
  CGraphPage& page = frame.Page(0, 0);
  auto columns = std::make_shared<ColumnSet>(1);
  for (int i = 0; i < 100; ++i) (*columns)[0].push_back(22 + 4 * i / 99.0);
  page.ApplyColumns(columns);
  EXPECT_EQ(page.Plot(0).BinWidth, 0.01);
  EXPECT_EQ(page.Plot(0).nBin, 2048);
  EXPECT_EQ(page.Plot(0).Offset, 0);
  EXPECT_EQ(page.Plot(0).histogram.above, 100u) << "every value above the stored bins";
}

// Values as the C library and the colour parser read them.
TEST_F(WorkspaceReader, NumberReading) {
  ASSERT_EQ(Load(kHead + std::string("<Documents>") +
                 Doc(Graph("<Axis Min=\" 1.5e2xyz\" Max=\"0x1000\" Log=\"abc\" Auto=\"-0\"/>",
                           "<Plot Width=\"65537\" Color=\"255\" PointColor=\"0x0000ff\" "
                           "FillColor=\"12ab\" LineBaseColor=\"-0x10\" Data=\" +7\" XData=\"+-3\" "
                           "Start=\"99999999999\" End=\"-99999999999\" BinWidth=\"\" "
                           "Offset=\"-.5\"/>")) +
                 "</Documents>")
                .error,
            0);
  CGraphPage& page = frame.Page(0, 0);
  CWAxis& x = page.Graph()->Axes().Item(1);
  EXPECT_EQ(x.Min(), 150);
  EXPECT_EQ(x.Max(), 4096);  // atof reads hexadecimal
  EXPECT_FALSE(x.Log());
  EXPECT_FALSE(x.Auto());
  CWPlot& plot = page.Graph()->Plots().Item(1);
  EXPECT_EQ(plot.Width(), 1);  // 65537 cut to 16 bits
  EXPECT_EQ(plot.Color(), 255u);
  EXPECT_EQ(plot.PointColor(), 255u);
  EXPECT_EQ(plot.FillColor(), 12u);
  EXPECT_EQ(plot.LineBaseColor(), 0u);
  EXPECT_EQ(page.Plot(0).Data, 7);
  EXPECT_EQ(page.Plot(0).XData, 0);
  EXPECT_EQ(page.Plot(0).Start, 2147483647);
  EXPECT_EQ(page.Plot(0).End, -2147483647 - 1);
  EXPECT_EQ(page.Plot(0).BinWidth, 0.0);
  EXPECT_EQ(page.Plot(0).Offset, -0.5);
}

// What stops the walk, and that everything built before it is still listed and loaded.
TEST_F(WorkspaceReader, PartialLoadsKeepWhatWasBuilt) {
  struct Row {
    const char* name;
    std::string text;
    int error;
    int documents;
    bool complete;  // every element of the file handled
  };
  const std::string two = Doc("") + Doc("");
  const Row rows[] = {
      {"unknown element", "<Documents>" + Doc("") + "<Sheet/>" + Doc("") + "</Documents>", 16, 1,
       false},
      {"unknown element in a graph",
       "<Documents>" + Doc(Graph("", "", "Name=\"G\"><Legend/")) + "</Documents>", 16, 1, false},
      {"axis outside its axes", "<Documents>" + Doc("<Axis/>") + "</Documents>", 16, 1, false},
      {"document at the top", Doc(""), 16, 0, false},
      {"comment after the root", "<Documents>" + two + "</Documents>\n<!-- end -->\n", 17, 2, true},
      {"second root", "<Documents>" + two + "</Documents><Documents/>", 17, 2, false},
      {"comment, then a second root",
       "<Documents>" + two + "</Documents><!-- x --><Documents>" + Doc("") + "</Documents>", 17, 2,
       false},
      {"not XML", "hello, world", 12, 0, false},
      {"unclosed", "<Documents>" + Doc(""), 0, 0, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CTestFrame local;
    const WorkspaceLoad result = LoadWorkspace(local, Put(kHead + row.text));
    if (row.error == 0) {
      EXPECT_NE(result.error, 0);  // TinyXML's own
      EXPECT_FALSE(result.errorText.empty());
    } else {
      EXPECT_EQ(result.error, row.error);
    }
    EXPECT_EQ(result.complete, row.complete);
    EXPECT_EQ(local.DocumentCount(), row.documents);
    EXPECT_EQ(static_cast<int>(local.tree.added.size()), row.documents);
    for (int i = 0; i < local.DocumentCount(); ++i) {
      EXPECT_TRUE(local.Doc(i).DocumentData().HasLoadThread());
    }
  }
  EXPECT_EQ(LoadWorkspace(frame, PathOf(QStringLiteral("missing.gph"))).error,
            TiXmlBase::TIXML_ERROR_OPENING_FILE);
  EXPECT_EQ(frame.DocumentCount(), 0);
}

// Plots by the hundred are all built; the drawing library's legend, where each entry costs time
// in proportion to the entries before it, holds none of them (the legend lines are labels).
TEST_F(WorkspaceReader, ManyPlots) {
  constexpr int kPlots = 300;
  std::string plots;
  for (int i = 0; i < kPlots; ++i) plots += "<Plot Name=\"p" + std::to_string(i) + "\"/>";
  ASSERT_EQ(Load(kHead + std::string("<Documents>") + Doc(Graph("", plots)) + "</Documents>").error,
            0);
  CGraphPage& page = frame.Page(0, 0);
  EXPECT_EQ(page.PlotCount(), kPlots);
  EXPECT_EQ(page.Graph()->Plots().Count(), kPlots);
  EXPECT_EQ(Label(page, kPlots - 1), "p299");
  EXPECT_EQ(page.Graph()->Canvas()->legend->itemCount(), 0);
}

// A plot's Point is any number the file holds; the graph takes it as a marker style (one
// without a shape draws none), so deciding the markers never fails on it.
TEST_F(WorkspaceReader, AnyPointIsAMarkerStyleOfTheGraph) {
  ASSERT_EQ(Load(kHead + std::string("<Documents>") +
                 Doc(Graph("", "<Plot Data=\"0\" Point=\"23\"/><Plot Data=\"0\" Point=\"-7\"/>")) +
                 "</Documents>")
                .error,
            0);
  CGraphPage& page = frame.Page(0, 0);
  CChildFrameData& data = frame.Doc(0).DocumentData();
  XyColumn column;
  for (int i = 0; i < 10; ++i) column.push_back(double(i));
  data.AddColumn(std::move(column));
  page.Plot(0).document = &data;
  ASSERT_NO_THROW(page.ApplyColumns(data.SharedColumns()));
  page.Graph()->Axes().Item(1).SetRange(0, 2);  // points far apart: markers shown
  ASSERT_NO_THROW(page.UpdatePointMarkers());
  EXPECT_EQ(page.Plot(0).plot->MarkerStyle(), 23);
  EXPECT_EQ(page.Plot(1).plot->MarkerStyle(), -7);
  EXPECT_NE(Written(frame, PathOf(QStringLiteral("again.gph"))).find("Point=\"23\""),
            std::string::npos);
}

TEST_F(WorkspaceReader, ErrorTexts) {
  EXPECT_EQ(Load(kHead + std::string("<Documents><Sheet/></Documents>")).errorText,
            u"Generate Data Error");
  EXPECT_EQ(Load(kHead + std::string("<Documents/><!-- -->")).errorText,
            u"Multiple Root not supported");
}

TEST_F(WorkspaceReader, NoDocumentWindowStopsTheWalk) {
  frame.windowsLeft = 1;
  EXPECT_EQ(Load(kHead + std::string("<Documents>") + Doc("") + Doc("") + "</Documents>").error,
            16);
  EXPECT_EQ(frame.DocumentCount(), 1);
}

// A document or a graph beyond the limits stops the building with code 16 and says which;
// what was built loads.
TEST_F(WorkspaceReader, DocumentsAndGraphsBeyondTheLimitsAreRefused) {
  const WorkspaceLimits limits{2, 3};
  const std::string g = Graph("", "");
  struct Row {
    const char* name;
    std::string documents;
    std::vector<int> pages;  // of each document built
    const char* message;
  };
  const Row rows[] = {
      {"graphs at the limit", Doc(g + g + g) + Doc(g), {3, 1}, nullptr},
      {"one graph more",
       Doc(g + g + g + g) + Doc(g),
       {3},
       "Graph on line 2: is one more than the 3 graphs a document may hold"},
      {"one document more",
       Doc(g) + Doc(g) + Doc(g),
       {1, 1},
       "Document on line 2: is one more than the 2 documents a workspace may open"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CTestFrame local;
    const WorkspaceLoad result = LoadWorkspace(
        local, Put(kHead + std::string("<Documents>") + row.documents + "</Documents>"), limits);
    EXPECT_EQ(result.error, row.message ? CXmlParser::kHandlerRefused : 0);
    EXPECT_EQ(result.complete, row.message == nullptr);
    if (row.message) {
      EXPECT_TRUE(result.errorText.find(WidenBytes(row.message)) != std::u16string::npos)
          << QString::fromStdU16String(result.errorText).toStdString();
    }
    ASSERT_EQ(local.DocumentCount(), static_cast<int>(row.pages.size()));
    for (int i = 0; i < local.DocumentCount(); ++i) {
      EXPECT_EQ(local.Doc(i).GraphPageCount(), row.pages[static_cast<std::size_t>(i)]);
      EXPECT_TRUE(local.Doc(i).DocumentData().HasLoadThread());
    }
  }
}

// Errors of the objects leave the load at once: the documents built so far stay, unloaded.
TEST_F(WorkspaceReader, ObjectErrorsLeaveTheLoad) {
  const std::string badAxis = Doc("") + Doc(Graph("", "<Plot YAxis=\"Nowhere\"/>"));
  EXPECT_THROW(Load(kHead + std::string("<Documents>") + badAxis + "</Documents>"),
               CInvalidArgument);
  EXPECT_EQ(frame.DocumentCount(), 2);
  EXPECT_FALSE(frame.Doc(0).DocumentData().HasLoadThread());
}

// A value the program cannot take, or that asks for more than any workspace needs, is left
// out: the element keeps what it had, the rest of the file is read and every document loads;
// the load ends with code 16 and names the element, its line and the value.
TEST_F(WorkspaceReader, ValuesBeyondWhatAWorkspaceMayAskFor) {
  const std::string longName(1001, 'n');
  struct Row {
    const char* name;
    std::string head;
    std::string document;  // the first of two documents
    std::string message;
    std::function<bool(CTestFrame&)> kept;  // what the element holds afterwards
  };
  const auto keepsDefaultFormat = [](CTestFrame& f) {
    return f.Doc(0).DocumentData().DataTimeFormat() == kDefaultDataTimeFormat;
  };
  const auto plotOf = [](CTestFrame& f) -> CWPlot& {
    return f.Page(0, 0).Graph()->Plots().Item(1);
  };
  const Row rows[] = {
      {"graph type", kHead, Doc(Graph("", "", "Name=\"G\" Type=\"7\"")),
       "Graph on line 3: Type 7 is not a graph type: 0 (XY plot), 1 (histogram) or 2 (spectrum)",
       [](CTestFrame& f) {
         return f.Page(0, 0).Type() == CGraphPage::kXyPlot && f.Page(0, 0).Name() == "G";
       }},
      {"graph type -1", kHead, Doc(Graph("", "", "Type=\"-1\"")), "Type -1 is not a graph type",
       [](CTestFrame& f) { return f.Page(0, 0).Type() == CGraphPage::kXyPlot; }},
      {"line width beyond 16 bits", kHead, Doc(Graph("", "<Plot Width=\"100000\" Name=\"p\"/>")),
       "Plot on line 3: Width 100000 is not a line width from 0 to 1000",
       [plotOf](CTestFrame& f) { return plotOf(f).Width() == 1 && plotOf(f).Name() == "p"; }},
      {"line width 5000", kHead, Doc(Graph("", "<Plot Width=\"5000\"/>")), "Width 5000",
       [plotOf](CTestFrame& f) { return plotOf(f).Width() == 1; }},
      {"bins by the billion", kHead, Doc(Graph("", "<Plot nBin=\"2147483647\" Data=\"3\"/>")),
       "Plot on line 3: nBin 2147483647 is not a number of bins from 1 to 1048576",
       [](CTestFrame& f) {
         return f.Page(0, 0).Plot(0).nBin == 2048 && f.Page(0, 0).Plot(0).Data == 3;
       }},
      {"no bins", kHead, Doc(Graph("", "<Plot nBin=\"0\"/>")), "nBin 0",
       [](CTestFrame& f) { return f.Page(0, 0).Plot(0).nBin == 2048; }},
      {"long plot name", kHead, Doc(Graph("", "<Plot Name=\"" + longName + "\"/>")),
       "Plot on line 3: Name has 1001 characters, more than 1000",
       [plotOf](CTestFrame& f) { return plotOf(f).Name().size() < 1000; }},
      {"long graph name", kHead, Doc(Graph("", "", "Name=\"" + longName + "\"")),
       "Graph on line 3: Name has 1001 characters",
       [](CTestFrame& f) { return f.Page(0, 0).Name() == "Graph-1"; }},
      {"long axis format", kHead, Doc(Graph("<Axis Format=\"" + longName + "\"/>", "")),
       "Axis on line 3: Format has 1001 characters",
       [](CTestFrame& f) { return f.Page(0, 0).Graph()->Axes().Item(1).Format().size() < 1000; }},
      {"separator of three bytes", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n",
       Doc("", "File=\"a.csv\" Separator=\"\xe2\x82\xac\""),
       "Document on line 3: Separator \"\u20ac\" is not one byte",
       [](CTestFrame& f) { return f.Doc(0).DocumentData().Separator() == ','; }},
      {"separator of two characters", kHead, Doc("", "File=\"a.csv\" Separator=\";;\""),
       "Separator \";;\" is not one byte",
       [](CTestFrame& f) { return f.Doc(0).DocumentData().Separator() == ','; }},
      {"date format that can explode", kHead,
       Doc("", "File=\"a.csv\" DataTimeFormat=\"((a{1,100}){1,100}){1,100}\""),
       "Document on line 3: DataTimeFormat ", keepsDefaultFormat},
      {"date format of 300 characters", kHead,
       Doc("", "File=\"a.csv\" DataTimeFormat=\"" + std::string(300, 'x') + "\""),
       "DataTimeFormat ", keepsDefaultFormat},
      {"repeated date group", kHead, Doc("", "File=\"a.csv\" DataTimeFormat=\"(%d/)+%Y\""),
       "DataTimeFormat ", keepsDefaultFormat},
      {"negative lines to skip", kHead, Doc("", "File=\"a.csv\" SkipLines=\"-3\" Missing=\"gap\""),
       "Document on line 3: SkipLines \"-3\" is not a number of lines from 0 to 1000000",
       [](CTestFrame& f) {
         const ImportSettings& s = f.Doc(0).DocumentData().Import();
         return s.skipLines == 0 && s.missing == MissingMode::kGap;
       }},
      // Values are shown as written, and what is no number is refused, not read as 0.
      {"lines to skip beyond 32 bits", kHead, Doc("", "File=\"a.csv\" SkipLines=\"4294967297\""),
       "SkipLines \"4294967297\" is not a number of lines from 0 to 1000000",
       [](CTestFrame& f) { return f.Doc(0).DocumentData().Import().skipLines == 0; }},
      {"lines to skip that are no number", kHead, Doc("", "File=\"a.csv\" SkipLines=\"abc\""),
       "SkipLines \"abc\" is not a number of lines",
       [](CTestFrame& f) { return f.Doc(0).DocumentData().Import().skipLines == 0; }},
      {"decimal comma that is no switch", kHead, Doc("", "File=\"a.csv\" DecimalComma=\"yes\""),
       "DecimalComma \"yes\" is neither 1 (true) nor 0 (false)",
       [](CTestFrame& f) { return !f.Doc(0).DocumentData().Import().decimalComma; }},
      {"connect gaps that is no switch", kHead,
       Doc(Graph("", "<Plot ConnectGaps=\"often\" Name=\"p\"/>")),
       "Plot on line 3: ConnectGaps \"often\" is neither 1 (true) nor 0 (false)",
       [plotOf](CTestFrame& f) { return !plotOf(f).ConnectGaps() && plotOf(f).Name() == "p"; }},
      {"long axis title", kHead, Doc(Graph("<Axis Title=\"" + longName + "\"/>", "")),
       "Axis on line 3: Title has 1001 characters",
       [](CTestFrame& f) { return f.Page(0, 0).Graph()->Axes().Item(1).Title().isEmpty(); }},
      {"spectrum segment that is no power of two", kHead,
       Doc(Graph("", "", "Name=\"G\" Type=\"2\" Segment=\"1000\"")),
       "Graph on line 3: Segment \"1000\" is not a power of two from 4 to 16777216",
       [](CTestFrame& f) {
         return f.Page(0, 0).Type() == CGraphPage::kSpectrum &&
                f.Page(0, 0).Spectrum() == SpectrumSettings();
       }},
      {"spectrum window beyond the windows", kHead, Doc(Graph("", "", "Type=\"2\" Window=\"5\"")),
       "Window \"5\" is not a window from 0 to 4",
       [](CTestFrame& f) { return f.Page(0, 0).Spectrum() == SpectrumSettings(); }},
      {"unknown header setting", kHead, Doc("", "File=\"a.csv\" Header=\"maybe\""),
       "Document on line 3: Header \"maybe\" is not a setting of its kind",
       [](CTestFrame& f) { return f.Doc(0).DocumentData().Import().IsDefault(); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CTestFrame local;
    WorkspaceLoad result;
    ASSERT_NO_THROW(result = LoadWorkspace(local, Put(row.head + "<Documents>\n" + row.document +
                                                      Doc(Graph("", "")) + "</Documents>")));
    EXPECT_EQ(result.error, CXmlParser::kHandlerRefused);
    EXPECT_FALSE(result.complete);
    const QString text = QString::fromStdU16String(result.errorText);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Generate Data Error\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(row.message))) << text.toStdString();
    ASSERT_EQ(local.DocumentCount(), 2);
    EXPECT_TRUE(row.kept(local));
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(local.Doc(i).DocumentData().HasLoadThread());
  }
}

// The bounds themselves are taken, and a line width cut to 16 bits as before.
TEST_F(WorkspaceReader, ValuesAtTheBoundsAreTaken) {
  const WorkspaceLoad result =
      Load(kHead + std::string("<Documents>") +
           Doc(Graph("",
                     "<Plot Width=\"1000\" nBin=\"1048576\" Name=\"" + std::string(1000, 'n') +
                         "\"/><Plot Width=\"65536\" nBin=\"1\"/>",
                     "Type=\"1\""),
               "File=\"a.csv\" Separator=\"\"") +
           "</Documents>");
  EXPECT_EQ(result.error, 0);
  EXPECT_TRUE(result.complete);
  CGraphPage& page = frame.Page(0, 0);
  EXPECT_EQ(page.Type(), CGraphPage::kHistogram);
  EXPECT_EQ(page.Graph()->Plots().Item(1).Width(), 1000);
  EXPECT_EQ(page.Graph()->Plots().Item(1).Name().size(), 1000);
  EXPECT_EQ(page.Plot(0).nBin, 1 << 20);
  EXPECT_EQ(page.Graph()->Plots().Item(2).Width(), 0);
  EXPECT_EQ(page.Plot(1).nBin, 1);
  EXPECT_EQ(frame.Doc(0).DocumentData().Separator(), 0);
}

// Plot counter and axes belong to one graph: a graph whose plots come before its axes, or that
// has no axes at all, starts afresh.
TEST_F(WorkspaceReader, GraphStateDoesNotCarryOver) {
  const std::string first =
      Graph("<Axis/><Axis Name=\"Y\"/><Axis Name=\"Z\"/>", "<Plot YAxis=\"Z\"/><Plot/>");
  const std::string plotsFirst =
      "<Graph Name=\"P\"><Plots><Plot Name=\"only\"/></Plots><Axes><Axis/></Axes></Graph>";
  const std::string noAxes =
      "<Graph Name=\"N\"><Plots><Plot YAxis=\"YAxis-1\"/><Plot/></Plots></Graph>";
  ASSERT_EQ(
      Load(kHead + std::string("<Documents>") + Doc(first + plotsFirst + noAxes) + "</Documents>")
          .error,
      0);
  EXPECT_EQ(frame.Page(0, 0).PlotCount(), 2);
  EXPECT_EQ(frame.Page(0, 1).PlotCount(), 1);
  EXPECT_EQ(frame.Page(0, 1).Graph()->Plots().Count(), 1);
  EXPECT_EQ(frame.Page(0, 1).Graph()->Plots().Item(1).Name(), QStringLiteral("only"));
  CWGraph& last = *frame.Page(0, 2).Graph();
  EXPECT_EQ(frame.Page(0, 2).PlotCount(), 2);
  EXPECT_EQ(&last.Plots().Item(1).YAxis(), &last.Axes().Item(2));
  EXPECT_TRUE(frame.Doc(0).DocumentData().HasLoadThread());
}

// A plot's Y axis is the first Y axis of its name, also when the X axis has that name; a
// workspace so named opens again once saved.
TEST_F(WorkspaceReader, YAxisNamedLikeTheXAxis) {
  const std::string axes = "<Axis Name=\"V\"/><Axis Name=\"V\"/><Axis Name=\"V\"/>";
  ASSERT_EQ(Load(kHead + std::string("<Documents>") +
                 Doc(Graph(axes, "<Plot YAxis=\"V\"/>") +
                     Graph("<Axis Name=\"YAxis-1\"/>", "<Plot YAxis=\"YAxis-1\"/>")) +
                 "</Documents>")
                .error,
            0);
  CWGraph& first = *frame.Page(0, 0).Graph();
  EXPECT_EQ(&first.Plots().Item(1).YAxis(), &first.Axes().Item(2));
  CWGraph& second = *frame.Page(0, 1).Graph();
  EXPECT_EQ(second.Axes().Item(1).Name(), QStringLiteral("YAxis-1"));
  EXPECT_EQ(&second.Plots().Item(1).YAxis(), &second.Axes().Item(2));

  const std::string saved = Written(frame, PathOf(QStringLiteral("run.gph")));
  CTestFrame again;
  ASSERT_EQ(LoadWorkspace(again, Put(saved, QStringLiteral("again.gph"))).error, 0);
  EXPECT_EQ(Written(again, PathOf(QStringLiteral("run.gph"))), saved);

  CTestFrame onlyX;
  EXPECT_THROW(
      LoadWorkspace(onlyX, Put(kHead + std::string("<Documents>") +
                               Doc(Graph("", "<Plot YAxis=\"XAxis\"/>")) + "</Documents>")),
      CInvalidArgument);
}

// A workspace saved on Windows: CR LF line ends, backslashes, "." and ".." segments.
TEST_F(WorkspaceReader, PathsWrittenOnWindows) {
  ASSERT_EQ(Load(kHead + std::string("<Documents>\r\n") +
                 Doc("", "File=\".\\data\\log1.csv\" Separator=\";\"") + "\r\n" +
                 Doc("", "File=\"..\\other\\.\\x.csv\"") + "\r\n" + Doc("", "File=\"/abs/y.csv\"") +
                 "\r\n" + Doc("", "File=\"sub/../z.csv\"") + "\r\n</Documents>\r\n")
                .error,
            0);
  ASSERT_EQ(frame.DocumentCount(), 4);
  const std::u16string folder = Folder();
  const std::u16string parent = folder.substr(0, folder.rfind(u'/'));
  EXPECT_EQ(frame.Doc(0).DocumentData().File(), folder + u"/data/log1.csv");
  EXPECT_EQ(frame.Doc(0).DocumentData().Separator(), ';');
  EXPECT_EQ(frame.Doc(1).DocumentData().File(), parent + u"/other/x.csv");
  EXPECT_EQ(frame.Doc(2).DocumentData().File(), u"/abs/y.csv");
  EXPECT_EQ(frame.Doc(3).DocumentData().File(), folder + u"/z.csv");
}

// Texts are read in the encoding TinyXML reads the file in: UTF-8 after a byte-order mark, a
// declaration without encoding or naming UTF-8, and without any declaration; byte by byte
// after any other encoding name, such as ISO-8859-1 or the old "UTF - 8". A character
// reference means the same character in both.
TEST_F(WorkspaceReader, EncodingAsTinyXmlReadsTheFile) {
  struct Row {
    const char* name;
    std::string head;
    std::string file;  // the File value as it stands in the file
  };
  const std::string utf8 = "caf\xc3\xa9";
  const std::string latin1 = "caf\xe9";
  const std::string bom = "\xEF\xBB\xBF";
  const Row rows[] = {
      {"declaration without encoding", "<?xml version=\"1.0\"?>\n", utf8},
      {"empty encoding", "<?xml version=\"1.0\" encoding=\"\"?>\n", utf8},
      {"no declaration", "", utf8},
      {"comment, no declaration", "<!-- run -->\n", utf8},
      {"byte-order mark", bom, utf8},
      {"byte-order mark and UTF-8", bom + "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", utf8},
      {"byte-order mark over an 8-bit name", bom + kHead, utf8},
      {"utf-8 in small letters", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n", utf8},
      {"UTF8", "<?xml version=\"1.0\" encoding=\"UTF8\"?>\n", utf8},
      {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n", latin1},
      {"the old UTF - 8", kHead, latin1},
      {"windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n", latin1},
      {"reference, no declaration", "", "caf&#233;"},
      {"reference, ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n", "caf&#xE9;"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CTestFrame local;
    const WorkspaceLoad result = LoadWorkspace(
        local, Put(row.head + "<Documents>" + Doc(Graph("", ""), "File=\"" + row.file + ".csv\"") +
                   "</Documents>"));
    ASSERT_EQ(result.error, 0);
    ASSERT_EQ(local.DocumentCount(), 1);
    EXPECT_EQ(QString::fromStdU16String(local.Doc(0).DocumentData().File()),
              QString::fromStdU16String(Folder() + u"/caf\u00e9.csv"));
  }
}

// A UTF-16 workspace (either byte order, with its mark) is a workspace and reads as its text;
// a document type declaration with an internal subset is passed over (its entities unused).
TEST_F(WorkspaceReader, Utf16AndDocumentTypeDeclarations) {
  const std::string body =
      "<Documents>\n" + Doc(Graph("", ""), "File=\"caf\xc3\xa9.csv\"") + "\n</Documents>\n";
  const std::string doctype = "<!DOCTYPE Documents [\n  <!ENTITY x \"y\">\n]>\n";
  const std::u16string text =
      FromUtf8("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n" + doctype + body);
  for (const bool little : {true, false}) {
    SCOPED_TRACE(little ? "UTF-16LE" : "UTF-16BE");
    std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
    for (const char16_t unit : text) {
      const char low = static_cast<char>(unit & 0xFF);
      const char high = static_cast<char>(unit >> 8);
      bytes += little ? std::string{low, high} : std::string{high, low};
    }
    const std::u16string path = Put(bytes, QStringLiteral("wide.gph"));
    EXPECT_TRUE(IsXmlFile(path));
    CTestFrame local;
    const WorkspaceLoad result = LoadWorkspace(local, path);
    ASSERT_EQ(result.error, 0) << ToUtf8(result.errorText);
    ASSERT_EQ(local.DocumentCount(), 1);
    EXPECT_EQ(local.Doc(0).DocumentData().File(), Folder() + u"/caf\u00e9.csv");
  }
  // In UTF-8 too; a fault after the declaration is told as what it is, not as an empty file.
  const WorkspaceLoad plain = Load("<?xml version=\"1.0\"?>\n" + doctype + body);
  ASSERT_EQ(plain.error, 0) << ToUtf8(plain.errorText);
  ASSERT_EQ(frame.DocumentCount(), 1);
  CTestFrame broken;
  const WorkspaceLoad late =
      LoadWorkspace(broken, Put("<?xml version=\"1.0\"?>\n" + doctype + "<Documents>\n<Document",
                                QStringLiteral("broken.gph")));
  EXPECT_NE(late.error, 0);
  EXPECT_EQ(ToUtf8(late.errorText).find("empty"), std::string::npos) << ToUtf8(late.errorText);
}

// A file declared as UTF-8 is read as UTF-8; any other declaration byte by byte.
TEST_F(WorkspaceReader, Encodings) {
  const std::string utf8Name = "\xd0\x93\xc3\xa9";  // U+0413 U+00E9
  ASSERT_EQ(Load("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Documents>" +
                 Doc(Graph("", ""), "File=\"" + utf8Name + ".csv\"") + "</Documents>")
                .error,
            0);
  EXPECT_EQ(frame.Doc(0).DocumentData().File(), Folder() + u"/\u0413\u00e9.csv");

  CTestFrame latin;
  ASSERT_EQ(LoadWorkspace(latin,
                          Put(kHead + std::string("<Documents>") +
                              Doc(Graph("", ""), "File=\"" + utf8Name + ".csv\"") + "</Documents>"))
                .error,
            0);
  EXPECT_EQ(latin.Doc(0).DocumentData().File(), Folder() + u"/\u00d0\u0093\u00c3\u00a9.csv");
}

// Carriage returns, line feeds and tabs in values come back as they were.
TEST_F(WorkspaceReader, ControlCharactersRoundTrip) {
  CTestFrame source;
  const char16_t separators[] = {u'\r', u'\n', u'\t'};
  for (const char16_t separator : separators) {
    CTestDocument& document = source.AddDocument();
    document.DocumentData().SetSeparator(separator);
    document.DocumentData().SetDataTimeFormat(u"%d\r\n%m\t%Y\r");
    document.GraphPage(0)->SetName(QStringLiteral("a\r\nb\tc\rd"));
  }
  const std::string bytes = Written(source, PathOf(QStringLiteral("run.gph")));
  EXPECT_EQ(bytes.find('\r'), std::string::npos);
  ASSERT_EQ(Load(bytes).error, 0);
  ASSERT_EQ(frame.DocumentCount(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(frame.Doc(i).DocumentData().Separator(), separators[i]);
    EXPECT_EQ(frame.Doc(i).DocumentData().DataTimeFormat(), u"%d\r\n%m\t%Y\r");
    EXPECT_EQ(frame.Page(i, 0).Name(), QStringLiteral("a\r\nb\tc\rd"));
  }
  EXPECT_EQ(Written(frame, PathOf(QStringLiteral("run.gph"))), bytes);
}

// Files nested deeper than any workspace are refused before they are parsed (the parser
// recurses once per level); nothing is built and the load says why.
TEST_F(WorkspaceReader, DeepNestingIsRefused) {
  std::string deep = kHead + std::string("<Documents>\n");
  for (int i = 0; i < 200000; ++i) deep += "<a>";
  const WorkspaceLoad result = Load(deep);
  EXPECT_EQ(result.error, CXmlParser::kHandlerRefused);
  EXPECT_FALSE(result.complete);
  EXPECT_NE(QString::fromStdU16String(result.errorText).indexOf(QStringLiteral("nested deeper")),
            -1);
  EXPECT_EQ(frame.DocumentCount(), 0);
}

// The nesting scan counts elements as the parser opens them: not in comments, CDATA sections,
// processing instructions or quoted values, not for empty elements.
TEST(XmlNesting, DepthOfText) {
  struct Row {
    const char* text;
    int depth;
  };
  const Row rows[] = {
      {"", 0},
      {"<a/>", 1 - 1},
      {"<a><b/></a>", 1},
      {"<a><b></b><c><d></d></c></a>", 3},
      {"<a x='>'><b y=\"/>\"><c/></b></a>", 2},
      {"<a><!-- <b><c><d> --></a>", 1},
      {"<a><![CDATA[<b><c>]]></a>", 1},
      {"<?xml version=\"1.0\"?><!DOCTYPE a><a><?pi <b>?></a>", 1},
      {"<a><b><c>", 3},
      {"</a></a><a><b>", 2},
      {"<a\n x=\"1\"\n/><b>", 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(CXmlParser::NestingDepth(row.text, 100), row.depth);
  }
  int row = 0;
  EXPECT_EQ(CXmlParser::NestingDepth("<a>\n<b>\n\n<c><d>", 3, &row), 4);
  EXPECT_EQ(row, 4);
}

// A page named with characters beyond ISO 8859-1 round-trips through the UTF-8 form.
TEST_F(WorkspaceReader, Utf8RoundTrip) {
  CTestFrame source;
  source.AddDocument().DocumentData().SetFile(Folder() +
                                              u"/\u0434\u0430\u043d\u043d\u044b\u0435/\u00e9.csv");
  source.AddDocument().DocumentData().SetSeparator(0xA7);
  source.Page(0, 0).SetName(QString::fromStdU16String(u"\u6e29\u5ea6 \u00b0C"));
  const std::string bytes = Written(source, PathOf(QStringLiteral("run.gph")));
  ASSERT_EQ(Load(bytes).error, 0);
  EXPECT_EQ(frame.Doc(0).DocumentData().File(), source.Doc(0).DocumentData().File());
  EXPECT_EQ(frame.Doc(1).DocumentData().Separator(), 0xA7);
  EXPECT_EQ(frame.Page(0, 0).Name(), source.Page(0, 0).Name());
  EXPECT_EQ(Written(frame, PathOf(QStringLiteral("run.gph"))), bytes);
}

}  // namespace
}  // namespace vexaplot
