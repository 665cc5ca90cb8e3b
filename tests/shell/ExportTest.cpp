#include <gtest/gtest.h>

#include <sys/resource.h>

#include <QApplication>
#include <QColor>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRectF>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <optional>
#include <vector>

#include "ChildFrame.h"
#include "Export.h"
#include "GraphPage.h"
#include "MainFrame.h"
#include "ShellFixture.h"
#include "WGraph.h"
#include "XyElem.h"

namespace vexaplot {
namespace {

// What an SVG document draws in one stroke colour, and the clip rectangle each drawing of it
// stands in (none: drawn unclipped).
struct SvgStrokes {
  std::vector<std::optional<QRectF>> clips;
  int texts = 0;
  QString error;
};

SvgStrokes ReadStrokes(const QByteArray& svg, const QString& stroke) {
  SvgStrokes found;
  QMap<QString, QRectF> clipRects;
  QString clipId;
  struct Group {
    QString stroke;
    QString clip;
  };
  std::vector<Group> groups{{}};
  // Clip paths are defined before their use, as the writer puts every definition first.
  QXmlStreamReader xml(svg);
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isEndElement() && xml.name() == QLatin1String("g")) groups.pop_back();
    if (!xml.isStartElement()) continue;
    const QXmlStreamAttributes a = xml.attributes();
    const auto value = [&a](const char* name) { return a.value(QLatin1String(name)).toString(); };
    if (xml.name() == QLatin1String("clipPath")) clipId = value("id");
    if (xml.name() == QLatin1String("rect") && !clipId.isEmpty()) {
      clipRects[clipId] = QRectF(value("x").toDouble(), value("y").toDouble(),
                                 value("width").toDouble(), value("height").toDouble());
      clipId.clear();
    }
    if (xml.name() == QLatin1String("g")) {
      Group group = groups.back();
      if (a.hasAttribute(QLatin1String("stroke"))) group.stroke = value("stroke");
      if (a.hasAttribute(QLatin1String("clip-path"))) {
        group.clip = value("clip-path").mid(5).chopped(1);  // url(#id)
      }
      groups.push_back(group);
    }
    if (xml.name() == QLatin1String("text")) ++found.texts;
    const bool drawing = xml.name() == QLatin1String("polyline") ||
                         xml.name() == QLatin1String("path") || xml.name() == QLatin1String("line");
    if (drawing && clipId.isEmpty() && groups.back().stroke == stroke) {
      const QString clip = groups.back().clip;
      found.clips.push_back(clipRects.contains(clip) ? std::optional<QRectF>(clipRects[clip])
                                                     : std::nullopt);
    }
  }
  if (xml.hasError()) found.error = xml.errorString();
  return found;
}

// A curve that runs far above and below a zoomed view is cut at the plot area in the SVG, as
// it is in the PNG; the axes and their labels stay.
TEST(ExportSvg, CurvesAreClippedToThePlotArea) {
  CGraphPage page;
  page.resize(700, 500);
  CWPlot& plot = *page.Plot(0).plot;
  plot.SetColor(0x0000FF);  // red
  std::vector<XYELMEM> points;
  for (int i = 0; i <= 200; ++i) points.push_back({i * 0.5, 100 * std::sin(i * 0.3)});
  plot.SetPoints(points);
  CWGraph& graph = *page.Graph();
  graph.Axes().Item(1).SetRange(20, 60);  // zoomed in X and Y
  graph.Axes().Item(2).SetRange(-20, 20);

  ExportOptions options;
  options.format = ExportFormat::Svg;
  options.size = QSize(640, 480);
  graph.resize(options.size);
  int left = 0, top = 0, width = 0, height = 0;
  graph.GetPlotArea(left, top, width, height);
  const QRectF area(left, top, width, height);
  ASSERT_FALSE(area.isEmpty());

  const SvgStrokes curve = ReadStrokes(PageSvg(page, options), QColor(Qt::red).name());
  ASSERT_TRUE(curve.error.isEmpty()) << curve.error.toStdString();
  ASSERT_FALSE(curve.clips.empty()) << "no curve drawn";
  for (const std::optional<QRectF>& clip : curve.clips) {
    ASSERT_TRUE(clip.has_value()) << "a part of the curve is drawn without a clip";
    EXPECT_NEAR(clip->left(), area.left(), 1.0);
    EXPECT_NEAR(clip->top(), area.top(), 1.0);
    EXPECT_NEAR(clip->right(), area.right(), 1.0);
    EXPECT_NEAR(clip->bottom(), area.bottom(), 1.0);
  }
  EXPECT_GT(curve.texts, 5) << "tick labels";
}

