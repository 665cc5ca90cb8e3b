// The first graph of an opened file: its X column, the Y axes of its columns, its legend.
#include <qcustomplot.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QListWidget>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <limits>

#include "AutoPlot.h"
#include "ChildFrame.h"
#include "ChildFrameData.h"
#include "GraphPage.h"
#include "ImportDialog.h"
#include "MainFrame.h"
#include "ShellFixture.h"

namespace vexaplot {
namespace {

using FirstGraphTest = ShellFixture;

// What the first graph shows: "x=<X column> | <Y column>@<axis>,..." with "L" for the left
// axis and "R<n>" for the n-th axis on the right (in order of making).
std::string Describe(CGraphPage& page) {
  CWGraph& graph = *page.Graph();
  std::string text = "x=" + std::to_string(page.Plot(0).XData) + " |";
  for (int i = 0; i < page.PlotCount(); ++i) {
    const _PlotData& plot = page.Plot(i);
    if (plot.Data < 0) continue;
    const CWAxis& axis = plot.plot->YAxis();
    std::string where = "L";
    if (axis.Opposite()) {
      int right = 0;
      for (int n = 2; n <= graph.Axes().Count(); ++n) {
        if (graph.Axes().Item(n).Opposite()) ++right;
        if (&graph.Axes().Item(n) == &axis) break;
      }
      where = "R" + std::to_string(right);
    }
    text += " " + std::to_string(plot.Data) + "@" + where;
  }
  return text;
}

TEST_F(FirstGraphTest, ChoosesXAndTheYAxesFromTheColumns) {
  struct Row {
    const char* name;
    const char* csv;
    const char* expected;
    bool dateAxis;
  };
  const Row rows[] = {
      {"date column first", "time,a,b\n15/03/2024 10:00:00,1,5\n15/03/2024 10:01:00,3,4\n",
       "x=0 | 1@L 2@L", true},
      {"date column after the values",
       "a,when,b\n1,15/03/2024 10:00:00,5\n3,15/03/2024 10:01:00,4\n", "x=1 | 0@L 2@L", true},
      {"a date and a time of day are combined into X",
       "Date,Time,T,H\n12/12/2020,13:08:35,20.5,40\n13/12/2020,01:08:35,21,41\n"
       "13/12/2020,13:08:35,20.8,42\n",
       "x=4 | 2@L 3@R1", true},
      {"year, month and day are combined into X, and not plotted",
       "Year,Month,Day,v\n2021,2,1,5\n2021,2,2,3\n2021,2,3,4\n", "x=4 | 3@L", true},
      {"a date column wins over a rising one",
       "n,time,v\n1,15/03/2024 10:00:00,5\n2,15/03/2024 10:01:00,4\n", "x=1 | 0@L 2@L", true},
      {"rising column not first", "v,t,w\n5,0.5,3\n2,1,4\n7,2.5,1\n", "x=1 | 0@L 2@L", false},
      {"the first of two rising columns", "v,t,u\n5,1,10\n2,2,20\n7,3,35\n", "x=1 | 0@L 2@L",
       false},
      {"a column that mostly stays does not rise", "v,s\n5,1\n2,1\n7,1\n4,2\n3,2\n",
       "x=-1 | 0@L 1@L", false},
      {"a column that falls once does not rise", "v,t\n5,1\n2,2\n7,1.5\n4,3\n", "x=-1 | 0@L 1@L",
       false},
      {"times written twice each still rise", "v,t\n5,-2\n2,-2\n7,-1\n4,-1\n3,0\n3,0\n",
       "x=1 | 0@L", false},
      {"nothing rising: the row number", "a,b\n3,1\n1,2\n2,0\n", "x=-1 | 0@L 1@L", false},
      {"a column of gaps only is left out", "t,a,,b\n1,5,,7\n2,3,,8\n3,4,,6\n", "x=0 | 1@L 3@L",
       false},
      {"one rising column alone is plotted", "t\n1\n2\n3\n", "x=-1 | 0@L", false},
      {"without a header line", "5,0,3\n2,1,4\n7,2,1\n", "x=1 | 0@L 2@L", false},
      {"a column 1000x larger gets a right axis", "a,b\n1,1000\n3,3000\n0,500\n", "x=-1 | 0@L 1@R1",
       false},
      {"within a factor of 20 stays left", "a,b\n1,10\n3,40\n0,20\n", "x=-1 | 0@L 1@L", false},
      {"30x apart gets a right axis", "a,b\n1,20\n3,90\n0,30\n", "x=-1 | 0@L 1@R1", false},
      {"1000x smaller gets a right axis too", "a,b\n1000,1\n3000,3\n500,0\n", "x=-1 | 0@L 1@R1",
       false},
      {"columns of like scale share a right axis",
       "t,v,kw,wh\n1,1,1000,2000\n2,3,3000,9000\n3,0,500,1000\n", "x=0 | 1@L 2@R1 3@R1", false},
      {"columns of two other scales get two right axes",
       "t,v,kw,mv\n1,1,1000,0.001\n2,3,3000,0.003\n3,0,500,0\n", "x=0 | 1@L 2@R1 3@R2", false},
      {"a constant zero column is not plotted", "t,z,a,b\n1,0,1,1000\n2,0,3,3000\n3,0,0,500\n",
       "x=0 | 2@L 3@R1", false},
      {"a constant station number is not plotted",
       "t,id,a,b\n1,86074,1,1000\n2,86074,3,3000\n3,86074,0,500\n", "x=0 | 2@L 3@R1", false},
      {"only constants: they are plotted", "t,id,z\n1,86074,0\n2,86074,0\n3,86074,0\n",
       "x=0 | 1@L 2@L", false},
      {"the twin of X (seconds beside hours) is not plotted",
       "h,s,v\n0,0,5\n0.5,1800,2\n2,7200,7\n3,10800,4\n4,14400,1\n", "x=0 | 2@L", false},
      {"in four rows a column linear in X is still plotted",
       "h,s,v\n0,0,5\n0.5,1800,2\n2,7200,7\n3,10800,4\n", "x=0 | 1@L 2@R1", false},
      {"day numbers of the date X's instants are not plotted",
       "time,serial,v\n15/03/2024 10:00:00,45366.416667,1\n15/03/2024 11:00:00,45366.458333,3\n"
       "15/03/2024 13:00:00,45366.541667,2\n15/03/2024 13:30:00,45366.5625,5\n"
       "15/03/2024 14:00:00,45366.583333,4\n",
       "x=0 | 2@L", true},
      {"a column that only nearly follows X is plotted",
       "t,v,w\n0,0,5\n1,10,2\n2,20,7\n3,30,4\n4,41,1\n", "x=0 | 1@L 2@L", false},
      {"a counter equal to the row number is not plotted",
       "time,n,v\n15/03/2024 10:00:00,7,5\n15/03/2024 10:01:00,8,4\n15/03/2024 10:05:00,9,6\n"
       "15/03/2024 10:06:00,10,2\n15/03/2024 10:09:00,11,3\n",
       "x=0 | 2@L", true},
      {"a measurement that steps by one is no counter",
       "time,n,v\n15/03/2024 10:00:00,7.5,5\n15/03/2024 10:01:00,8.5,4\n"
       "15/03/2024 10:05:00,9.5,6\n15/03/2024 10:06:00,10.5,2\n15/03/2024 10:09:00,11.5,3\n",
       "x=0 | 1@L 2@L", true},
      {"in four rows a column stepping by one is still plotted",
       "time,n,v\n15/03/2024 10:00:00,7,5\n15/03/2024 10:01:00,8,4\n15/03/2024 10:05:00,9,6\n"
       "15/03/2024 10:06:00,10,2\n",
       "x=0 | 1@L 2@L", true},
      {"year, day of the year and HHMM: their date-time is X, the parts are never plotted",
       "Year,DOY,HHMM,Temp\n2021,59,2300,1.5\n2021,59,2330,2.5\n2021,59,2400,0.5\n"
       "2021,60,0030,3\n2021,60,0100,2\n",
       "x=4 | 3@L", true},
      {"spreadsheet day numbers beside the date column: its twin, never plotted",
       "Date/Time,Excel time,T\n2021-08-21 08:06:00,44429.3375,1.5\n"
       "2021-08-21 08:21:00,44429.3479166667,2.5\n2021-08-21 08:36:00,44429.3583333333,0.5\n"
       "2021-08-21 08:51:00,44429.36875,2\n",
       "x=0 | 2@L", true},
      {"spreadsheet day numbers alone: X",
       "Time,T\n44429.3375,1.5\n44429.3479166667,2.5\n44429.3583333333,0.5\n44429.36875,2\n",
       "x=2 | 1@L", true},
      {"only a counter: it is plotted", "n\n1\n2\n3\n4\n5\n", "x=-1 | 0@L", false},
      {"only X and its twin: the twin is plotted", "t,u\n1,10\n2,20\n3,30\n4,40\n5,50\n",
       "x=0 | 1@L", false},
      {"at most eight plots",
       "t,a,b,c,d,e,f,g,h,i\n1,1,2,3,4,5,6,7,8,9\n2,3,4,5,6,7,8,9,10,11\n"
       "3,2,3,4,5,6,7,8,9,10\n4,4,5,6,7,8,9,10,11,12\n",
       "x=0 | 1@L 2@L 3@L 4@L 5@L 6@L 7@L 8@L", false},
      {"at most three Y axes: a fourth scale is left out, later columns still join",
       "t,a,b,c,d,e\n1,1,1000,1e6,1e9,2\n2,3,3000,3e6,3e9,1\n3,0,500,5e5,5e8,3\n"
       "4,2,2000,2e6,2e9,0\n",
       "x=0 | 1@L 2@R1 3@R2 5@L", false},
      {"like spans far apart in value do not share an axis", "y,d\n1990,1\n2000,31\n1995,15\n",
       "x=-1 | 0@L 1@R1", false},
      {"nothing varies: all on the left", "a,b\n1,1000\n1,1000\n", "x=-1 | 0@L 1@L", false},
      {"an infinity takes no part in the scale", "a,b\n1,2\n3,1e999\n0,1\n", "x=-1 | 0@L 1@L",
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CChildFrame* document = Frame()->OpenDataFile(WriteFile("first.csv", row.csv));
    ASSERT_TRUE(WaitLoaded(document));
    CGraphPage& page = *document->GraphPage(0);
    EXPECT_EQ(Describe(page), row.expected);
    EXPECT_EQ(page.Graph()->Axes().Item(1).Format() == kDateTimeAxisFormat, row.dateAxis);
    Frame()->CloseAllDocuments();
  }
}

// A document with a header row (row 0) and the columns given, each a list of values.
void LoadColumns(CChildFrameData& doc, const std::vector<std::u16string>& names,
                 const std::vector<std::vector<double>>& values, bool header = true) {
  LoadResult result;
  result.hasHeader = header;
  result.names = names;
  for (const std::vector<double>& column : values) {
    XyColumn xy;
    if (header) xy.push_back(0);
    for (const double v : column) xy.push_back(v);
    result.columns.push_back(std::move(xy));
  }
  result.dateColumns.assign(values.size(), false);
  doc.AcceptLoad(std::move(result));
}

std::vector<QString> Titles(CGraphPage& page) {
  std::vector<QString> titles;
  CWGraph& graph = *page.Graph();
  for (int i = 1; i <= graph.Axes().Count(); ++i) {
    titles.push_back(graph.Axes().Item(i).Title());
    EXPECT_EQ(graph.Axes().Item(i).Handle()->label(), titles.back()) << "drawn beside the axis";
  }
  return titles;
}

// Each axis is titled after its columns, with their units when the document knows them;
// columns of two units do not share an axis even where their scales would. A column that is
// mostly gaps connects its points across them. Generated column names title nothing.
TEST_F(FirstGraphTest, AxesAreTitledAfterTheirColumnsAndSparseColumnsConnect) {
  constexpr double kGap = std::numeric_limits<double>::quiet_NaN();
  CChildFrameData doc;
  LoadColumns(doc, {u"time", u"Force", u"Pressure", u"Load", u"Temp", u"Slow"},
              {{0, 1, 2, 3, 4, 5},
               {1, 3, 0, 2, 1, 2},
               {1000, 3000, 500, 2000, 1500, 2500},
               {2, 1, 3, 0, 2, 1},
               {1, 2, 3, 0, 1, 2},
               {1, kGap, kGap, kGap, kGap, 2}});
  doc.SetColumnHints({u"s", u"N", u"kPa", u"N", u"degC", u"N"}, {});
  CGraphPage page;
  BindAllColumns(page, doc);
  EXPECT_EQ(Describe(page), "x=0 | 1@L 2@R1 3@L 4@R2 5@L");
  EXPECT_EQ(Titles(page), (std::vector<QString>{"time [s]", "Force [N], Load [N], Slow [N]",
                                                "Pressure [kPa]", "Temp [degC]"}));
  std::vector<bool> connects;
  for (int i = 0; i < page.PlotCount(); ++i) connects.push_back(page.Plot(i).plot->ConnectGaps());
  EXPECT_EQ(connects, (std::vector<bool>{false, false, false, false, true}));

  // Without units the names alone; a column without a unit shares with any.
  CChildFrameData plain;
  LoadColumns(plain, {u"time", u"Force", u"Pressure"},
              {{0, 1, 2, 3}, {1, 3, 0, 2}, {1000, 3000, 500, 2000}});
  CGraphPage second;
  BindAllColumns(second, plain);
  EXPECT_EQ(Titles(second), (std::vector<QString>{"time", "Force", "Pressure"}));

  CChildFrameData generated;
  LoadColumns(generated, {u"col0", u"col1"}, {{0, 1, 2, 3}, {1, 3, 0, 2}}, false);
  CGraphPage third;
  BindAllColumns(third, generated);
  EXPECT_EQ(Describe(third), "x=0 | 1@L");
  EXPECT_EQ(Titles(third), (std::vector<QString>{"", ""}));
}

// A file with a line of units under its names: the rising time column is X, and each axis is
// titled with its column's name and unit once.
TEST_F(FirstGraphTest, FileWithAUnitsLineIsDrawnAgainstItsTimeColumn) {
  CChildFrame* document = Frame()->OpenDataFile(
      WriteFile("units.csv",
                "time,volt,force\nsecond,Volt,N\n0,1.5,10\n1,1.6,11\n2,1.7,12\n"
                "3,1.65,14\n4,1.8,13\n5,1.7,15\n"));
  ASSERT_TRUE(WaitLoaded(document));
  EXPECT_EQ(document->Import().unitRows, 1);
  CGraphPage& page = *document->GraphPage(0);
  EXPECT_EQ(Describe(page), "x=0 | 1@L 2@R1");
  EXPECT_EQ(Titles(page), (std::vector<QString>{"time [second]", "volt [Volt]", "force [N]"}));
}

// A column of words (a log's level) is text: the first graph leaves it out, by whichever way
// the file was opened, while the file is read as detection read it. ("INFO" reads as a number,
// infinity, where a field is read as far as it goes.)
TEST_F(FirstGraphTest, ColumnOfWordsIsNotPlotted) {
  const QString csv = WriteFile("levels.csv",
                                "t,level,v\n0,INFO,1\n1,WARN,2\n2,INFO,4\n"
                                "3,ERROR,3\n4,INFO,5\n5,WARN,6\n");
  CChildFrame* opened = Frame()->OpenDataFile(csv);
  ASSERT_TRUE(WaitLoaded(opened));
  EXPECT_TRUE(opened->IsTextColumn(1));
  EXPECT_EQ(Describe(*opened->GraphPage(0)), "x=0 | 2@L");

  AnswerImportDialog([](CImportDialog& dialog) { ClickImportButton(dialog, true); });
  CChildFrame* imported = Frame()->ImportDataFile(csv);
  ASSERT_NE(imported, nullptr);
  ASSERT_TRUE(WaitLoaded(imported));
  EXPECT_TRUE(imported->IsTextColumn(1));
  EXPECT_EQ(Describe(*imported->GraphPage(0)), "x=0 | 2@L");
}

// Names written in an 8-bit code page (Windows-1250 here) read in it, one page for all of them
// (alone, "p\xf8\xedvodu" could be Danish as well as Czech): the legend and the axis titles show
// them as written.
TEST_F(FirstGraphTest, NamesOfAnEightBitCodePageShowAsWritten) {
  std::string csv =
      "t;Teplota p\xf8\xedvodu \xb0"
      "C;Tlak \xe8"
      "erpadla\n";
  for (int i = 0; i < 8; ++i)
    csv +=
        std::to_string(i) + ";" + std::to_string(20 + i % 3) + ";" + std::to_string(i % 2) + ".5\n";
  CChildFrame* document =
      Frame()->OpenDataFile(WriteFile("cp1250.csv", QByteArray::fromStdString(csv)));
  ASSERT_TRUE(WaitLoaded(document));
  EXPECT_EQ(document->ColumnName(2), u"Tlak \u010derpadla");
  CGraphPage& page = *document->GraphPage(0);
  EXPECT_EQ(Describe(page), "x=0 | 1@L 2@R1");
  QStringList legend;
  for (const auto& label : page.Graph()->Labels()) legend << label->Text().Value();
  EXPECT_TRUE(legend.contains(u"Teplota p\u0159\u00edvodu \u00b0C"_qs))
      << legend.join(" | ").toStdString();
  EXPECT_TRUE(legend.contains(u"Tlak \u010derpadla"_qs)) << legend.join(" | ").toStdString();
  EXPECT_EQ(Titles(page), (std::vector<QString>{"t", u"Teplota p\u0159\u00edvodu \u00b0C"_qs,
                                                u"Tlak \u010derpadla"_qs}));
}

TEST_F(FirstGraphTest, RightAxisShowsTheLargeColumnsRange) {
  CChildFrame* document =
      Frame()->OpenDataFile(WriteFile("scales.csv", "a,b\n1,1000\n3,3000\n0,500\n2,2000\n"));
  ASSERT_TRUE(WaitLoaded(document));
  CGraphPage& page = *document->GraphPage(0);
  const CWAxis& left = page.Plot(0).plot->YAxis();
  const CWAxis& right = page.Plot(1).plot->YAxis();
  ASSERT_NE(&left, &right);
  EXPECT_LE(left.Min(), 0);
  EXPECT_GE(left.Max(), 3);
  EXPECT_LT(left.Max(), 10);
  EXPECT_LE(right.Min(), 500);
  EXPECT_GE(right.Max(), 3000);
}

// The legend stands above the plot area, for a file opened (its first graph, or the columns the
// user ticked in the import dialog) and for a workspace opened again: no
// legend line reaches into the plot area or its top tick labels, the lines do not cover one
// another, each row but the last is full, and the legend keeps to about a fifth of the height,
// naming the plots it leaves out in a last entry "+N more".
TEST_F(FirstGraphTest, LegendStandsAboveThePlotArea) {
  struct Row {
    const char* name;
    QByteArray header;
    bool workspace;    // opened from a workspace that names the plots
    bool everyColumn;  // every column ticked in the import dialog
  };
  QByteArray many = "t";
  for (int i = 0; i < 30; ++i) many += ",a rather long column name " + QByteArray::number(i);
  QByteArray twenty = "t";
  for (int i = 0; i < 20; ++i) twenty += ",col" + QByteArray::number(i);
  const Row rows[] = {{"two columns", "t,pressure,temperature", false, false},
                      {"twenty columns", twenty, false, true},
                      {"thirty columns", many, false, true},
                      {"workspace", "t,pressure,temperature,flow", true, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const int columns = static_cast<int>(row.header.count(',')) + 1;
    QByteArray csv = row.header + '\n';
    for (int r = 0; r < 20; ++r) {
      csv += QByteArray::number(r);
      for (int c = 1; c < columns; ++c) csv += ',' + QByteArray::number((r * c) % 7);
      csv += '\n';
    }
    const QString file = WriteFile("legend.csv", csv);
    CChildFrame* document = nullptr;
    if (row.workspace) {
      QByteArray plots;
      for (int c = 1; c < columns; ++c) {
        plots += "<Plot Name=\"" + row.header.split(',')[c] + "\" Data=\"" + QByteArray::number(c) +
                 "\"/>";
      }
      AnswerSaveQuestion(QMessageBox::Discard);  // the files opened before are not kept
      m_app->OpenWorkspace(
          WriteFile("legend.gph",
                    "<?xml version=\"1.0\"?>\n<Documents><Document File=\"legend.csv\">"
                    "<Graphs><Graph Name=\"Graph-1\"><Axes/><Plots>" +
                        plots + "</Plots></Graph></Graphs></Document></Documents>\n"));
      ASSERT_EQ(Frame()->Documents().size(), 1u);
      document = Frame()->Documents().front();
    } else if (row.everyColumn) {
      AnswerImportDialog([](CImportDialog& dialog) {
        for (int i = 1; i < dialog.YColumnList()->count(); ++i)
          dialog.YColumnList()->item(i)->setCheckState(Qt::Checked);
        ClickImportButton(dialog, true);
      });
      document = Frame()->ImportDataFile(file);
    } else {
      document = Frame()->OpenDataFile(file);
    }
    ASSERT_TRUE(WaitLoaded(document));
    QApplication::processEvents();
    CGraphPage& page = *document->GraphPage(0);
    ASSERT_EQ(page.PlotCount(), columns - 1);
    CWGraph& graph = *page.Graph();
    int left = 0, top = 0, width = 0, height = 0;
    graph.GetPlotArea(left, top, width, height);
    const int h = page.LineHeight();
    std::vector<QRect> boxes;
    QStringList hidden;
    QRect more;  // the box of "+N more"
    for (const auto& label : graph.Labels()) {
      const CWLabelText& text = label->Text();
      if (!label->Visible()) {
        hidden << text.Value();
        continue;
      }
      const QFontMetrics metrics(text.Font().ToQFont());
      const QRect box(static_cast<int>(text.Left()), static_cast<int>(text.Top()),
                      metrics.horizontalAdvance(text.Value()), metrics.height());
      EXPECT_LT(box.bottom(), top - h / 2) << text.Value().toStdString();
      EXPECT_LE(box.right(), graph.width()) << text.Value().toStdString();
      for (const QRect& other : boxes) EXPECT_FALSE(box.intersects(other));
      boxes.push_back(box);
      if (text.Value().endsWith(" more")) more = box;
    }
    EXPECT_LE(top, std::max(graph.height() / 5, 3 * h)) << "the legend leaves the graph the room";
    // Every row but the last is full: one more column would not have fitted.
    int widest = 0;
    int pitch = graph.width();  // from one column to the next
    for (const QRect& box : boxes) {
      widest = std::max(widest, box.width());
      for (const QRect& b : boxes) {
        if (b.top() == box.top() && b.left() > box.left()) {
          pitch = std::min(pitch, b.left() - box.left());
        }
      }
    }
    for (const QRect& box : boxes) {
      const bool lastInRow = std::none_of(boxes.begin(), boxes.end(), [&](const QRect& b) {
        return b.top() == box.top() && b.left() > box.left();
      });
      const bool lastRow = std::none_of(boxes.begin(), boxes.end(),
                                        [&](const QRect& b) { return b.top() > box.top(); });
      if (lastInRow && !lastRow) {
        EXPECT_GT(box.left() + pitch + widest, graph.width() - 20);
      }
    }
    if (hidden.isEmpty()) {
      EXPECT_EQ(static_cast<int>(boxes.size()), columns - 1);
    } else {
      EXPECT_EQ(static_cast<int>(boxes.size()) - 1 + hidden.size(), columns - 1);
      // The mouse resting on "+N more" shows the names left out.
      auto* canvas = graph.findChild<QCustomPlot*>();
      QHelpEvent help(QEvent::ToolTip, more.center(), canvas->mapToGlobal(more.center()));
      QApplication::sendEvent(canvas, &help);
      EXPECT_EQ(QToolTip::text(), hidden.join(u'\n'));
      QToolTip::hideText();
    }
    Frame()->CloseAllDocuments();
    QApplication::processEvents();
  }
}

}  // namespace
}  // namespace vexaplot
