// The properties pane, driven as a user drives it: nodes picked in the workspace tree with the
// mouse, values typed or picked in the grid with the keyboard and the mouse.
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

#include <qcustomplot.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <functional>

#include "ChildFrame.h"
#include "ClassView.h"
#include "Errors.h"
#include "ExportData.h"
#include "GraphPage.h"
#include "MFCPropertyGridCtrl.h"
#include "MFCPropertyGridEnum.h"
#include "MFCPropertyGridFilePropertyEx.h"
#include "MainFrame.h"
#include "Measurements.h"
#include "MeasurementsWnd.h"
#include "MyTabCtrl.h"
#include "PropertiesWnd.h"
#include "PropertyGridDelegate.h"
#include "PropertyGridEditors.h"
#include "PropertyGridModel.h"
#include "PropertyStrings.h"
#include "ReadoutFormat.h"
#include "Resource.h"
#include "ShellFixture.h"
#include "VexaplotApp.h"
#include "control/WAxis.h"
#include "control/WCursor.h"
#include "control/WLabel.h"
#include "control/WPlot.h"

namespace vexaplot {
namespace {

constexpr char kCsv[] = "a,b,c\n1,10,100\n2,20,200\n3,30,300\n4,40,400\n";

class PropertiesWndTest : public ShellFixture {
 protected:
  CPropertiesWnd* Pane() const { return Frame()->PropertiesWnd(); }
  CMFCPropertyGridCtrl* Grid() const { return Pane()->Grid(); }
  CPropertyGridView* View() const { return Grid()->GetView(); }
  CViewTree* Tree() const { return Frame()->ClassView()->Tree(); }
  CMFCPropertyGridProperty* Item(int id) const { return Grid()->FindItemByData(id); }

  CChildFrame* NewDocument() {
    Frame()->Action(res::kIdFileNew)->trigger();
    return Frame()->Documents().back();
  }
  // A new document whose file is typed into its "File" item; waits for its data.
  CChildFrame* LoadedDocument(const QByteArray& csv, const QString& name = "data.csv") {
    CChildFrame* document = NewDocument();
    const int index = static_cast<int>(Frame()->Documents().size()) - 1;
    Select(index, {});
    Edit(3001, WriteFile(name, csv));
    EXPECT_TRUE(WaitLoaded(document));
    return document;
  }
  QTreeWidgetItem* Node(int doc, const QStringList& path) const {
    QTreeWidgetItem* node = Tree()->topLevelItem(doc);
    for (const QString& text : path) {
      QTreeWidgetItem* next = nullptr;
      for (int i = 0; node && i < node->childCount() && !next; ++i) {
        if (node->child(i)->text(0) == text) next = node->child(i);
      }
      node = next;
    }
    return node;
  }
  // Clicks the node of document doc reached by the texts of path.
  void Select(int doc, const QStringList& path) const {
    QTreeWidgetItem* node = Node(doc, path);
    ASSERT_NE(node, nullptr) << path.join('/').toStdString();
    Tree()->scrollToItem(node);
    const QRect rect = Tree()->visualItemRect(node);
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, rect.center());
    ASSERT_EQ(Tree()->currentItem(), node);
  }
  static void Settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Clicks the item's row. On a row that is not current the click makes it current; on the
  // current row it starts editing, after the double-click time.
  void ClickRow(int id) const {
    const QModelIndex at = Grid()->GetModel()->IndexOf(Item(id), 0);
    ASSERT_TRUE(at.isValid()) << id;
    View()->scrollTo(at);
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, View()->visualRect(at).center());
    ASSERT_EQ(Grid()->GetCurSel(), Item(id));
  }
  bool Editing() const {
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr && focus != View() && View()->isAncestorOf(focus);
  }
  // Opens the editor of an item: a click on its row, then F2 unless the click started editing.
  // Loads the shown document again, by the Reload button of its File item's editor.
  void ReloadByTheFileItem(CChildFrame* document) const {
    OpenEditor(3001);
    auto* editor = View()->findChild<CFileEditor*>();
    ASSERT_NE(editor, nullptr);
    QTest::mouseClick(editor->GetReloadButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitLoaded(document));
  }
  void OpenEditor(int id) const {
    const bool current = Grid()->GetCurSel() == Item(id);
    ClickRow(id);
    if (current) {
      ASSERT_TRUE(WaitFor([this] { return Editing(); }, 5000));
    } else {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
      Settle();
    }
  }
  // Gives an item a value as a user does: a colour is picked in the colour pop-up ("#color11"
  // a palette button, "#automatic" the "Default" button); a bool is picked from its list by its
  // first letter; anything else is typed over the old text and committed with Enter.
  void Edit(int id, const QString& input) const {
    OpenEditor(id);
    QWidget* editor = QApplication::focusWidget();
    if (input.startsWith(u'#')) {
      auto* button = View()->findChild<CColorButton*>();
      ASSERT_NE(button, nullptr);
      QTest::mouseClick(button, Qt::LeftButton);
      Settle();
      auto* popup = button->findChild<CColorPopup*>();
      ASSERT_NE(popup, nullptr);
      QAbstractButton* pick = popup->findChild<QAbstractButton*>(input.mid(1));
      ASSERT_NE(pick, nullptr) << input.toStdString();
      QTest::mouseClick(pick, Qt::LeftButton);
      Settle();
      return;
    }
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (combo == nullptr && editor != nullptr)
      combo = qobject_cast<QComboBox*>(editor->parentWidget());
    if (combo != nullptr && !combo->isEditable()) {
      combo->setCurrentIndex(combo->findText(input));
    } else {
      if (combo != nullptr) {
        combo->clearEditText();
      } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->clear();
      }
      for (const QChar c : input) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    Settle();
  }
  QString Shown(int id) const {
    return Grid()->GetModel()->IndexOf(Item(id), 1).data(Qt::DisplayRole).toString();
  }
  bool Bold(int id) const {
    return Grid()->GetModel()->IndexOf(Item(id), 1).data(Qt::FontRole).value<QFont>().bold();
  }
  // The grid as lines: a group's name, then per item "label = shown value" with " [choices]"
  // for items that offer choices and " (read-only)" for disabled ones.
  QStringList Describe() const {
    QStringList lines;
    for (int g = 0; g < Grid()->GetPropertyCount(); ++g) {
      CMFCPropertyGridProperty* group = Grid()->GetProperty(g);
      lines << group->GetName();
      for (int i = 0; i < group->GetSubItemsCount(); ++i) {
        CMFCPropertyGridProperty* item = group->GetSubItem(i);
        QString line = QStringLiteral("  %1 = %2").arg(item->GetName(), Shown(item->GetData()));
        if (!item->GetOptions().isEmpty()) line += " [" + item->GetOptions().join('|') + "]";
        if (!item->IsEnabled()) line += " (read-only)";
        lines << line;
      }
    }
    return lines;
  }
};

const QString kPointStyles =
    "None|EmptySquare|SolidSquare|Asterisk|DottedEmptySquare|DottedSolidSquare|SolidDiamond|"
    "EmptySquareWithX|EmptySquareWithCross|EmptyCircle|SolidCircle|DottedEmptyCircle|"
    "DottedSolidCircle|X|BoldX|SmallX|Cross|BoldCross|SmallEmptySquare|SmallSolidSquare|"
    "SimpleDot|EmptyDiamond";