// A graph page with a curve: enough to make every format's file several kilobytes long.
class ExportFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    m_page.resize(700, 500);
    CWPlot& plot = *m_page.Plot(0).plot;
    std::vector<XYELMEM> points;
    for (int i = 0; i <= 200; ++i) points.push_back({i * 0.5, 100 * std::sin(i * 0.3)});
    plot.SetPoints(points);
    ASSERT_TRUE(m_dir.isValid());
  }

  struct Case {
    const char* name;
    ExportFormat format;
    const char* out;  // a folder, or one PDF file
    QByteArray head;  // how a whole file of the format starts
    bool OnePdf() const { return QByteArray(out).endsWith(".pdf"); }
  };
  static std::vector<Case> Cases() {
    return {{"png", ExportFormat::Png, "png", "\x89PNG\r\n"},
            {"svg", ExportFormat::Svg, "svg", "<?xml"},
            {"pdf page", ExportFormat::Pdf, "pdf", "%PDF-"},
            {"one pdf", ExportFormat::Pdf, "all.pdf", "%PDF-"}};
  }
  // The folder (or PDF file) to export to, and the file the page is written to there.
  QString Out(const Case& c) const { return m_dir.filePath(QLatin1String(c.out)); }
  QString Target(const Case& c) const {
    if (c.OnePdf()) return Out(c);
    const char* suffix = c.format == ExportFormat::Png   ? "png"
                         : c.format == ExportFormat::Svg ? "svg"
                                                         : "pdf";
    return Out(c) + QStringLiteral("/wave.") + QLatin1String(suffix);
  }
  QString Export(const Case& c) {
    ExportOptions options;
    options.format = c.format;
    options.size = QSize(640, 480);
    QString error;
    ExportPages({{&m_page, QStringLiteral("wave")}}, Out(c), options, error);
    return error;
  }
  // The hidden entries of the folder of path: what a write beside it may have left.
  static std::string HiddenEntries(const QString& path) {
    return QDir(QFileInfo(path).path())
        .entryList({QStringLiteral(".*")},
                   QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .join(u' ')
        .toStdString();
  }
  static QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
  }
  static void Put(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  CGraphPage m_page;
  QTemporaryDir m_dir;
};

// Files of this process may grow to a few bytes only while it lives, as on a disk that is
// nearly full: a write past them fails (EFBIG) instead of ending the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    m_signal = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_old);
    rlimit limit = m_old;
    limit.rlim_cur = bytes;
    m_set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_signal);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool Set() const { return m_set; }

 private:
  rlimit m_old{};
  void (*m_signal)(int) = SIG_DFL;
  bool m_set = false;
};

// A file that cannot be written whole is told with the reason, and neither a part of it nor
// the new file beside it is left: the file it would have replaced keeps its old contents.
TEST_F(ExportFiles, AFileThatCannotBeWrittenWholeIsToldAndLeavesTheOldFile) {
  const QString tooLarge = qt_error_string(EFBIG);
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    Put(Target(c), "old contents");
    QString error;
    {
      const FileSizeLimit limit(1024);
      ASSERT_TRUE(limit.Set());
      error = Export(c);
    }
    EXPECT_EQ(error.toStdString(),
              (Target(c) + QStringLiteral(" could not be written: ") + tooLarge).toStdString());
    EXPECT_EQ(Read(Target(c)), QByteArray("old contents"));
    EXPECT_EQ(HiddenEntries(Target(c)), "");
  }
}

// A symbolic link where a file is to be written is replaced by the file: what the link leads
// to, outside the export, stays as it was.
TEST_F(ExportFiles, ALinkWhereAFileGoesIsReplacedNotWrittenThrough) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const QString outside = m_dir.filePath(QStringLiteral("outside-%1.txt").arg(c.name));
    Put(outside, "not to be touched");
    QDir().mkpath(QFileInfo(Target(c)).path());
    ASSERT_TRUE(QFile::link(outside, Target(c)));

    EXPECT_EQ(Export(c).toStdString(), "");
    EXPECT_EQ(Read(outside), QByteArray("not to be touched"));
    const QFileInfo written(Target(c));
    EXPECT_FALSE(written.isSymLink());
    const QByteArray bytes = Read(Target(c));
    EXPECT_TRUE(bytes.startsWith(c.head)) << bytes.left(16).toStdString();
    EXPECT_GT(bytes.size(), 1024) << "too small to show a failing write past 1024 bytes";
    EXPECT_EQ(HiddenEntries(Target(c)), "");
  }
}

