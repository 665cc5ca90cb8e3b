#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "ChildFrame.h"
#include "ExportData.h"
#include "GraphPage.h"
#include "MainFrame.h"
#include "Resource.h"
#include "ShellFixture.h"
#include "WAxis.h"
#include "WGraph.h"

namespace vexaplot {
namespace {

using ExportDataTest = ShellFixture;

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// File > Export Data writes the rows inside the X range shown, with the document's separator,
// decimal comma and date format; the dialog proposes the document's folder and a name made
// from the document and the graph.
TEST_F(ExportDataTest, WritesTheRowsTheGraphShowsAsTheDocumentReadsThem) {
  const QString path = WriteFile(QStringLiteral("run 7.csv"),
                                 "Zeit;Temp;Druck\n"
                                 "01.02.2020 10:00:00;20,5;1000\n"
                                 "01.02.2020 10:01:00;21,25;1003,5\n"
                                 "01.02.2020 10:02:00;;998\n"
                                 "01.02.2020 10:03:00;22;1001\n"
                                 "01.02.2020 10:04:00;23,5;1004,25\n"
                                 "01.02.2020 10:05:00;22,75;999,5\n"
                                 "01.02.2020 10:06:00;21,5;1002,5\n");
  CChildFrame* document = Frame()->OpenDataFile(path);
  ASSERT_TRUE(WaitLoaded(document));
  ASSERT_TRUE(document->IsDateColumn(0));
  CGraphPage* page = document->GraphPage(0);
  ASSERT_GE(page->PlotCount(), 1);
  ASSERT_EQ(page->Plot(0).XData, 0);
  // 10:01 to 10:03, as a zoom leaves it.
  CWAxis& x = page->Graph()->Axes().Item(1);
  x.SetAuto(false);
  x.SetRange(document->Column(0)[2] - 1e-9, document->Column(0)[4] + 1e-9);

  QString proposed, folder;
  WhenShown(QStringLiteral("ExportDataDialog"), [&](QWidget& widget) {
    auto& dialog = static_cast<QFileDialog&>(widget);
    proposed = dialog.selectedFiles().value(0);
    folder = dialog.directory().absolutePath();
    static_cast<QDialog&>(dialog).accept();  // the proposed name
  });
  Frame()->Action(res::kIdFileExportData)->trigger();
  EXPECT_EQ(folder, QFileInfo(path).absolutePath());
  EXPECT_EQ(QFileInfo(proposed).fileName(), QStringLiteral("run 7 - Graph-1.csv"));
  QByteArray expected = "Zeit";
  for (int i = 0; i < page->PlotCount(); ++i)
    expected += ';' + QString::fromStdU16String(document->ColumnName(page->Plot(i).Data)).toUtf8();
  expected += '\n';
  const char* rows[] = {"01.02.2020 10:01:00;21,25;1003,5\n", "01.02.2020 10:02:00;;998\n",
                        "01.02.2020 10:03:00;22;1001\n"};
  ASSERT_EQ(page->PlotCount(), 2) << "the first graph plots both columns";
  for (const char* row : rows) expected += row;
  EXPECT_EQ(ReadAll(proposed).toStdString(), expected.toStdString());
}

// A histogram has no rows to write: the user is told, and no file is asked for.
TEST_F(ExportDataTest, AHistogramIsRefusedWithAReason) {
  const QString path = WriteFile(QStringLiteral("h.csv"), "a,b\n1,2\n3,4\n");
  CChildFrame* document = Frame()->OpenDataFile(path);
  ASSERT_TRUE(WaitLoaded(document));
  document->GraphPage(0)->SetType(CGraphPage::kHistogram);
  Frame()->Action(res::kIdFileExportData)->trigger();
  const QStringList told = TakeMessageBoxes();
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0].contains(QStringLiteral("histogram"))) << told[0].toStdString();
}

}  // namespace
}  // namespace vexaplot