TEST_F(PropertiesWndTest, EachNodeShowsItsSetWithLabelsValuesAndChoices) {
  NewDocument();
  CChildFrame* document = LoadedDocument(kCsv);
  CGraphPage* page = document->GraphPage(0);
  page->Graph()->Axes().Add();  // a third axis: the "Y Axis" choice lists the second and third
  const QString axis3 = page->Graph()->Axes().Item(3).Name();
  page->Plot(0).Data = 1;
  CWPlot& plot = *page->Plot(0).plot;
  plot.SetPointColor(0x0000FF);
  plot.SetColor(0x563412);
  struct Row {
    QStringList path;
    int kind;
    QStringList expected;
  };
  const std::vector<Row> rows{
      {{},
       CPropertiesWnd::kShowDocument,
       {"Document", "  File = " + QString::fromStdU16String(document->File()),
        "  Separator = , [space|tab|,|;]", "  Date Time Format = %d/%m/%Y %H:%M:%S",
        "  Skip Lines = 0", "  Header = auto [auto|yes|no]", "  Quote = none [none|\"]",
        "  Decimal Comma = False", "  Missing = zero [zero|gap]", "  Line End = LF [LF|CR or LF]"}},
      {{"Graph-1"},
       CPropertiesWnd::kShowGraph,
       {"Graph", "  Name = Graph-1", "  Type = XY Plot [XY Plot|Histogram|Spectrum]",
        "  Fit Y to Visible = True"}},
      {{"Graph-1", "Plots"}, CPropertiesWnd::kShowPlots, {"Plots", "  Num = 1 (read-only)"}},
      {{"Graph-1", "Axes"}, CPropertiesWnd::kShowAxes, {"Axes", "  Num = 3 (read-only)"}},
      {{"Graph-1", "Plots", "Plot-1"},
       CPropertiesWnd::kShowPlot,
       {"Plot", "  Name = Plot-1", "  Line Width = 1", "  Line Color = 123456",
        "  Y Axis = YAxis-1 [YAxis-1|" + axis3 + "]", "  Point = None [" + kPointStyles + "]",
        "  Point Color = ff0000", "  Data = b [a|b|c]", "  X Data =  [a|b|c]",
        "  Source = data.csv (2) [data.csv (2)]", "PlotXY", "  Start = 0", "  End = -1",
        "  Connect Gaps = False", "  Align at Start = False", "  X Offset = 0.000000"}},
      {{"Graph-1", "Axes", "XAxis"},
       CPropertiesWnd::kShowAxis,
       {"Axis", "  Axis Format = ", "  Axis Log = False",
        "  Axis Min = " + QString::asprintf("%f", page->Graph()->Axes().Item(1).Min()),
        "  Axis Max = " + QString::asprintf("%f", page->Graph()->Axes().Item(1).Max()),
        "  Axis Auto = True", "  Axis Right = False",
        "  Axis Title = ", "  Axis Span = ", "  Axis Follow End = False"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path.join('/').toStdString());
    Select(1, row.path);
    EXPECT_EQ(Pane()->ShownKind(), row.kind);
    EXPECT_EQ(Describe().join('\n').toStdString(), row.expected.join('\n').toStdString());
  }
}

TEST_F(PropertiesWndTest, HistogramPlotShowsTheHistogramGroupWithoutXData) {
  CChildFrame* document = LoadedDocument(kCsv);
  document->GraphPage(0)->SetType(CGraphPage::kHistogram);
  document->GraphPage(0)->Plot(0).plot->SetFillColor(0x00FF00);
  document->GraphPage(0)->Plot(0).plot->SetLineBaseColor(0xFF0000);
  Select(0, {"Graph-1", "Plots", "Plot-1"});
  const QStringList lines = Describe();
  EXPECT_FALSE(lines.join('\n').contains("X Data"));
  EXPECT_EQ(lines.mid(lines.indexOf("Histogram")).join('\n').toStdString(),
            (QStringList{"Histogram", "  Bin Width = 0.010000", "  Num Bin = 2048",
                         "  Offset = 0.000000", "  Fill Base Color = 00ff00",
                         "  Line Base Color = 0000ff", "  Start = 0", "  End = -1"})
                .join('\n')
                .toStdString());
}

// The graph's type chosen as Spectrum in the grid: the spectrum's settings appear below it and
// the plot shows the spectrum of its column at the rate of its X; a window chosen redraws it;
// a segment that is no power of two is refused; each change is undone by its own step.
TEST_F(PropertiesWndTest, GraphSwitchedToSpectrumShowsItsSettingsAndIsUndone) {
  QByteArray csv = "t,v\n";
  for (int i = 0; i < 1024; ++i) {
    const double t = i * 0.01;  // 100 Hz
    csv += QByteArray::number(t, 'f', 2) + "," +
           QByteArray::number(2.0 * std::sin(2 * M_PI * 12.5 * t), 'f', 9) + "\n";
  }
  CChildFrame* document = LoadedDocument(csv);
  CGraphPage* page = document->GraphPage(0);
  const CWPlot& plot = *page->Plot(0).plot;
  Frame()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
  Select(0, {"Graph-1", "Plots", "Plot-1"});
  Edit(3012, "v");
  Edit(3035, "t");
  const auto peak = [&plot] {
    XYELMEM best{0, -1};
    for (const XYELMEM& p : plot.GetPoints()) {
      if (p.y > best.y) best = p;
    }
    return best;
  };

  Select(0, {"Graph-1"});
  Edit(3004, "Spectrum");
  Settle();
  ASSERT_EQ(page->Type(), CGraphPage::kSpectrum);
  const QStringList lines = Describe();
  EXPECT_EQ(lines.mid(lines.indexOf("Spectrum")).join('\n').toStdString(),
            (QStringList{"Spectrum",
                         "  Window = Hann [rectangular|Hann|Hamming|Blackman-Harris|flat top]",
                         "  Segment = 4096", "  Remove Mean = True",
                         "  Scale = Amplitude [Amplitude|Amplitude Density|PSD]"})
                .join('\n')
                .toStdString());
  EXPECT_EQ(plot.PointCount(), 512);  // the 1024 rows in one segment, 0 Hz left out
  EXPECT_NEAR(peak().x, 12.5, 100.0 / 1024);
  EXPECT_NEAR(plot.GetPoints().back().x, 50.0, 1e-9);

  Edit(3049, "flat top");
  EXPECT_EQ(page->Spectrum().window, SpectrumWindow::kFlatTop);
  EXPECT_NEAR(peak().y, 2.0, 0.02);

  Edit(3050, "1000");
  const QStringList boxes = TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].contains("power of two")) << boxes[0].toStdString();
  EXPECT_EQ(page->Spectrum().segmentLength, 4096u);
  EXPECT_TRUE(Bold(3050));
  Frame()->activateWindow();  // back from the message
  ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
  Edit(3050, "256");
  EXPECT_EQ(page->Spectrum().segmentLength, 256u);
  EXPECT_EQ(plot.PointCount(), 128);

  QTest::keyClick(Frame(), Qt::Key_Z, Qt::ControlModifier);
  Settle();
  EXPECT_EQ(page->Spectrum().segmentLength, 4096u);
  EXPECT_EQ(plot.PointCount(), 512);
  QTest::keyClick(Frame(), Qt::Key_Z, Qt::ControlModifier);
  Settle();
  EXPECT_EQ(page->Spectrum().window, SpectrumWindow::kHann);
  QTest::keyClick(Frame(), Qt::Key_Z, Qt::ControlModifier);
  Settle();
  EXPECT_EQ(page->Type(), CGraphPage::kXyPlot);
  EXPECT_EQ(plot.PointCount(), 1025);  // the rows again, the header's included
  EXPECT_EQ(Describe().indexOf("Spectrum"), -1);
  QTest::keyClick(Frame(), Qt::Key_Y, Qt::ControlModifier);
  Settle();
  EXPECT_EQ(page->Type(), CGraphPage::kSpectrum);
  EXPECT_EQ(Shown(3049), "Hann");
  EXPECT_EQ(plot.PointCount(), 512);
  EXPECT_TRUE(TakeMessageBoxes().isEmpty());
}