// A PNG image larger than the limit is refused before any drawing, and no file is made.
TEST_F(ExportFiles, APngOfMoreThanTheMostPixelsIsRefused) {
  const Case png = Cases().front();
  ExportOptions options;
  options.size = QSize(10001, 10000);
  EXPECT_GT(PngPixels(options), kMostPngPixels);
  const QString why = WritePageFile({&m_page, QStringLiteral("wave")}, Target(png), options);
  EXPECT_TRUE(why.contains(QStringLiteral("10001 x 10000 pixels"))) << why.toStdString();
  EXPECT_TRUE(why.contains(QStringLiteral("100 megapixels"))) << why.toStdString();
  EXPECT_FALSE(QFileInfo::exists(Target(png)));
  options.size = QSize(10000, 10000);
  EXPECT_EQ(PngPixels(options), kMostPngPixels);
}

class ExportDialogTest : public ShellFixture {
 protected:
  // Chooses File > Export... with the mouse and returns the output the dialog proposes. The
  // dialog is then left with OK after typing typed over the output, or with Cancel when typed
  // is empty.
  QString ExportThroughMenu(const QString& typed) {
    QString proposed = QStringLiteral("(no export dialog)");
    WhenShown(QStringLiteral("ExportDialog"), [&proposed, typed](QWidget& dialog) {
      auto* output = dialog.findChild<QLineEdit*>(QStringLiteral("Output"));
      auto* buttons = dialog.findChild<QDialogButtonBox*>();
      if (!output || !buttons) {
        ADD_FAILURE() << "the export dialog has no output or no buttons";
        static_cast<QDialog&>(dialog).reject();
        return;
      }
      proposed = output->text();
      if (!typed.isEmpty()) {
        output->selectAll();
        QTest::keyClicks(output, typed);
      }
      QPushButton* button =
          buttons->button(typed.isEmpty() ? QDialogButtonBox::Cancel : QDialogButtonBox::Ok);
      QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    });
    QMenuBar* bar = Frame()->menuBar();
    QAction* file = nullptr;
    for (QAction* action : bar->actions()) {
      if (action->text() == QStringLiteral("&File")) file = action;
    }
    if (!file) {
      ADD_FAILURE() << "no File menu";
      return {};
    }
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file).center());
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) {
      ADD_FAILURE() << "the File menu did not open";
      return {};
    }
    for (QAction* action : menu->actions()) {
      if (action->text() == QStringLiteral("&Export...")) {
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        WaitFor([&proposed] { return proposed != QStringLiteral("(no export dialog)"); }, 5000);
        return proposed;
      }
    }
    menu->close();
    ADD_FAILURE() << "no Export... in the File menu";
    return {};
  }
};

// File > Export... proposes the active graph's own file beside its document's data file,
// "<document> - <graph>.png", whatever the last export wrote; a document without a file of its
// own proposes the current folder.
TEST_F(ExportDialogTest, ProposesTheDocumentFolderAndTheDocumentAndGraphNames) {
  const QByteArray csv = "t,temp\n0,8.5\n1,8.7\n2,8.9\n";
  QDir(m_dir.path()).mkpath(QStringLiteral("site a"));
  QDir(m_dir.path()).mkpath(QStringLiteral("site b"));
  const QString elsewhere = m_dir.filePath(QStringLiteral("elsewhere.png"));
  struct Case {
    const char* file;   // the data file, in the test's folder; empty: File > New
    const char* graph;  // the name the graph is given; empty: as it comes
    QString typed;      // the output typed over the proposal before OK; empty: Cancel
    QString expected;
  };
  const Case cases[] = {
      {"site a/logger-day.csv", "", "", m_dir.filePath("site a/logger-day - Graph-1.png")},
      {"site b/run.2.csv", "Temp/Hum: day?", "",
       m_dir.filePath("site b/run.2 - Temp_Hum_ day_.png")},
      {"site a/logger-night.csv", "", elsewhere,
       m_dir.filePath("site a/logger-night - Graph-1.png")},
      {"site b/run3.csv", "", "", m_dir.filePath("site b/run3 - Graph-1.png")},
      {"", "", "", QDir::current().filePath("empty - Graph-1.png")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    CChildFrame* document = nullptr;
    if (*c.file) {
      document = Frame()->OpenDataFile(WriteFile(QString::fromUtf8(c.file), csv));
      ASSERT_NE(document, nullptr);
      ASSERT_TRUE(WaitLoaded(document));
    } else {
      m_app->OnFileNew();
      ASSERT_FALSE(Frame()->Documents().empty());
      document = Frame()->Documents().back();
    }
    if (*c.graph) document->GraphPage(0)->SetName(QString::fromUtf8(c.graph));
    QApplication::processEvents();
    ASSERT_EQ(Frame()->ActiveDocument(), document);
    Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    EXPECT_EQ(ExportThroughMenu(c.typed).toStdString(), c.expected.toStdString());
  }
  // The export that was accepted wrote its file where it was told to.
  EXPECT_TRUE(QFileInfo::exists(elsewhere));
}

}  // namespace
}  // namespace vexaplot
