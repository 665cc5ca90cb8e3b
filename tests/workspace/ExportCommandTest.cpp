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
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSvgRenderer>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

#include "ChildFrame.h"
#include "GraphPage.h"
#include "MainFrame.h"
#include "MyTabCtrl.h"
#include "Resource.h"
#include "ShellFixture.h"

namespace vexaplot {
namespace {

// The curve in a picture of a graph: its pixels of strong colour (background, grid, axes and
// tick labels are grey), without the legend, which stands apart above the plot area: of the
// runs of rows that hold such pixels, the one with the most.
struct Curve {
  QRect box;         // around the curve's pixels
  double slope = 0;  // rows per column of the straight line fitted through them (rows count down)
  double fit = 0;    // how well that line fits, R squared
  int pixels = 0;
};

Curve CurveIn(const QImage& image) {
  std::vector<std::vector<int>> columnsOfRow(static_cast<std::size_t>(image.height()));
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixelColor(x, y).hsvSaturation() > 80) columnsOfRow[y].push_back(x);
    }
  }
  int bestFirst = 0, bestEnd = 0, bestCount = 0;
  for (int y = 0; y < image.height();) {
    if (columnsOfRow[y].empty()) {
      ++y;
      continue;
    }
    int end = y, count = 0;
    while (end < image.height() && !columnsOfRow[end].empty()) count += columnsOfRow[end++].size();
    if (count > bestCount) std::tie(bestFirst, bestEnd, bestCount) = std::tuple(y, end, count);
    y = end;
  }
  Curve curve;
  double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0, syy = 0;
  for (int y = bestFirst; y < bestEnd; ++y) {
    for (const int x : columnsOfRow[y]) {
      curve.box |= QRect(x, y, 1, 1);
      n += 1;
      sx += x;
      sy += y;
      sxx += double(x) * x;
      sxy += double(x) * y;
      syy += double(y) * y;
    }
  }
  curve.pixels = static_cast<int>(n);
  const double vx = sxx - sx * sx / n, vy = syy - sy * sy / n, cxy = sxy - sx * sy / n;
  curve.slope = cxy / vx;
  curve.fit = cxy * cxy / (vx * vy);
  return curve;
}

// The picture shows one straight line across its plot area: from bottom-left to top-right when
// rising, else from top-left to bottom-right.
void ExpectLineAcross(const QImage& image, bool rising, const char* what) {
  SCOPED_TRACE(what);
  ASSERT_FALSE(image.isNull());
  const Curve curve = CurveIn(image);
  ASSERT_GT(curve.pixels, image.width() / 2);
  EXPECT_GT(curve.fit, 0.98);
  EXPECT_GT(curve.box.width(), image.width() * 8 / 10);
  EXPECT_GT(curve.box.height(), image.height() * 6 / 10);
  EXPECT_EQ(curve.slope < 0, rising) << "rows per column " << curve.slope;
}