TEST_F(PropertiesWndTest, DescriptionAreaShowsTheItemsTextAlsoOverSeveralLines) {
  LoadedDocument(kCsv);
  struct Row {
    QStringList path;
    int id;
    QString shown;  // a line the description area must hold, spelled as the user reads it
  };
  const std::vector<Row> rows{{{}, 3022, "Separator"},
                              {{}, 3033, "Date Time Format"},
                              {{"Graph-1"}, 3004, "Type"},
                              {{"Graph-1", "Axes", "XAxis"}, 3016, "Scientific: e, .00e"},
                              {{"Graph-1", "Plots", "Plot-1"}, 3011, "Y Axis"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    Select(0, row.path);
    ClickRow(row.id);
    const QString text = QString::fromLatin1(res::PropertyString(row.id));
    const QString shown = Grid()->GetDescriptionName() + "\n" + Grid()->GetDescriptionText();
    EXPECT_EQ(shown, text);
    EXPECT_TRUE(shown.split('\n').contains(row.shown)) << shown.toStdString();
  }
}

TEST_F(PropertiesWndTest, SelectingANodeBringsItsWindowAndGraphTabForward) {
  CChildFrame* first = NewDocument();
  first->AddGraphPage();
  Frame()->ClassView()->SyncDocumentNode(*first);
  first->TabStrip()->setCurrentIndex(0);
  CChildFrame* second = NewDocument();
  ASSERT_EQ(Frame()->ActiveDocument(), second);
  Select(0, {"Graph-2", "Plots", "Plot-1"});
  EXPECT_EQ(Frame()->ActiveDocument(), first);
  EXPECT_EQ(first->TabStrip()->currentWidget(), first->GraphPage(1));
  Select(1, {"Graph-1"});
  EXPECT_EQ(Frame()->ActiveDocument(), second);
  Select(0, {"Graph-1"});
  EXPECT_EQ(Frame()->ActiveDocument(), first);
  EXPECT_EQ(first->TabStrip()->currentWidget(), first->GraphPage(0));
}

// One row per change: the node, the item, what the user gives it and what the document, page,
// record or control holds afterwards. The rows run in order on one document.
TEST_F(PropertiesWndTest, EachChangeIsAppliedAndMarkedApplied) {
  CChildFrame* document = LoadedDocument(kCsv);
  CGraphPage* page = document->GraphPage(0);
  CWAxis& yAxis2 = page->Graph()->Axes().Add();
  _PlotData& record = page->Plot(0);
  CWPlot& plot = *record.plot;
  CWAxis& yAxis = page->Graph()->Axes().Item(2);
  auto legend = [page]() -> CWLabelText& {
    return page->Graph()->Labels().Item(QStringLiteral("L0")).Text();
  };
  const QStringList plotPath{"Temps", "Plots", "Plot-1"};
  struct Row {
    QStringList path;
    int id;
    QString input;
    std::function<QString()> state;
    QString expected;
  };
  const auto hex = [](std::uint32_t v) { return QString::number(v, 16); };
  const std::vector<Row> rows{
      {{}, 3022, ";", [&] { return QString::number(document->Separator()); }, "59"},
      {{}, 3022, "|", [&] { return QString::number(document->Separator()); }, "124"},
      {{}, 3022, "tab", [&] { return QString::number(document->Separator()); }, "9"},
      {{}, 3022, ",", [&] { return QString::number(document->Separator()); }, "44"},
      {{},
       3033,
       "%d.%m.%y,%H:%M:%S",
       [&] {
         return QString::fromStdU16String(document->DatePattern()) +
                (document->IsLoading() ? " loading" : "");
       },
       "[0-9]+.[0-9]+.[0-9]+,[0-9]+:[0-9]+:[0-9]+"},
      // The import settings, each kept for the next load.
      {{}, 3036, "2", [&] { return QString::number(document->Import().skipLines); }, "2"},
      {{}, 3037, "no", [&] { return QString::number(int(document->Import().header)); }, "2"},
      {{}, 3038, "\"", [&] { return QString::number(int(document->Import().quote)); }, "1"},
      {{}, 3039, "True", [&] { return QString::number(document->Import().decimalComma); }, "1"},
      {{}, 3040, "gap", [&] { return QString::number(int(document->Import().missing)); }, "1"},
      {{}, 3041, "CR or LF", [&] { return QString::number(int(document->Import().lineEnd)); }, "1"},
      {{"Graph-1"},
       3003,
       "Temps",
       [&] {
         return page->Name() + "|" + Node(0, {"Temps"})->text(0) + "|" +
                document->TabStrip()->TabText(page);
       },
       "Temps|Temps|Temps"},
      {{"Temps"},
       3044,
       "False",
       [&] { return QString::number(page->Graph()->FitYToVisible()); },
       "0"},
      {plotPath, 3012, "b",
       [&] { return QStringLiteral("%1 %2").arg(record.Data).arg(plot.PointCount()); }, "1 5"},
      {plotPath, 3035, "c",
       [&] { return QStringLiteral("%1 %2").arg(record.XData).arg(plot.LastX()); }, "2 400"},
      {plotPath, 3035, "none",
       [&] { return QStringLiteral("%1 %2").arg(record.XData).arg(plot.LastX()); }, "-1 4"},
      {plotPath, 3031, "1",
       [&] { return QStringLiteral("%1 %2").arg(record.Start).arg(plot.PointCount()); }, "1 4"},
      {plotPath, 3032, "3",
       [&] { return QStringLiteral("%1 %2").arg(record.End).arg(plot.PointCount()); }, "3 2"},
      {plotPath, 3032, "-1",
       [&] { return QStringLiteral("%1 %2").arg(record.End).arg(plot.PointCount()); }, "-1 4"},
      {plotPath, 3043, "True", [&] { return QString::number(plot.ConnectGaps()); }, "1"},
      {plotPath, 3008, "3", [&] { return QString::number(plot.Width()); }, "3"},
      {plotPath, 3009, "#color11", [&] { return hex(plot.Color()) + " " + hex(legend().Color()); },
       "8000 8000"},
      {plotPath, 3009, "#automatic",
       [&] { return hex(plot.Color()) + " " + hex(legend().Color()); }, "ffffffff 8000"},
      {plotPath, 3010, "Level",
       [&] {
         return plot.Name() + "|" + legend().Value() + "|" +
                Node(0, {"Temps", "Plots", "Level"})->text(0);
       },
       "Level|Level|Level"},
      {{"Temps", "Plots", "Level"},
       3011,
       yAxis2.Name(),
       [&] { return plot.YAxis().Name(); },
       yAxis2.Name()},
      {{"Temps", "Plots", "Level"},
       3029,
       "SolidCircle",
       [&] { return QString::number(record.Point); },
       "10"},
      {{"Temps", "Plots", "Level"},
       3030,
       "#color11",
       [&] { return hex(plot.PointColor()); },
       "8000"},
      {{"Temps"},
       3004,
       "Histogram",
       [&] {
         return QStringLiteral("%1 %2").arg(page->Type()).arg(record.histogram.counts.size());
       },
       "1 3"},  // bins chosen from 10, 20, 30 and 40: 25 wide, centred on 0, 25 and 50
      {{"Temps", "Plots", "Level"},
       3024,
       "5",
       [&] { return QString::number(record.BinWidth); },
       "5"},
      {{"Temps", "Plots", "Level"},
       3025,
       "0x10",
       [&] { return QStringLiteral("%1 %2").arg(record.nBin).arg(record.histogram.counts.size()); },
       "16 16"},
      {{"Temps", "Plots", "Level"},
       3026,
       "2.5",
       [&] { return QString::number(record.Offset); },
       "2.5"},
      {{"Temps", "Plots", "Level"},
       3027,
       "#color11",
       [&] { return hex(plot.FillColor()); },
       "8000"},
      {{"Temps", "Plots", "Level"},
       3028,
       "#color11",
       [&] { return hex(plot.LineBaseColor()); },
       "8000"},
      {{"Temps", "Axes", "YAxis-1"}, 3016, ".##0", [&] { return yAxis.Format(); }, ".##0"},
      {{"Temps", "Axes", "YAxis-1"},
       3042,
       "Load in kN",
       [&] { return yAxis.Title() + "|" + yAxis.Handle()->label(); },
       "Load in kN|Load in kN"},
      {{"Temps", "Axes", "YAxis-1"},
       3017,
       "True",
       [&] { return QString::number(yAxis.Log()); },
       "1"},
      {{"Temps", "Axes", "YAxis-1"},
       3020,
       "False",
       [&] { return QString::number(yAxis.Auto()); },
       "0"},
      {{"Temps", "Axes", "YAxis-1"}, 3018, "2", [&] { return QString::number(yAxis.Min()); }, "2"},
      {{"Temps", "Axes", "YAxis-1"},
       3019,
       "500",
       [&] { return QString::number(yAxis.Max()); },
       "500"},
      {{"Temps", "Axes", "YAxis-1"},
       3021,
       "True",
       [&] {
         return QStringLiteral("%1%2%3%4")
             .arg(yAxis.FirstSide().OnNormalSide())
             .arg(yAxis.SecondSide().OnNormalSide())
             .arg(yAxis.FirstSide().OnOppositeSide())
             .arg(yAxis.SecondSide().OnOppositeSide());
       },
       "0011"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(QStringLiteral("%1 <- %2").arg(row.id).arg(row.input).toStdString());
    Select(0, row.path);
    Edit(row.id, row.input);
    EXPECT_EQ(row.state().toStdString(), row.expected.toStdString());
    EXPECT_FALSE(Item(row.id)->IsModified());
    EXPECT_FALSE(Bold(row.id));
  }
  EXPECT_TRUE(TakeMessageBoxes().isEmpty());
}

TEST_F(PropertiesWndTest, DataNamingNoColumnStopsFeedingThePlotAndShowsEmpty) {
  CChildFrame* document = LoadedDocument(kCsv);
  _PlotData& record = document->GraphPage(0)->Plot(0);
  Select(0, {"Graph-1", "Plots", "Plot-1"});
  Edit(3012, "b");
  ASSERT_EQ(record.Data, 1);
  Edit(3012, "B");
  EXPECT_EQ(record.Data, -1);
  EXPECT_EQ(Shown(3012), "");
  EXPECT_FALSE(Bold(3012));
}

// The legend lines the graph draws, in reading order (rows top down, each left to right).
QStringList DrawnLegend(CGraphPage& page) {
  std::vector<std::pair<QPoint, QString>> lines;
  for (const auto& label : page.Graph()->Labels()) {
    if (!label->Visible() || !label->Enabled()) continue;
    const QPoint at(static_cast<int>(label->Text().Left()), static_cast<int>(label->Text().Top()));
    lines.emplace_back(at, label->Text().Value());
  }
  std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
    return a.first.y() != b.first.y() ? a.first.y() < b.first.y() : a.first.x() < b.first.x();
  });
  QStringList texts;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    texts << lines[i].second;
    if (i > 0 && lines[i].first == lines[i - 1].first) texts << "(drawn over each other)";
  }
  return texts;
}

