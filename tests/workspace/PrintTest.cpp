// Printing every graph page of every document: sheets, their order and what printing leaves.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include "ChildFrame.h"
#include "GraphPage.h"
#include "MainFrame.h"
#include "PrintJob.h"
#include "Resource.h"
#include "ShellFixture.h"

namespace vexaplot {
namespace {

// What a print could change on a page's control.
struct ControlState {
  QRect geometry;
  bool hasBackground;
  std::uint32_t background;
  bool operator==(const ControlState&) const = default;
};

ControlState StateOf(CGraphPage* page) {
  CWGraph* graph = page->Graph();
  return {graph->geometry(), graph->HasBackgroundColor(), graph->BackgroundColor()};
}

// Runs a poppler tool; empty when it is not installed.
QString Poppler(const QString& tool, const QStringList& arguments) {
  if (QStandardPaths::findExecutable(tool).isEmpty()) return QString();
  QProcess process;
  process.start(tool, arguments);
  if (!process.waitForFinished(30000) || process.exitCode() != 0) return QStringLiteral("failed");
  return QString::fromUtf8(process.readAllStandardOutput());
}

class Printing : public ShellFixture {
 protected:
  // Two documents with three graph pages each; the first plot's legend line of every page
  // names the page ("D1G1" ... "D2G3").
  void MakeDocuments() {
    for (int d = 1; d <= 2; ++d) {
      Frame()->Action(res::kIdFileNew)->trigger();
      CChildFrame* document = Frame()->Documents().back();
      document->AddGraphPage();
      document->AddGraphPage();
      for (int g = 1; g <= 3; ++g) {
        document->GraphPage(g - 1)->Graph()->Labels().Item(1).Text().SetValue(
            QStringLiteral("D%1G%2").arg(d).arg(g));
      }
    }
  }
  std::vector<CGraphPage*> Pages() const {
    std::vector<CGraphPage*> pages;
    for (CChildFrame* document : Frame()->Documents()) {
      for (int p = 0; p < document->GraphPageCount(); ++p) pages.push_back(document->GraphPage(p));
    }
    return pages;
  }
  QString PdfPath() const { return m_dir.filePath(QStringLiteral("print.pdf")); }
  void PrintToPdf(QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(PdfPath());
    m_app->PrintDocuments(printer);
  }
};

TEST_F(Printing, OneSheetPerGraphInDocumentAndPageOrderAndEveryControlAsBefore) {
  MakeDocuments();
  std::vector<CGraphPage*> pages = Pages();
  ASSERT_EQ(pages.size(), 6u);
  pages[1]->Graph()->SetBackgroundColor(0x203040);
  pages[4]->resize(300, 200);  // a page of a tab that is not shown, of its own size
  // The first document's window is the active one: the order does not follow it.
  Frame()->MdiArea()->setActiveSubWindow(Frame()->MdiArea()->subWindowList().front());
  std::vector<ControlState> before;
  for (CGraphPage* page : pages) before.push_back(StateOf(page));

  m_app->SetWorkspacePath(u"/tmp/run.gph");
  QPrinter& printer = m_app->Printer();
  PrintToPdf(printer);
  EXPECT_TRUE(TakeMessageBoxes().isEmpty());
  EXPECT_EQ(printer.docName(), QStringLiteral("/tmp/run.gph"));
  for (std::size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(StateOf(pages[i]) == before[i]);
  }

  const QString info = Poppler(QStringLiteral("pdfinfo"), {PdfPath()});
  if (info.isEmpty()) GTEST_SKIP() << "pdfinfo is not installed";
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+6\\n"))))
      << info.toStdString();
  for (int sheet = 1; sheet <= 6; ++sheet) {
    const QString text =
        Poppler(QStringLiteral("pdftotext"),
                {QStringLiteral("-f"), QString::number(sheet), QStringLiteral("-l"),
                 QString::number(sheet), PdfPath(), QStringLiteral("-")});
    const QString name = QStringLiteral("D%1G%2").arg((sheet - 1) / 3 + 1).arg((sheet - 1) % 3 + 1);
    EXPECT_TRUE(text.contains(name)) << sheet << ": " << text.toStdString();
  }
}

// Without graph pages no sheet is begun: the printer makes no file.
TEST_F(Printing, NothingToPrintMakesNoSheet) {
  Frame()->Action(res::kIdFileNew)->trigger();
  Frame()->Documents().front()->DeleteGraphPage(0);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(PdfPath());
  EXPECT_EQ(PrintDocuments(Frame()->WorkspaceFrame(), printer), 0);
  EXPECT_FALSE(QFile::exists(PdfPath()));
}

// A printer that cannot start is told; the controls are untouched.
TEST_F(Printing, PrinterThatCannotStartIsTold) {
  MakeDocuments();
  const ControlState before = StateOf(Pages()[0]);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(m_dir.filePath(QStringLiteral("no/such/folder/print.pdf")));
  m_app->PrintDocuments(printer);
  const QStringList boxes = TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].contains(QStringLiteral("no/such/folder"))) << boxes[0].toStdString();
  EXPECT_TRUE(StateOf(Pages()[0]) == before);
}

// The page set-up chosen in Print Setup is the one the next print uses.
TEST_F(Printing, PrintSetupChoiceIsUsedByPrint) {
  MakeDocuments();
  bool chosen = false;
  QTimer::singleShot(0, [&chosen] {
    if (!QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 5000)) return;
    auto* dialog = qobject_cast<QPageSetupDialog*>(QApplication::activeModalWidget());
    if (!dialog || !QTest::qWaitForWindowExposed(dialog)) return;
    for (QRadioButton* button : dialog->findChildren<QRadioButton*>()) {
      if (button->text().remove(u'&') == QStringLiteral("Landscape")) {
        // On the round box: the button is wider than its box and text.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
        chosen = button->isChecked();
      }
    }
    dialog->accept();
  });
  Frame()->Action(res::kIdFilePrintSetup)->trigger();
  ASSERT_TRUE(chosen);
  PrintToPdf(m_app->Printer());
  const QString info = Poppler(QStringLiteral("pdfinfo"), {PdfPath()});
  if (info.isEmpty()) GTEST_SKIP() << "pdfinfo is not installed";
  // A4 across: 842 x 595 points.
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+842 x 595"))))
      << info.toStdString();
}

TEST_F(Printing, PreviewShowsTheSheetsOfPrint) {
  MakeDocuments();
  int shown = -1;
  QTimer::singleShot(0, [&shown] {
    if (!QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 5000)) return;
    auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    auto* preview = dialog->findChild<QPrintPreviewWidget*>();
    if (preview) {
      (void)QTest::qWaitFor([preview] { return preview->pageCount() > 0; }, 5000);
      shown = preview->pageCount();
    }
    dialog->reject();
  });
  Frame()->Action(res::kIdFilePrintPreview)->trigger();
  EXPECT_EQ(shown, 6);
}

TEST_F(Printing, PrintAndPreviewNeedAnActiveDocument) {
  EXPECT_FALSE(Frame()->Action(res::kIdFilePrint)->isEnabled());
  EXPECT_FALSE(Frame()->Action(res::kIdFilePrintPreview)->isEnabled());
  EXPECT_TRUE(Frame()->Action(res::kIdFilePrintSetup)->isEnabled());
  Frame()->Action(res::kIdFileNew)->trigger();
  EXPECT_TRUE(Frame()->Action(res::kIdFilePrint)->isEnabled());
  EXPECT_TRUE(Frame()->Action(res::kIdFilePrintPreview)->isEnabled());
}

}  // namespace
}  // namespace vexaplot