// Renders page (from 1) of a PDF file at 96 pixels per inch, by poppler's pdftoppm.
QImage PdfPage(const QString& pdf, int page) {
  QProcess render;
  const QString base = pdf + QStringLiteral("-page");
  render.start(QStringLiteral("pdftoppm"),
               {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("96"),
                QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(page),
                QStringLiteral("-l"), QString::number(page), pdf, base});
  if (!render.waitForFinished(30000) || render.exitCode() != 0) {
    ADD_FAILURE() << "pdftoppm (Debian package poppler-utils) did not render " << page;
    return {};
  }
  return QImage(base + QStringLiteral(".png"));
}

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
                         const QString& out, int dpi = 0) {
    ASSERT_NE(dialog, nullptr);
    auto* graphs = dialog->findChild<QRadioButton*>(every ? QStringLiteral("EveryGraph")
                                                          : QStringLiteral("ActiveGraph"));
    QTest::mouseClick(graphs, Qt::LeftButton, {}, QPoint(6, graphs->height() / 2));
    ASSERT_TRUE(graphs->isChecked());
    dialog->findChild<QComboBox*>(QStringLiteral("Format"))->setCurrentIndex(format);
    dialog->findChild<QSpinBox*>(QStringLiteral("Width"))->setValue(width);
    dialog->findChild<QSpinBox*>(QStringLiteral("Height"))->setValue(height);
    if (dpi > 0) {  // typed as a user does
      auto* resolution = dialog->findChild<QSpinBox*>(QStringLiteral("Resolution"));
      ASSERT_TRUE(resolution->isEnabled());
      resolution->setFocus();
      QTest::keyClick(resolution, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(resolution, QString::number(dpi));
      ASSERT_EQ(resolution->value(), dpi);
    }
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

// A document whose first graph (made when it opened) falls from top-left to bottom-right and
// whose second rises from bottom-left to top-right. What is exported shows the active graph,
// drawn where the data put it, in each format; a higher resolution scales the picture.
TEST_F(ExportCommands, PicturesShowTheActiveGraphWhereTheDataPutIt) {
  QByteArray ramp = "up,down\n";
  for (int i = 0; i <= 20; ++i)
    ramp += QByteArray::number(i) + ',' + QByteArray::number(20 - i) + '\n';
  CChildFrame* document = Frame()->OpenDataFile(WriteFile(QStringLiteral("ramp.csv"), ramp));
  ASSERT_TRUE(WaitLoaded(document));
  ASSERT_EQ(document->GraphPage(0)->PlotCount(), 1);  // "down" against "up"
  document->AddGraphPage();
  document->GraphPage(1)->Plot(0).Data = 0;  // "up" against the row
  document->ReapplyData();
  ASSERT_EQ(Frame()->ActiveGraphPage(), document->GraphPage(1));

  Trigger(res::kIdFileExport, [this](QDialog* dialog) {
    FillExport(dialog, false, 0, 400, 300, m_dir.filePath(QStringLiteral("second.png")));
  });
  const QImage second(m_dir.filePath(QStringLiteral("second.png")));
  EXPECT_EQ(second.size(), QSize(400, 300));
  ExpectLineAcross(second, true, "the second graph, active");
  Trigger(res::kIdFileExport, [this](QDialog* dialog) {
    FillExport(dialog, false, 0, 400, 300, m_dir.filePath(QStringLiteral("twice.png")), 192);
  });
  const QImage twice(m_dir.filePath(QStringLiteral("twice.png")));
  EXPECT_EQ(twice.size(), QSize(800, 600));
  ExpectLineAcross(twice, true, "at 192 dpi");
  const QRect box = CurveIn(second).box, box2 = CurveIn(twice).box;
  for (const auto& [at96, at192] : {std::pair(box.left(), box2.left()),
                                    {box.top(), box2.top()},
                                    {box.right(), box2.right()},
                                    {box.bottom(), box2.bottom()}}) {
    EXPECT_NEAR(at192, 2 * at96, 4) << "the curve at 96 dpi in " << box.left() << ',' << box.top()
                                    << ' ' << box.width() << 'x' << box.height();
  }

  // The first tab clicked makes the first graph the one exported.
  QTabBar* tabs = document->TabStrip()->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
  ASSERT_EQ(Frame()->ActiveGraphPage(), document->GraphPage(0));
  Trigger(res::kIdFileExport, [this](QDialog* dialog) {
    FillExport(dialog, false, 0, 400, 300, m_dir.filePath(QStringLiteral("first.png")));
  });
  ExpectLineAcross(QImage(m_dir.filePath(QStringLiteral("first.png"))), false,
                   "the first graph, active");
  Trigger(res::kIdFileExport, [this](QDialog* dialog) {
    FillExport(dialog, false, 1, 400, 300, m_dir.filePath(QStringLiteral("first.svg")));
  });
  QSvgRenderer svg(m_dir.filePath(QStringLiteral("first.svg")));
  ASSERT_TRUE(svg.isValid());
  QImage drawn(400, 300, QImage::Format_ARGB32);
  drawn.fill(Qt::white);
  QPainter painter(&drawn);
  svg.render(&painter);
  painter.end();
  ExpectLineAcross(drawn, false, "the first graph as SVG");

  // Every graph as one PDF: the first graph's page, then the second's.
  Trigger(res::kIdFileExport, [this](QDialog* dialog) {
    FillExport(dialog, true, 2, 400, 300, m_dir.filePath(QStringLiteral("both.pdf")));
  });
  ExpectLineAcross(PdfPage(m_dir.filePath(QStringLiteral("both.pdf")), 1), false, "PDF page 1");
  ExpectLineAcross(PdfPage(m_dir.filePath(QStringLiteral("both.pdf")), 2), true, "PDF page 2");
}

// Two documents of files of the same name in different folders are each written to a file of
// their own, which shows that document's graph.
TEST_F(ExportCommands, DocumentsOfFilesOfTheSameNameKeepTheirOwnPictures) {
  QByteArray falling = "up,down\n", rising = "level\n";
  for (int i = 0; i <= 20; ++i) {
    falling += QByteArray::number(i) + ',' + QByteArray::number(20 - i) + '\n';
    rising += QByteArray::number(i) + '\n';
  }
  ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("a")));
  ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("b")));
  for (const QString& name : {QStringLiteral("a/ramp.csv"), QStringLiteral("b/ramp.csv")}) {
    CChildFrame* document =
        Frame()->OpenDataFile(WriteFile(name, name.startsWith(u'a') ? falling : rising));
    ASSERT_TRUE(WaitLoaded(document));
  }
  Trigger(res::kIdFileExport, [this](QDialog* dialog) {
    FillExport(dialog, true, 0, 400, 300, m_dir.filePath(QStringLiteral("both")));
  });
  const QDir out(m_dir.filePath(QStringLiteral("both")));
  const QStringList files = out.entryList(QDir::Files, QDir::Name);
  ASSERT_EQ(files.size(), 2) << files.join(u' ').toStdString();
  EXPECT_TRUE(files[0].startsWith(QStringLiteral("ramp"))) << files[0].toStdString();
  EXPECT_TRUE(files[1].startsWith(QStringLiteral("ramp"))) << files[1].toStdString();
  // Named in document order: the first is the document opened first.
  ExpectLineAcross(QImage(out.filePath(QStringLiteral("ramp-Graph-1.png"))), false, "a/ramp.csv");
  const QString other = files[0] == QStringLiteral("ramp-Graph-1.png") ? files[1] : files[0];
  ExpectLineAcross(QImage(out.filePath(other)), true, "b/ramp.csv");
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