// Each plot keeps its own legend line through deletes, adds and renames, also where the
// numbers of deleted plots come round again.
TEST_F(PropertiesWndTest, LegendLinesBelongToTheirPlotsThroughDeleteAddAndRename) {
  CChildFrame* document = NewDocument();
  CGraphPage& page = *document->GraphPage(0);
  CClassToolBar* tools = Frame()->ClassView()->ToolBar();
  const auto press = [tools](int id) {
    QTest::mouseClick(tools->widgetForAction(tools->Action(id)), Qt::LeftButton);
    Settle();
  };
  Select(0, {"Graph-1", "Plots"});
  press(res::kIdAddNewPlot);
  press(res::kIdAddNewPlot);
  Select(0, {"Graph-1", "Plots", "Plot-2"});
  press(res::kIdDeleteSelectedItem);
  Select(0, {"Graph-1", "Plots"});
  press(res::kIdAddNewPlot);
  EXPECT_EQ(DrawnLegend(page), (QStringList{"Plot-1", "Plot-3", "Plot-4"}));

  Select(0, {"Graph-1", "Plots", "Plot-4"});
  Edit(3010, "Level");
  EXPECT_EQ(DrawnLegend(page), (QStringList{"Plot-1", "Plot-3", "Level"}));

  Select(0, {"Graph-1", "Plots", "Level"});
  press(res::kIdDeleteSelectedItem);
  EXPECT_EQ(DrawnLegend(page), (QStringList{"Plot-1", "Plot-3"}));
  EXPECT_TRUE(TakeMessageBoxes().isEmpty());
}

// A plot named after its column takes the name of the column it is switched to, in the tree,
// the legend and the name item; a name the user gave stays.
TEST_F(PropertiesWndTest, PlotNamedAfterItsColumnFollowsANewDataColumn) {
  CChildFrame* document =
      Frame()->OpenDataFile(WriteFile("levels.csv", "t,p,q,r\n1,5,7,9\n2,6,8,1\n3,4,2,3\n"));
  ASSERT_TRUE(WaitLoaded(document));
  CGraphPage& page = *document->GraphPage(0);
  ASSERT_EQ(DrawnLegend(page), (QStringList{"p", "q", "r"}));

  Select(0, {"Graph-1", "Plots", "p"});
  Edit(3012, "r");
  EXPECT_EQ(page.Plot(0).Data, 3);
  EXPECT_EQ(page.Plot(0).plot->Name(), "r");
  EXPECT_EQ(Tree()->currentItem()->text(0), "r");
  EXPECT_EQ(Shown(3010), "r");
  EXPECT_FALSE(Bold(3010));
  EXPECT_EQ(DrawnLegend(page), (QStringList{"r", "q", "r"}));

  Select(0, {"Graph-1", "Plots", "q"});
  Edit(3010, "Level");
  Edit(3012, "p");
  EXPECT_EQ(page.Plot(1).Data, 1);
  EXPECT_EQ(DrawnLegend(page), (QStringList{"r", "Level", "r"}));
  EXPECT_EQ(Shown(3010), "Level");
}

// A date-time axis shows its bounds as dates and takes them typed as dates or as day numbers;
// other text is refused and the bound stays.
TEST_F(PropertiesWndTest, DateAxisBoundsShowAndTakeDates) {
  CChildFrame* document = LoadedDocument(kCsv);
  CWAxis& x = document->GraphPage(0)->Graph()->Axes().Item(1);
  const double day = OleDateFromCivil(2026, 12, 16);
  x.SetFormat(QStringLiteral("dd/mm/yy hh:nn:ss"));
  x.SetRange(day + 10.0 / 24, day + 13.0 / 24);
  Select(0, {"Graph-1", "Axes", "XAxis"});
  const QString shown = Describe().join('\n');
  EXPECT_TRUE(shown.contains("  Axis Min = 16 Dec 2026 10:00:00")) << shown.toStdString();
  EXPECT_TRUE(shown.contains("  Axis Max = 16 Dec 2026 13:00:00")) << shown.toStdString();
  struct Row {
    int id;
    const char* typed;
    double min, max;
  };
  const Row rows[] = {
      {3018, "16 Dec 2026 11:15", day + 11.25 / 24, day + 13.0 / 24},
      {3019, "2026-12-16 12:30:30", day + 11.25 / 24, day + 12.5 / 24 + 30.0 / 86400},
      {3018, "46372", 46372, day + 12.5 / 24 + 30.0 / 86400}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typed);
    Edit(row.id, QString::fromLatin1(row.typed));
    EXPECT_NEAR(x.Min(), row.min, 1e-9);
    EXPECT_NEAR(x.Max(), row.max, 1e-9);
    EXPECT_FALSE(x.Auto());
    EXPECT_FALSE(Bold(row.id));
  }
  EXPECT_TRUE(TakeMessageBoxes().isEmpty());
  Edit(3019, "16 Foo 2026");
  EXPECT_NEAR(x.Max(), day + 12.5 / 24 + 30.0 / 86400, 1e-9);
  EXPECT_TRUE(Bold(3019));
  const QStringList boxes = TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].contains("neither a date nor a number")) << boxes[0].toStdString();
  Frame()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
}

TEST_F(PropertiesWndTest, SeparatorThatIsNotOneByteIsReportedAndStaysBold) {
  CChildFrame* document = LoadedDocument(kCsv);
  Select(0, {});
  for (const QString& input : {QStringLiteral("ab"), QStringLiteral("")}) {
    SCOPED_TRACE(input.toStdString());
    Edit(3022, input);
    EXPECT_EQ(document->Separator(), 44);
    EXPECT_TRUE(Bold(3022));
    const QStringList boxes = TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("separator")) << boxes[0].toStdString();
    // Back from the message to the main window.
    Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
  }
  Edit(3022, "|");
  EXPECT_EQ(document->Separator(), '|');
  EXPECT_FALSE(Bold(3022));
  Select(0, {"Graph-1"});
  Select(0, {});
  EXPECT_EQ(Shown(3022), "|");
}

TEST_F(PropertiesWndTest, FileChangeRenamesAndLoadsAndReloadUsesTheNewSeparator) {
  CChildFrame* document = LoadedDocument("x;y\n1;2\n3;4\n", "semi.csv");
  EXPECT_EQ(Tree()->topLevelItem(0)->text(0), "semi.csv");
  EXPECT_EQ(document->windowTitle(), "semi.csv");
  EXPECT_EQ(document->ColumnNames(), (std::vector<std::u16string>{u"x;y"}));
  Select(0, {});
  Edit(3022, ";");
  EXPECT_FALSE(document->IsLoading()) << "a new separator waits for the next load";
  ASSERT_NO_FATAL_FAILURE(ReloadByTheFileItem(document));
  EXPECT_EQ(document->ColumnNames(), (std::vector<std::u16string>{u"x", u"y"}));
}

TEST_F(PropertiesWndTest, ImportSettingsTakeEffectAtTheReloadAndWrongOnesAreRefused) {
  CChildFrame* document = LoadedDocument("exported by a logger\nx,y\n1,\n3,4\n", "pre.csv");
  Select(0, {});
  struct Refused {
    int id;
    const char* input;
    const char* told;
  };
  for (const Refused& row : {Refused{3036, "-1", "lines"}, Refused{3036, "1000001", "lines"},
                             Refused{3037, "maybe", "choices"}, Refused{3040, "Gap", "choices"}}) {
    SCOPED_TRACE(row.input);
    Edit(row.id, row.input);
    EXPECT_TRUE(Bold(row.id));
    const QStringList boxes = TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(row.told)) << boxes[0].toStdString();
    Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
  }
  EXPECT_TRUE(document->Import().IsDefault());

  Edit(3036, "1");
  Edit(3040, "gap");
  EXPECT_FALSE(document->IsLoading()) << "the settings wait for the next load";
  ASSERT_NO_FATAL_FAILURE(ReloadByTheFileItem(document));
  EXPECT_EQ(document->ColumnNames(), (std::vector<std::u16string>{u"x", u"y"}));
  ASSERT_EQ(document->Column(1).size(), 3u);
  EXPECT_TRUE(std::isnan(document->Column(1)[1])) << "the empty field is a gap";
  EXPECT_EQ(document->Column(1)[2], 4);
}

