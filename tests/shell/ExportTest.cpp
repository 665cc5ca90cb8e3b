#include <gtest/gtest.h>

#include <sys/resource.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRectF>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <optional>
#include <vector>

#include "Export.h"
#include "GraphPage.h"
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

}  // namespace
}  // namespace vexaplot
