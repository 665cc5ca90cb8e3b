// Getting pictures of graphs out of the window: Copy, File > Export... and Save As.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSvgRenderer>
#include <QTest>
#include <QTimer>
#include <functional>

#include "ChildFrame.h"
#include "GraphPage.h"
#include "MainFrame.h"
#include "Resource.h"
#include "ShellFixture.h"

namespace vexaplot {
namespace {

class ExportCommands : public ShellFixture {
 protected:
  // Triggers a command; once its modal dialog shows, hands it to act.
  void Trigger(int id, std::function<void(QDialog*)> act) {
    QTimer::singleShot(0, [act] {
      if (!QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 5000)) {
        ADD_FAILURE() << "no dialog";
        return;
      }
      act(qobject_cast<QDialog*>(QApplication::activeModalWidget()));
    });
    Frame()->Action(id)->trigger();
  }
  // A document of the given data file, loaded, with a second graph page.
  CChildFrame* LoadedDocument() {
    const QString path = WriteFile(QStringLiteral("wave.csv"), "t,v\n0,1\n1,3\n2,2\n3,5\n4,4\n");
    CChildFrame* document = Frame()->OpenDataFile(path);
    EXPECT_TRUE(WaitLoaded(document));
    document->AddGraphPage();
    document->GraphPage(1)->Plot(0).Data = 1;
    document->ReapplyData();
    return document;
  }
  // Fills the export dialog and presses OK.
  static void FillExport(QDialog* dialog, bool every, int format, int width, int height,
                         const QString& out) {
    ASSERT_NE(dialog, nullptr);
    auto* graphs = dialog->findChild<QRadioButton*>(every ? QStringLiteral("EveryGraph")
                                                          : QStringLiteral("ActiveGraph"));
    QTest::mouseClick(graphs, Qt::LeftButton, {}, QPoint(6, graphs->height() / 2));
    ASSERT_TRUE(graphs->isChecked());
    dialog->findChild<QComboBox*>(QStringLiteral("Format"))->setCurrentIndex(format);
    dialog->findChild<QSpinBox*>(QStringLiteral("Width"))->setValue(width);
    dialog->findChild<QSpinBox*>(QStringLiteral("Height"))->setValue(height);
    auto* output = dialog->findChild<QLineEdit*>(QStringLiteral("Output"));
    output->clear();
    QTest::keyClicks(output, out);
    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
  }
};

TEST_F(ExportCommands, CopyPutsTheActiveGraphOnTheClipboardAsImageAndSvg) {
  EXPECT_FALSE(Frame()->Action(res::kIdEditCopy)->isEnabled());
  CChildFrame* document = LoadedDocument();
  QApplication::clipboard()->clear();
  CGraphPage* page = Frame()->ActiveGraphPage();
  ASSERT_EQ(page, document->GraphPage(1));
  const QSize shown = page->size();
  const QRect geometry = page->Graph()->geometry();
  QTest::keyClick(Frame(), Qt::Key_C, Qt::ControlModifier);

  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  ASSERT_TRUE(data->hasImage());
  const QImage image = qvariant_cast<QImage>(data->imageData());
  EXPECT_EQ(image.size(), shown);
  // White around the plot; the plot's blue-ish line and dark axes inside.
  EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white));
  int dark = 0;
  // Every pixel: a one-pixel axis line on an odd row or column would slip through a coarser grid.
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) dark += image.pixelColor(x, y).lightness() < 100;
  }
  EXPECT_GT(dark, 30);  // the tick labels and axis lines (sampled every second pixel)
  ASSERT_TRUE(data->hasFormat(QStringLiteral("image/svg+xml")));
  QSvgRenderer svg(data->data(QStringLiteral("image/svg+xml")));
  EXPECT_TRUE(svg.isValid());
  EXPECT_EQ(svg.viewBox().size(), shown);
  EXPECT_EQ(page->Graph()->geometry(), geometry);
  EXPECT_FALSE(page->Graph()->HasBackgroundColor());
}

TEST_F(ExportCommands, ExportActiveGraphAndEveryGraph) {
  LoadedDocument();
  Trigger(res::kIdFileExport, [this](QDialog* dialog) {
    FillExport(dialog, false, 0, 320, 200, m_dir.filePath(QStringLiteral("one.png")));
  });
  const QImage one(m_dir.filePath(QStringLiteral("one.png")));
  EXPECT_EQ(one.size(), QSize(320, 200));

  // Every graph as PDF: one document, a page per graph.
  Trigger(res::kIdFileExport, [this](QDialog* dialog) {
    FillExport(dialog, true, 2, 400, 300, m_dir.filePath(QStringLiteral("all.pdf")));
  });
  QFile pdf(m_dir.filePath(QStringLiteral("all.pdf")));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  const QByteArray bytes = pdf.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF"));
  EXPECT_EQ(
      bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 2)
      << bytes.left(2000).toStdString();

  // Every graph as SVG: a folder of one file per graph.
  Trigger(res::kIdFileExport, [this](QDialog* dialog) {
    FillExport(dialog, true, 1, 400, 300, m_dir.filePath(QStringLiteral("svgs")));
  });
  const QStringList files = QDir(m_dir.filePath(QStringLiteral("svgs"))).entryList(QDir::Files);
  EXPECT_EQ(files,
            QStringList({QStringLiteral("wave-Graph-1.svg"), QStringLiteral("wave-Graph-2.svg")}));
  EXPECT_TRUE(TakeMessageBoxes().isEmpty());

  // A graph name longer than a file name may be is shortened; every graph is written.
  Frame()->Documents()[0]->GraphPage(0)->SetName(QString(1000, u'x'));
  Trigger(res::kIdFileExport, [this](QDialog* dialog) {
    FillExport(dialog, true, 0, 200, 150, m_dir.filePath(QStringLiteral("long")));
  });
  const QStringList pngs = QDir(m_dir.filePath(QStringLiteral("long"))).entryList(QDir::Files);
  ASSERT_EQ(pngs.size(), 2) << pngs.join(u' ').toStdString();
  EXPECT_TRUE(pngs.contains(QStringLiteral("wave-Graph-2.png")));
  for (const QString& name : pngs) EXPECT_LE(name.toUtf8().size(), 255);
  EXPECT_TRUE(TakeMessageBoxes().isEmpty());

  // An output that cannot be written is told.
  WriteFile(QStringLiteral("plain"), "x");
  Trigger(res::kIdFileExport, [this](QDialog* dialog) {
    FillExport(dialog, true, 0, 400, 300, m_dir.filePath(QStringLiteral("plain/sub")));
  });
  const QStringList boxes = TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].contains(QStringLiteral("plain/sub"))) << boxes[0].toStdString();
}

TEST_F(ExportCommands, SaveAsSavesUnderANewName) {
  EXPECT_FALSE(Frame()->Action(res::kIdFileSaveAs)->isEnabled());
  Frame()->Action(res::kIdFileNew)->trigger();
  ASSERT_TRUE(Frame()->Action(res::kIdFileSaveAs)->isEnabled());
  Trigger(res::kIdFileSaveAs, [this](QDialog* dialog) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    ASSERT_NE(files, nullptr);
    files->selectFile(m_dir.filePath(QStringLiteral("other")));
    static_cast<QDialog*>(files)->accept();
  });
  EXPECT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("other.gph"))));
  EXPECT_EQ(m_app->WorkspacePath(), m_dir.filePath(QStringLiteral("other.gph")).toStdU16String());
}

}  // namespace
}  // namespace vexaplot