// A value changed in the grid marks the workspace changed; a reload of the same file does not.
TEST_F(PropertiesWndTest, ChangesMarkTheWorkspaceAndAReloadDoesNot) {
  CChildFrame* document = LoadedDocument(kCsv);
  ASSERT_TRUE(m_app->SaveWorkspace(m_dir.filePath("run.gph")));
  EXPECT_EQ(Frame()->windowTitle(), "Vexaplot - run.gph - data.csv");
  Select(0, {});
  ASSERT_NO_FATAL_FAILURE(ReloadByTheFileItem(document));
  EXPECT_EQ(Frame()->windowTitle(), "Vexaplot - run.gph - data.csv");
  Select(0, {"Graph-1", "Plots", "Plot-1"});
  Edit(3008, "3");
  EXPECT_EQ(document->GraphPage(0)->Plot(0).plot->Width(), 3);
  EXPECT_EQ(Frame()->windowTitle(), "Vexaplot - run.gph* - data.csv");
}

// Every change made in the grid is one step of Edit > Undo and Redo: Ctrl+Z on the main window
// gives the object, what it draws, the grid and the tree their former state, Ctrl+Y and
// Ctrl+Shift+Z make the change again, and undoing back to the saved workspace clears the mark.
TEST_F(PropertiesWndTest, ChangesAreUndoneAndRedoneByKeysStepByStep) {
  CChildFrame* document = LoadedDocument(kCsv);
  CGraphPage* page = document->GraphPage(0);
  CWPlot& plot = *page->Plot(0).plot;
  CWAxis& yAxis = page->Graph()->Axes().Item(2);
  CWAxis& xAxis = page->Graph()->Axes().Item(1);
  Select(0, {"Graph-1", "Plots", "Plot-1"});
  Edit(3012, "b");
  Edit(3010, "b");
  ASSERT_TRUE(m_app->SaveWorkspace(m_dir.filePath("run.gph")));
  const std::string saved = "Vexaplot - run.gph - data.csv";
  const std::string changed = "Vexaplot - run.gph* - data.csv";
  const auto title = [this] { return Frame()->windowTitle().toStdString(); };
  ASSERT_EQ(title(), saved);
  QAction* undo = Frame()->Action(res::kIdEditUndo);
  QAction* redo = Frame()->Action(res::kIdEditRedo);
  EXPECT_EQ(undo->text(), "&Undo Change Name");  // what was done before the save
  EXPECT_FALSE(redo->isEnabled());

  struct Row {
    QStringList path;  // the node whose set holds the item
    int id;
    QString input;
    QString step;                    // the text of the step in the Edit menu
    std::function<QString()> state;  // what the user sees change
  };
  const std::vector<Row> rows{
      {{"Graph-1", "Plots", "b"},
       3008,
       "3",
       "Change Line Width",
       [&] { return QString::number(plot.Width()); }},
      // The plot draws its new column and takes its name, in the tree too; undone, it draws
      // the former one under the former name.
      {{"Graph-1", "Plots", "b"},
       3012,
       "c",
       "Change Data",
       [&] {
         const std::vector<XYELMEM> points = plot.GetPoints();
         return QStringLiteral("%1 %2 %3 %4")
             .arg(page->Plot(0).Data)
             .arg(points.size())
             .arg(points.empty() ? 0.0 : points.front().y)
             .arg(Node(0, {"Graph-1", "Plots"})->child(0)->text(0));
       }},
      // A range typed in turns automatic scaling off: both come back with one step.
      {{"Graph-1", "Axes", "YAxis-1"},
       3018,
       "-7",
       "Change Axis Min",
       [&] { return QStringLiteral("%1 %2").arg(yAxis.Min()).arg(yAxis.Auto()); }},
      // Following the end shows the span ending at the last row; undone, every row again.
      {{"Graph-1", "Axes", "XAxis"}, 3056, "2", "Change Axis Span", [&] { return xAxis.Span(); }},
      {{"Graph-1", "Axes", "XAxis"},
       3057,
       "True",
       "Change Axis Follow End",
       [&] {
         return QStringLiteral("%1 %2 %3").arg(xAxis.FollowEnd()).arg(xAxis.Min()).arg(xAxis.Max());
       }},
      {{"Graph-1"},
       3003,
       "Temps",
       "Change Name",
       [&] {
         return QStringLiteral("%1 %2 %3")
             .arg(page->Name(), document->TabStrip()->tabText(0),
                  Tree()->topLevelItem(0)->child(0)->text(0));
       }},
      {{},
       3036,
       "2",
       "Change Skip Lines",
       [&] { return QString::number(document->Import().skipLines); }},
  };
  Frame()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    Select(0, row.path);
    const QString before = row.state();
    const QString shownBefore = Shown(row.id);
    Edit(row.id, row.input);
    const QString after = row.state();
    ASSERT_NE(after, before);
    EXPECT_EQ(title(), changed);
    EXPECT_EQ(undo->text(), "&Undo " + row.step);

    QTest::keyClick(Frame(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(row.state(), before);
    EXPECT_EQ(Shown(row.id), shownBefore);
    EXPECT_FALSE(Bold(row.id));
    EXPECT_EQ(title(), &row == &rows.front() ? saved : changed);
    EXPECT_EQ(redo->text(), "&Redo " + row.step);

    QTest::keyClick(Frame(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(row.state(), after);
    QTest::keyClick(Frame(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(Frame(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(row.state(), after);
    EXPECT_FALSE(redo->isEnabled());
  }
  // Undone step by step back to the saved workspace, the mark goes; one step on, it is back.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(title(), changed);
    undo->trigger();
  }
  EXPECT_EQ(title(), saved);
  EXPECT_EQ(undo->text(), "&Undo Change Name");
  EXPECT_EQ(plot.Width(), 1);
  EXPECT_EQ(page->Plot(0).Data, 1);
  EXPECT_EQ(page->Name(), "Graph-1");
  redo->trigger();
  EXPECT_EQ(title(), changed);
  EXPECT_EQ(plot.Width(), 3);
  // A change after a save, undone, leaves the workspace as saved.
  ASSERT_TRUE(m_app->SaveWorkspace(m_dir.filePath("run.gph")));
  Select(0, {"Graph-1", "Plots", "b"});
  Edit(3008, "5");
  EXPECT_EQ(title(), changed);
  QTest::keyClick(Frame(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(plot.Width(), 3);
  EXPECT_EQ(title(), saved);
  EXPECT_TRUE(TakeMessageBoxes().isEmpty());
}

TEST_F(PropertiesWndTest, NewFileWhileLoadingStopsTheRunningLoadAndLoadsTheNewOne) {
  QByteArray big = "v,w\n";
  for (int i = 0; i < 400000; ++i)
    big += QByteArray::number(i) + "," + QByteArray::number(i) + "\n";
  CChildFrame* document = LoadedDocument(kCsv);
  Select(0, {});
  Edit(3001, WriteFile("big.csv", big));
  ClickRow(3022);
  OpenEditor(3001);
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  editor->clear();
  QTest::keyClicks(editor, WriteFile("small.csv", "p,q,r,s\n1,2,3,4\n"));
  ASSERT_TRUE(document->IsLoading()) << "the big file loads while the new name is given";
  QTest::keyClick(editor, Qt::Key_Return);
  const std::vector<std::u16string> small{u"p", u"q", u"r", u"s"};
  EXPECT_TRUE(
      WaitFor([&] { return document->ColumnNames() == small && !document->IsLoading(); }, 10000));
  EXPECT_EQ(Tree()->topLevelItem(0)->text(0), "small.csv");
  EXPECT_TRUE(TakeMessageBoxes().isEmpty());
}

// The user went on working in another window after picking a plot: applying its change leaves
// that window in front.
TEST_F(PropertiesWndTest, ReapplyLeavesTheWindowTheUserWorksIn) {
  CChildFrame* first = LoadedDocument(kCsv, "first.csv");
  CChildFrame* second = NewDocument();
  Select(0, {"Graph-1", "Plots", "Plot-1"});
  ASSERT_EQ(Frame()->ActiveDocument(), first);
  QMdiSubWindow* window = qobject_cast<QMdiSubWindow*>(second->parentWidget());
  ASSERT_NE(window, nullptr);
  Frame()->MdiArea()->setActiveSubWindow(window);
  Edit(3012, "c");
  EXPECT_EQ(first->GraphPage(0)->Plot(0).Data, 2);
  EXPECT_EQ(first->GraphPage(0)->Plot(0).plot->PointCount(), 5);
  EXPECT_EQ(Frame()->ActiveDocument(), second);
}

// The measurements pane follows what the pane changes: an X axis format makes the cursor
// places dates at once; a graph made a histogram says that it is not measured, and its plot
// takes bins from its values.
TEST_F(PropertiesWndTest, MeasurementsFollowAxisFormatAndGraphType) {
  CChildFrame* document = LoadedDocument(kCsv);
  CGraphPage* page = document->GraphPage(0);
  Select(0, {"Graph-1", "Plots", "Plot-1"});
  Edit(3012, "b");
  Edit(3031, "1");
  QTest::mouseClick(Frame()->StandardToolbar()->widgetForAction(Frame()->Action(151)),
                    Qt::LeftButton);
  CMeasurementsWnd* measurements = Frame()->MeasurementsWnd();
  ASSERT_TRUE(WaitFor([&] { return measurements->isVisible() && measurements->Page() == page; }));
  auto* canvas = page->Graph()->findChild<QCustomPlot*>();
  int l = 0, t = 0, w = 0, h = 0;
  page->Graph()->GetPlotArea(l, t, w, h);
  QTest::mouseClick(canvas, Qt::RightButton, {},
                    canvas->mapFrom(page->Graph(), QPoint(l + w / 2, t + h / 2)));
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[0]).center());
  ASSERT_EQ(page->XCursorNumbers().size(), 1u);
  Frame()->activateWindow();  // the closed menu leaves no window active
  Settle();
  const double x = page->Graph()->Cursors().Item(1).X();
  ASSERT_EQ(measurements->Table().header.size(), 2);
  EXPECT_EQ(measurements->Table().header[1], "C1 at " + FormatEngineering(x));

  Select(0, {"Graph-1", "Axes", "XAxis"});
  Edit(3016, "hh:nn");
  ASSERT_EQ(measurements->Table().header.size(), 2);
  EXPECT_EQ(measurements->Table().header[1],
            "C1 at " + FormatDateReadout(x, document->DataTimeFormat()));

  Select(0, {"Graph-1"});
  Edit(3004, "Histogram");
  auto* note = measurements->findChild<QLabel*>();
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->text(), "Measurements are taken on XY plots; this graph is a histogram.");
  const _PlotData& record = page->Plot(0);
  EXPECT_EQ(record.BinWidth, 25);
  std::uint64_t counted = 0;
  for (const std::uint32_t n : record.histogram.counts) counted += n;
  EXPECT_EQ(counted, 4u) << "10, 20, 30 and 40 each in a bin";
  EXPECT_TRUE(TakeMessageBoxes().isEmpty());
}

// Doubles show with the digits they need, so that opening an editor and leaving it with Enter
// gives the same value back; "%f" is kept where it is exact.
TEST_F(PropertiesWndTest, SmallAndLongDoublesShowAndEditWithoutLoss) {
  CChildFrame* document = LoadedDocument(kCsv);
  CGraphPage* page = document->GraphPage(0);
  _PlotData& record = page->Plot(0);
  CWAxis& yAxis = page->Graph()->Axes().Item(2);
  Select(0, {"Graph-1"});
  Edit(3004, "Histogram");
  const QStringList plotPath{"Graph-1", "Plots", "Plot-1"};
  const QStringList axisPath{"Graph-1", "Axes", "YAxis-1"};
  struct Row {
    QStringList path;
    int id;
    const char* typed;
    const char* shown;
    std::function<double()> value;
    double expected;
  };
  const std::vector<Row> rows{
      {plotPath, 3024, "0.0000001", "1e-07", [&] { return record.BinWidth; }, 1e-7},
      {plotPath, 3026, "0.123456789", "0.123456789", [&] { return record.Offset; }, 0.123456789},
      {plotPath, 3024, "0.25", "0.250000", [&] { return record.BinWidth; }, 0.25},
      {axisPath, 3018, "0.0000002", "2e-07", [&] { return yAxis.Min(); }, 2e-7},
      {axisPath, 3019, "0.0000009", "9e-07", [&] { return yAxis.Max(); }, 9e-7},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typed);
    Select(0, row.path);
    Edit(row.id, QString::fromLatin1(row.typed));
    EXPECT_EQ(row.value(), row.expected);
    EXPECT_EQ(Shown(row.id), QString::fromLatin1(row.shown));
    // Open the editor and leave it as it is.
    OpenEditor(row.id);
    ASSERT_TRUE(Editing());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    Settle();
    EXPECT_EQ(row.value(), row.expected);
    // The set built again shows the value the same way.
    Select(0, {"Graph-1"});
    Select(0, row.path);
    EXPECT_EQ(Shown(row.id), QString::fromLatin1(row.shown));
  }
  EXPECT_TRUE(TakeMessageBoxes().isEmpty());
}

// A range typed into an automatic axis would be undone by the next data: typing it turns
// automatic scaling off, and the grid shows that.
TEST_F(PropertiesWndTest, TypingAnAxisRangeTurnsAutomaticScalingOff) {
  CChildFrame* document = LoadedDocument(kCsv);
  CGraphPage* page = document->GraphPage(0);
  CWAxis& yAxis = page->Graph()->Axes().Item(2);
  for (int id : {3018, 3019}) {
    SCOPED_TRACE(id);
    Select(0, {"Graph-1", "Axes", "YAxis-1"});
    Edit(3020, "True");
    ASSERT_TRUE(yAxis.Auto());
    Edit(id, id == 3018 ? "-7" : "777");
    EXPECT_FALSE(yAxis.Auto());
    EXPECT_EQ(Shown(3020), "False");
    EXPECT_FALSE(Bold(3020));
    // The next data leave the range as typed.
    Select(0, {"Graph-1", "Plots", "Plot-1"});
    Edit(3012, "c");
    Edit(3012, "b");
    EXPECT_EQ(id == 3018 ? yAxis.Min() : yAxis.Max(), id == 3018 ? -7.0 : 777.0);
    Select(0, {"Graph-1", "Axes", "YAxis-1"});
    EXPECT_EQ(Shown(3020), "False");
  }
}

// "Default" keeps its value (it is saved as it is) but draws with the plot's own colour, not
// white.
TEST_F(PropertiesWndTest, DefaultColourDrawsWithThePlotsOwnColour) {
  CChildFrame* document = LoadedDocument(kCsv);
  CGraphPage* page = document->GraphPage(0);
  CWPlot& plot = *page->Plot(0).plot;
  QCPGraph* drawn = page->Graph()->Canvas()->graph(0);
  ASSERT_NE(drawn, nullptr);
  const QColor own = drawn->pen().color();
  ASSERT_NE(own, QColor(Qt::white));
  Select(0, {"Graph-1", "Plots", "Plot-1"});
  Edit(3009, "#color11");
  EXPECT_NE(drawn->pen().color(), own);
  Edit(3009, "#automatic");
  EXPECT_EQ(plot.Color(), 0xFFFFFFFFu);
  EXPECT_EQ(drawn->pen().color(), own);
}

// Columns that share a name are told apart by their index, so that each can be chosen.
TEST_F(PropertiesWndTest, ColumnsOfTheSameNameCanEachBeChosen) {
  CChildFrame* document = LoadedDocument("t,v,v\n1,10,100\n2,20,200\n3,30,300\n");
  _PlotData& record = document->GraphPage(0)->Plot(0);
  Select(0, {"Graph-1", "Plots", "Plot-1"});
  EXPECT_EQ(Item(3012)->GetOptions(), (QStringList{"t", "v (1)", "v (2)"}));
  EXPECT_EQ(Item(3035)->GetOptions(), (QStringList{"t", "v (1)", "v (2)"}));
  Edit(3012, "v (2)");
  EXPECT_EQ(record.Data, 2);
  EXPECT_EQ(record.plot->LastX(), 3);
  Edit(3012, "v (1)");
  EXPECT_EQ(record.Data, 1);
  Select(0, {"Graph-1"});
  Select(0, {"Graph-1", "Plots", "Plot-1"});
  EXPECT_EQ(Shown(3012), "v (1)");
}

// A plot picked while its document loads shows the columns once they have arrived.
TEST_F(PropertiesWndTest, PlotPickedWhileItsDocumentLoadsShowsTheColumnsWhenTheyArrive) {
  QByteArray big = "v,w\n";
  for (int i = 0; i < 400000; ++i)
    big += QByteArray::number(i) + "," + QByteArray::number(i) + "\n";
  CChildFrame* document = NewDocument();
  Select(0, {});
  Edit(3001, WriteFile("big.csv", big));
  Select(0, {"Graph-1", "Plots", "Plot-1"});
  ASSERT_TRUE(document->IsLoading()) << "the plot is picked while the file loads";
  EXPECT_TRUE(Item(3012)->GetOptions().isEmpty());
  ASSERT_TRUE(WaitLoaded(document));
  ASSERT_TRUE(WaitFor([this] { return !Item(3012)->GetOptions().isEmpty(); }, 5000));
  EXPECT_EQ(Item(3012)->GetOptions(), (QStringList{"v", "w"}));
  EXPECT_EQ(Pane()->ShownKind(), CPropertiesWnd::kShowPlot);
  Edit(3012, "w");
  EXPECT_EQ(document->GraphPage(0)->Plot(0).Data, 1);
  EXPECT_EQ(Item(3012)->GetOptions(), (QStringList{"v", "w"}));
}

// The File row shows its reload and browse buttons without opening its editor; a changed import
// setting offers the reload there.
TEST_F(PropertiesWndTest, FileRowButtonsReloadAndBrowseAndAChangedSettingOffersReload) {
  CChildFrame* document = LoadedDocument("x;y\n1;2\n3;4\n", "semi.csv");
  Select(0, {});
  auto* file = dynamic_cast<CMFCPropertyGridFilePropertyEx*>(Item(3001));
  ASSERT_NE(file, nullptr);
  EXPECT_FALSE(file->IsReloadOffered());
  Edit(3022, ";");
  EXPECT_TRUE(file->IsReloadOffered()) << "a new separator offers the reload";
  EXPECT_FALSE(document->IsLoading());
  const auto buttonAt = [this, file](CPropertyGridDelegate::FileButton button) {
    const QModelIndex cell = Grid()->GetModel()->IndexOf(file, 1);
    View()->scrollTo(cell);
    return CPropertyGridDelegate::FileButtonRect(View()->visualRect(cell), View()->fontMetrics(),
                                                 *file, button)
        .center();
  };
  QTest::mouseClick(View()->viewport(), Qt::LeftButton, {},
                    buttonAt(CPropertyGridDelegate::kReloadButton));
  EXPECT_FALSE(Editing()) << "the button acts without the editor";
  ASSERT_TRUE(WaitLoaded(document));
  EXPECT_EQ(document->ColumnNames(), (std::vector<std::u16string>{u"x", u"y"}));
  EXPECT_FALSE(file->IsReloadOffered());

  const QString other = WriteFile("other.csv", "p;q;r\n1;2;3\n");
  QTimer::singleShot(0, [&other] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->selectFile(other);
    static_cast<QDialog*>(dialog)->accept();
  });
  QTest::mouseClick(View()->viewport(), Qt::LeftButton, {},
                    buttonAt(CPropertyGridDelegate::kBrowseButton));
  Settle();
  EXPECT_EQ(file->GetValue().toString(), QDir::toNativeSeparators(other));
  ASSERT_TRUE(WaitFor([document] {
    return document->ColumnNames() == std::vector<std::u16string>{u"p", u"q", u"r"};
  }));
  EXPECT_EQ(Tree()->topLevelItem(0)->text(0), "other.csv");
}

TEST_F(PropertiesWndTest, ToolbarSortsAlphabeticallyAndExpandsAll) {
  LoadedDocument(kCsv);
  Select(0, {"Graph-1", "Plots", "Plot-1"});
  QAction* sort = Pane()->ToolBar()->Action(res::kIdSortProperties);
  QWidget* sortButton = Pane()->ToolBar()->widgetForAction(sort);
  ASSERT_NE(sortButton, nullptr);
  QTest::mouseClick(sortButton, Qt::LeftButton);
  EXPECT_TRUE(Grid()->IsAlphabeticMode());
  EXPECT_TRUE(sort->isChecked());
  QTest::mouseClick(sortButton, Qt::LeftButton);
  EXPECT_FALSE(Grid()->IsAlphabeticMode());
  Grid()->GetProperty(0)->Expand(false);
  Grid()->GetProperty(1)->Expand(false);
  QTest::mouseClick(
      Pane()->ToolBar()->widgetForAction(Pane()->ToolBar()->Action(res::kIdExpandAllProperties)),
      Qt::LeftButton);
  EXPECT_TRUE(Grid()->GetProperty(0)->IsExpanded());
  EXPECT_TRUE(Grid()->GetProperty(1)->IsExpanded());
}

// The words of a text, in lower case.
QSet<QString> Words(const QString& text) {
  QSet<QString> words;
  for (const QString& word :
       text.toLower().split(QRegularExpression("[^a-z0-9]+"), Qt::SkipEmptyParts)) {
    words.insert(word);
  }
  return words;
}

// In the pane as it first opens (200 px wide), every property of every set shows its whole
// name, and a click on its row shows a description that tells more than the name: at least
// three words that the name does not hold.
TEST_F(PropertiesWndTest, NamesFitTheDefaultPaneAndDescriptionsTellMoreThanTheName) {
  LoadedDocument(kCsv);
  CChildFrame* histogram = LoadedDocument(kCsv, "counts.csv");
  histogram->GraphPage(0)->SetType(CGraphPage::kHistogram);
  Settle();
  ASSERT_LE(Pane()->width(), 210);
  struct Set {
    int doc;
    QStringList path;
  };
  const std::vector<Set> sets{{0, {}},
                              {0, {"Graph-1"}},
                              {0, {"Graph-1", "Plots"}},
                              {0, {"Graph-1", "Plots", "Plot-1"}},
                              {0, {"Graph-1", "Axes"}},
                              {0, {"Graph-1", "Axes", "XAxis"}},
                              {1, {"Graph-1", "Plots", "Plot-1"}}};
  const QSet<QString> filler{"the", "a", "an", "of", "to", "is", "and", "or", "in", "on"};
  int rows = 0;
  for (const Set& set : sets) {
    SCOPED_TRACE((QString::number(set.doc) + ":" + set.path.join('/')).toStdString());
    Select(set.doc, set.path);
    std::vector<CMFCPropertyGridProperty*> items;
    for (int g = 0; g < Grid()->GetPropertyCount(); ++g) {
      CMFCPropertyGridProperty* group = Grid()->GetProperty(g);
      for (int i = 0; i < group->GetSubItemsCount(); ++i) items.push_back(group->GetSubItem(i));
    }
    ASSERT_FALSE(items.empty());
    for (CMFCPropertyGridProperty* item : items) {
      const QString name = item->GetName();
      SCOPED_TRACE(name.toStdString());
      ++rows;
      ClickRow(item->GetData());
      EXPECT_EQ(Grid()->GetDescriptionName(), name);
      const QString description = Grid()->GetDescriptionText();
      QSet<QString> more = Words(description) - Words(name) - filler;
      EXPECT_GE(more.size(), 3) << description.toStdString();

      // Measured with the row's own description shown, which can take room from the rows.
      Settle();
      const QModelIndex at = Grid()->GetModel()->IndexOf(item, 0);
      QStyleOptionViewItem option;
      option.initFrom(View());
      option.font = View()->font();
      option.fontMetrics = QFontMetrics(option.font);
      const int needed = View()->itemDelegate()->sizeHint(option, at).width();
      EXPECT_LE(needed, View()->visualRect(at).width()) << "the name is cut off";
    }
  }
  EXPECT_GE(rows, 30);

  // Where the user narrows the pane so far that a name is cut off, resting the pointer on it
  // shows the whole name.
  Select(0, {});
  Frame()->resizeDocks({Pane()}, {90}, Qt::Horizontal);
  Settle();
  const QModelIndex at = Grid()->GetModel()->IndexOf(Item(3033), 0);
  const QRect rect = View()->visualRect(at);
  QStyleOptionViewItem option;
  option.initFrom(View());
  option.font = View()->font();
  option.fontMetrics = QFontMetrics(option.font);
  ASSERT_GT(View()->itemDelegate()->sizeHint(option, at).width(), rect.width())
      << "the pane was not narrowed";
  QHelpEvent help(QEvent::ToolTip, rect.center(), View()->viewport()->mapToGlobal(rect.center()));
  QApplication::sendEvent(View()->viewport(), &help);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text().toStdString(), "Date Time Format");
  QToolTip::hideText();
}

// A derived column's name and expression are edited in the pane: the column, the plots' column
// choices and the tree follow; an expression that fails is told with where it fails and changes
// nothing; each change is undone.
TEST_F(PropertiesWndTest, DerivedColumnNameAndExpressionAreEditedAndUndone) {
  CChildFrame* document = LoadedDocument(kCsv);
  document->PutDerived(0, {u"S", u"a + b"});
  document->ReapplyData();
  ASSERT_EQ(document->ColumnCount(), 4u);
  Select(0, {"Derived Columns", "S = a + b"});
  EXPECT_EQ(Pane()->ShownKind(), CPropertiesWnd::kShowDerived);
  EXPECT_EQ(Item(3047)->GetValue().toString(), "a + b");

  Edit(3047, "a * c");
  EXPECT_EQ(document->Column(3), XyColumn({0, 100, 400, 900, 1600}));
  EXPECT_EQ(Node(0, {"Derived Columns"})->child(0)->text(0), "S = a * c");
  EXPECT_TRUE(TakeMessageBoxes().isEmpty());

  Edit(3047, "a * d");
  EXPECT_TRUE(Bold(3047));
  const QStringList boxes = TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].contains("no column named \"d\" at character 5")) << boxes[0].toStdString();
  Frame()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
  EXPECT_EQ(document->Derived(), (std::vector<DerivedColumn>{{u"S", u"a * c"}}));
  EXPECT_EQ(document->Column(3), XyColumn({0, 100, 400, 900, 1600}));

  Select(0, {"Derived Columns", "S = a * c"});
  Edit(3046, "Power");
  EXPECT_EQ(document->ColumnName(3), u"Power");
  EXPECT_EQ(Node(0, {"Derived Columns"})->child(0)->text(0), "Power = a * c");
  // A plot offers it among the columns.
  Select(0, {"Graph-1", "Plots", "Plot-1"});
  Edit(3012, "Power");
  EXPECT_EQ(document->GraphPage(0)->Plot(0).Data, 3);

  QTest::keyClick(Frame(), Qt::Key_Z, Qt::ControlModifier);  // the plot's column
  QTest::keyClick(Frame(), Qt::Key_Z, Qt::ControlModifier);  // the name
  EXPECT_EQ(document->ColumnName(3), u"S");
  QTest::keyClick(Frame(), Qt::Key_Z, Qt::ControlModifier);  // the expression
  EXPECT_EQ(document->Derived(), (std::vector<DerivedColumn>{{u"S", u"a + b"}}));
  EXPECT_EQ(document->Column(3), XyColumn({0, 11, 22, 33, 44}));
  EXPECT_EQ(Node(0, {"Derived Columns"})->child(0)->text(0), "S = a + b");
  EXPECT_TRUE(TakeMessageBoxes().isEmpty());
}

