// The first graph of an opened file: its X column, the Y axes of its columns, its legend.
#include <QFontMetrics>
#include <QTest>

#include "AutoPlot.h"
#include "ChildFrame.h"
#include "GraphPage.h"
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
      {"a date column wins over a rising one",
       "n,time,v\n1,15/03/2024 10:00:00,5\n2,15/03/2024 10:01:00,4\n", "x=1 | 0@L 2@L", true},
      {"rising column not first", "v,t,w\n5,0.5,3\n2,1,4\n7,2.5,1\n", "x=1 | 0@L 2@L", false},
      {"the first of two rising columns", "v,t,u\n5,1,10\n2,2,20\n7,3,30\n", "x=1 | 0@L 2@L",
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
      {"within a factor of 50 stays left", "a,b\n1,40\n3,120\n0,20\n", "x=-1 | 0@L 1@L", false},
      {"1000x smaller gets a right axis too", "a,b\n1000,1\n3000,3\n500,0\n", "x=-1 | 0@L 1@R1",
       false},
      {"columns of like scale share a right axis",
       "t,v,kw,wh\n1,1,1000,2000\n2,3,3000,9000\n3,0,500,1000\n", "x=0 | 1@L 2@R1 3@R1", false},
      {"columns of two other scales get two right axes",
       "t,v,kw,mv\n1,1,1000,0.001\n2,3,3000,0.003\n3,0,500,0\n", "x=0 | 1@L 2@R1 3@R2", false},
      {"a constant zero column stays left and does not set the scale",
       "t,z,a,b\n1,0,1,1000\n2,0,3,3000\n3,0,0,500\n", "x=0 | 1@L 2@L 3@R1", false},
      {"a large constant joins the axis it fits and sets no scale",
       "t,id,a,b\n1,86074,1,1000\n2,86074,3,3000\n3,86074,0,500\n", "x=0 | 1@R1 2@L 3@R1", false},
      {"a large constant that fits no axis gets its own", "t,id,a\n1,86074,1\n2,86074,3\n",
       "x=0 | 1@R1 2@L", false},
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

// The legend stands above the plot area: no legend line reaches into it, and the lines do not
// cover one another.
TEST_F(FirstGraphTest, LegendStandsAboveThePlotArea) {
  struct Row {
    const char* name;
    QByteArray header;
  };
  QByteArray many = "t";
  for (int i = 0; i < 30; ++i) many += ",a rather long column name " + QByteArray::number(i);
  const Row rows[] = {{"two columns", "t,pressure,temperature"}, {"thirty columns", many}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const int columns = static_cast<int>(row.header.count(',')) + 1;
    QByteArray csv = row.header + '\n';
    for (int r = 0; r < 20; ++r) {
      csv += QByteArray::number(r);
      for (int c = 1; c < columns; ++c) csv += ',' + QByteArray::number((r * c) % 7);
      csv += '\n';
    }
    CChildFrame* document = Frame()->OpenDataFile(WriteFile("legend.csv", csv));
    ASSERT_TRUE(WaitLoaded(document));
    CGraphPage& page = *document->GraphPage(0);
    CWGraph& graph = *page.Graph();
    int left = 0, top = 0, width = 0, height = 0;
    graph.GetPlotArea(left, top, width, height);
    std::vector<QRect> boxes;
    for (int i = 0; i < page.PlotCount(); ++i) {
      const CWLabelText& text =
          graph.Labels().Item(QStringLiteral("L%1").arg(page.Plot(i).plotIndex)).Text();
      const QFontMetrics metrics(text.Font().ToQFont());
      const QRect box(static_cast<int>(text.Left()), static_cast<int>(text.Top()),
                      metrics.horizontalAdvance(text.Value()), metrics.height());
      EXPECT_LE(box.bottom(), top) << text.Value().toStdString();
      EXPECT_LE(box.right(), graph.width()) << text.Value().toStdString();
      for (const QRect& other : boxes) EXPECT_FALSE(box.intersects(other));
      boxes.push_back(box);
    }
    EXPECT_EQ(static_cast<int>(boxes.size()), columns - 1);
    EXPECT_GT(height, graph.height() / 3);  // the legend leaves the graph most of the room
    Frame()->CloseAllDocuments();
  }
}

}  // namespace
}  // namespace vexaplot