using Points = std::vector<std::pair<double, double>>;

Points PointsOf(const _PlotData& record) {
  Points points;
  for (const XYELMEM& p : record.plot->GetPoints()) points.emplace_back(p.x, p.y);
  return points;
}

// Runs compared on one graph: a plot takes its Data and X Data from another open document
// (Source); Align at Start counts the X from the first row the plot shows and X Offset adds to
// it; the measurements at a cursor read what the plot draws; closing the source leaves the plot
// empty, its source named as not open.
TEST_F(PropertiesWndTest, APlotDrawsTheColumnsOfAnotherOpenDocument) {
  CChildFrame* first = LoadedDocument("t,v\n10,1\n11,2\n12,3\n", "run1.csv");
  CChildFrame* second = LoadedDocument("t,v\n20,5\n21,6\n22,8\n", "run2.csv");
  CGraphPage& page = *first->GraphPage(0);
  const _PlotData& record = page.Plot(0);
  Select(0, {"Graph-1", "Plots", "Plot-1"});
  Edit(3012, "v");
  Edit(3035, "t");
  Edit(3031, "1");  // the rows after the header
  EXPECT_EQ(PointsOf(record), (Points{{10, 1}, {11, 2}, {12, 3}}));
  EXPECT_EQ(Describe().filter("Source").value(0),
            "  Source = run1.csv (1) [run1.csv (1)|run2.csv (2)]");

  Edit(3053, "run2.csv (2)");
  EXPECT_EQ(record.source, static_cast<CChildFrameData*>(second));
  EXPECT_EQ(PointsOf(record), (Points{{20, 5}, {21, 6}, {22, 8}}));
  // Export Data writes the rows of the graph's own document only.
  EXPECT_THROW(VisibleDataCsv(page, *first), CInvalidArgument);
  Edit(3054, "True");
  EXPECT_EQ(PointsOf(record), (Points{{0, 5}, {1, 6}, {2, 8}}));
  Edit(3055, "0.5");
  EXPECT_EQ(PointsOf(record), (Points{{0.5, 5}, {1.5, 6}, {2.5, 8}}));
  // The source's rows read again feed the plot again.
  WriteFile("run2.csv", "t,v\n20,5\n21,7\n22,9\n");
  ASSERT_TRUE(second->LoadFile());
  ASSERT_TRUE(WaitLoaded(second));
  QApplication::processEvents();
  EXPECT_EQ(PointsOf(record), (Points{{0.5, 5}, {1.5, 7}, {2.5, 9}}));

  page.OnCommand(CGraphPage::kAddCursorX);
  page.Graph()->Cursors().Item(1).SetX(1.5);
  page.UpdateAllCursorReadouts();
  CMeasurements measurements;
  const MeasurementTable table = measurements.Measure(page);
  ASSERT_EQ(table.rows.size(), 1u);
  EXPECT_EQ(table.rows[0].value(1), FormatEngineering(7)) << table.ToTabSeparated().toStdString();

  second->CloseFrame();
  ASSERT_TRUE(WaitFor([&] { return Frame()->Documents().size() == 1; }));
  EXPECT_EQ(record.source, nullptr);
  EXPECT_TRUE(PointsOf(record).empty());
  EXPECT_FALSE(measurements.Measure(page).notes.isEmpty());
  Settle();  // the plot's set is shown again
  EXPECT_EQ(Describe().filter("Source").value(0),
            "  Source = run2.csv (not open) [run1.csv (1)|run2.csv (not open)]");
  EXPECT_TRUE(TakeMessageBoxes().isEmpty());
}

// A compared plot is stored as attributes of its plot, written only when set, the file relative
// to the workspace; it is bound again when the workspace opens, whatever the order of the
// documents. A source the workspace does not open leaves the plot empty and is told.
TEST_F(PropertiesWndTest, ComparedPlotsKeepTheirSourceInTheWorkspace) {
  LoadedDocument("t,v\n10,1\n11,2\n12,3\n", "run1.csv");
  LoadedDocument("t,v\n20,5\n21,6\n22,8\n", "run2.csv");
  Select(0, {"Graph-1", "Plots", "Plot-1"});
  Edit(3012, "v");
  Edit(3035, "t");
  Edit(3053, "run2.csv (2)");
  Edit(3054, "True");
  Edit(3055, "-0.25");
  const QString path = WriteFile("runs.gph", "");
  ASSERT_TRUE(m_app->SaveWorkspace(path));
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QString text = QString::fromLatin1(saved.readAll());
  EXPECT_TRUE(text.contains(R"( Source="./run2.csv" AlignStart="1" XOffset="-0.25"/>)"))
      << text.toStdString();
  EXPECT_EQ(text.count("Source="), 1) << "written only where set";
  EXPECT_EQ(text.count("AlignStart="), 1);
  EXPECT_EQ(text.count("XOffset="), 1);

  m_app->OpenWorkspace(path);
  ASSERT_EQ(Frame()->Documents().size(), 2u);
  const _PlotData& record = Frame()->Documents().front()->GraphPage(0)->Plot(0);
  // Whichever document's data come last, the plot is fed.
  EXPECT_TRUE(WaitFor([&] { return PointsOf(record).size() == 4; }));
  EXPECT_EQ(record.source, static_cast<CChildFrameData*>(Frame()->Documents().back()));
  EXPECT_TRUE(record.alignAtStart);
  EXPECT_EQ(record.xOffset, -0.25);
  // Start 0: the header row's X (0) is the first X.
  EXPECT_EQ(PointsOf(record), (Points{{-0.25, 0}, {19.75, 5}, {20.75, 6}, {21.75, 8}}));
  EXPECT_TRUE(TakeMessageBoxes().isEmpty());

  // The other document left out of the workspace: the plot opens empty, and the user is told.
  QString lonely = text;
  const qsizetype second = lonely.indexOf("<Document File=\"./run2.csv\"");
  ASSERT_GT(second, 0);
  lonely.remove(second, lonely.indexOf("</Document>", second) + 11 - second);
  const QString lonelyPath = WriteFile("lonely.gph", lonely.toLatin1());
  m_app->OpenWorkspace(lonelyPath);
  ASSERT_EQ(Frame()->Documents().size(), 1u);
  ASSERT_TRUE(WaitLoaded(Frame()->Documents().front()));
  QApplication::processEvents();
  const _PlotData& alone = Frame()->Documents().front()->GraphPage(0)->Plot(0);
  EXPECT_EQ(alone.source, nullptr);
  EXPECT_TRUE(PointsOf(alone).empty());
  const QStringList boxes = TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1) << boxes.join('\n').toStdString();
  EXPECT_TRUE(boxes[0].contains("Plot-1 in Graph-1 of run1.csv: ")) << boxes[0].toStdString();
  EXPECT_TRUE(boxes[0].contains("run2.csv is not open")) << boxes[0].toStdString();
}

}  // namespace
}  // namespace vexaplot
