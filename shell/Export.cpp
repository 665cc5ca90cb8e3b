#include "Export.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ChildFrame.h"
#include "ExportFile.h"
#include "GraphPage.h"
#include "MainFrame.h"
#include "SvgWriter.h"
#include "VexaplotApp.h"

namespace vexaplot {
namespace {

constexpr double kScreenDpi = 96.0;
constexpr int kPdfDpi = 1200;

void Tell(const QString& text) { std::fprintf(stderr, "vexaplot: %s\n", qUtf8Printable(text)); }

QString Suffix(ExportFormat format) {
  switch (format) {
    case ExportFormat::Svg:
      return QStringLiteral("svg");
    case ExportFormat::Pdf:
      return QStringLiteral("pdf");
    case ExportFormat::Png:
      break;
  }
  return QStringLiteral("png");
}

bool IsWorkspaceFile(const QString& path) {
  return path.endsWith(QStringLiteral(".gph"), Qt::CaseInsensitive);
}

// Letters, digits and ". _ -" stay; everything else becomes "_".
QString SafeName(const QString& text) {
  QString name = text;
  static const QRegularExpression kUnsafe(QStringLiteral("[^A-Za-z0-9._-]"));
  name.replace(kUnsafe, QStringLiteral("_"));
  if (name.isEmpty() || name.startsWith(u'.')) name.prepend(u'_');
  return name;
}

// The pixels of the PNG image: the graph's size at options.dpi.
QSize PngSize(const ExportOptions& options) {
  const double scale = options.dpi / kScreenDpi;
  return {qRound(options.size.width() * scale), qRound(options.size.height() * scale)};
}

// A PDF page of the graph's size at 96 pixels per inch, without margins.
QPageLayout PdfPageLayout(const QSize& size) {
  const QSizeF points(size.width() * 72.0 / kScreenDpi, size.height() * 72.0 / kScreenDpi);
  return QPageLayout(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch),
                     QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

// Draws one page per graph on a PDF writer that is open.
bool WritePdf(QPdfWriter& writer, const std::vector<ExportPage>& pages,
              const ExportOptions& options) {
  writer.setResolution(kPdfDpi);
  writer.setCreator(QStringLiteral("Vexaplot"));
  if (!writer.setPageLayout(PdfPageLayout(options.size))) return false;
  QPainter painter;
  if (!painter.begin(&writer)) return false;
  const QRectF target(0, 0, options.size.width() * kPdfDpi / kScreenDpi,
                      options.size.height() * kPdfDpi / kScreenDpi);
  bool first = true;
  for (const ExportPage& page : pages) {
    if (!first && !writer.newPage()) return false;
    first = false;
    CWGraph::DrawPicture(painter, page.page->GetPicture(options.size), target);
  }
  return painter.end();
}

// One PDF document of the pages, titled title, in the file path; why it could not be written.
QString WritePdfFile(const std::vector<ExportPage>& pages, const QString& title,
                     const QString& path, const ExportOptions& options) {
  CExportFile file(path);
  if (!file.Open()) return file.Failure();
  bool drawn = false;
  {
    QPdfWriter writer(&file);
    writer.setTitle(title);
    drawn = WritePdf(writer, pages, options);
  }
  if (!drawn) {
    return file.Failure().isEmpty() ? QObject::tr("the PDF could not be drawn") : file.Failure();
  }
  return file.Commit() ? QString() : file.Failure();
}

QString WritePngFile(CGraphPage& page, const QString& path, const ExportOptions& options) {
  if (PngPixels(options) > kMostPngPixels) {
    const QSize pixels = PngSize(options);
    return QObject::tr("an image of %1 x %2 pixels is more than the %3 megapixels a PNG may have")
        .arg(pixels.width())
        .arg(pixels.height())
        .arg(kMostPngPixels / 1'000'000);
  }
  CExportFile file(path);
  if (!file.Open()) return file.Failure();
  const QImage image = PageImage(page, options);
  if (image.isNull()) return QObject::tr("no memory for the image");
  if (!image.save(&file, "PNG")) {
    return file.Failure().isEmpty() ? QObject::tr("the PNG could not be made") : file.Failure();
  }
  return file.Commit() ? QString() : file.Failure();
}

QString WriteSvgFile(CGraphPage& page, const QString& path, const ExportOptions& options) {
  CExportFile file(path);
  if (!file.Open()) return file.Failure();
  const QByteArray svg = PageSvg(page, options);
  if (file.write(svg) != svg.size()) return file.Failure();
  return file.Commit() ? QString() : file.Failure();
}

}  // namespace

qint64 PngPixels(const ExportOptions& options) {
  const QSize pixels = PngSize(options);
  return qint64{pixels.width()} * pixels.height();
}

QString WritePageFile(const ExportPage& page, const QString& path, const ExportOptions& options) {
  switch (options.format) {
    case ExportFormat::Png:
      return WritePngFile(*page.page, path, options);
    case ExportFormat::Svg:
      return WriteSvgFile(*page.page, path, options);
    case ExportFormat::Pdf:
      return WritePdfFile({page}, page.name, path, options);
  }
  return QObject::tr("unknown format");
}

std::vector<ExportPage> PagesToExport(const CMainFrame& frame) {
  std::vector<ExportPage> pages;
  QSet<QString> used;
  for (CChildFrame* document : frame.Documents()) {
    const QString base = QFileInfo(QString::fromStdU16String(document->File())).completeBaseName();
    for (int p = 0; p < document->GraphPageCount(); ++p) {
      CGraphPage* page = document->GraphPage(p);
      // Room is left for a number and an extension within the 255 bytes a file name may have.
      constexpr qsizetype kMostNameBytes = 200;
      const QString wanted = SafeName(base + u'-' + page->Name()).left(kMostNameBytes);
      QString name = wanted;
      for (int n = 2; used.contains(name.toLower()); ++n) name = wanted + u'-' + QString::number(n);
      used.insert(name.toLower());
      pages.push_back({page, name});
    }
  }
  return pages;
}

QString ProposedExportFile(const QString& document, const QString& graph, const QString& folder,
                           const QString& suffix) {
  const QFileInfo file(QDir(folder).filePath(document));
  QString name = file.completeBaseName() + QStringLiteral(" - ") + graph;
  static const QRegularExpression kUnfit(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]"));
  name.replace(kUnfit, QStringLiteral("_"));
  constexpr qsizetype kMostNameBytes = 200;  // as for the files of every graph
  return QDir(file.absolutePath()).filePath(name.left(kMostNameBytes) + u'.' + suffix);
}

QImage PageImage(CGraphPage& page, const ExportOptions& options) {
  QImage image(PngSize(options), QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return image;
  image.setDotsPerMeterX(qRound(options.dpi / 0.0254));
  image.setDotsPerMeterY(qRound(options.dpi / 0.0254));
  image.fill(Qt::white);
  QPainter painter(&image);
  CWGraph::DrawPicture(painter, page.GetPicture(options.size), QRectF(image.rect()));
  painter.end();
  return image;
}

QByteArray PageSvg(CGraphPage& page, const ExportOptions& options) {
  CSvgWriter svg(options.size, page.Name(), QStringLiteral("Vexaplot graph"));
  QPainter painter(&svg);
  CWGraph::DrawPicture(painter, page.GetPicture(options.size),
                       QRectF(QPointF(0, 0), QSizeF(options.size)));
  painter.end();
  return svg.Document();
}

QStringList ExportPages(const std::vector<ExportPage>& pages, const QString& out,
                        const ExportOptions& options, QString& error) {
  QStringList written;
  if (out.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
    if (pages.empty()) return written;
    const QString why = WritePdfFile(pages, QFileInfo(out).completeBaseName(), out, options);
    if (!why.isEmpty()) {
      error = QObject::tr("%1 could not be written: %2").arg(out, why);
      return written;
    }
    written << out;
    return written;
  }
  if (!QDir().mkpath(out)) {
    error = QObject::tr("the folder %1 could not be made").arg(out);
    return written;
  }
  const QDir folder(out);
  // A page that cannot be written is told; the pages after it are written all the same.
  for (const ExportPage& page : pages) {
    const QString path = folder.filePath(page.name + u'.' + Suffix(options.format));
    const QString why = WritePageFile(page, path, options);
    if (!why.isEmpty()) {
      if (error.isEmpty()) error = QObject::tr("%1 could not be written: %2").arg(path, why);
      continue;
    }
    written << path;
  }
  return written;
}

QSize ParseExportSize(const QString& text) {
  static const QRegularExpression kSize(QStringLiteral("^(\\d{1,5})[xX](\\d{1,5})$"));
  const QRegularExpressionMatch match = kSize.match(text);
  if (!match.hasMatch()) return {};
  const int width = match.captured(1).toInt();
  const int height = match.captured(2).toInt();
  if (width < 16 || height < 16 || width > 20000 || height > 20000) return {};
  return {width, height};
}

void PrepareExportPlatform(int argc, char** argv) {
  bool exporting = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) break;
    if (std::strcmp(argv[i], "--export") == 0 || std::strncmp(argv[i], "--export=", 9) == 0) {
      exporting = true;
    }
  }
  if (!exporting || qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) return;
  if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

int RunExport(const QString& out, const QString& format, const QString& size,
              const QStringList& files) {
  ExportOptions options;
  const QString kind = format.isEmpty() ? QStringLiteral("png") : format.toLower();
  if (kind == QStringLiteral("png")) {
    options.format = ExportFormat::Png;
  } else if (kind == QStringLiteral("svg")) {
    options.format = ExportFormat::Svg;
  } else if (kind == QStringLiteral("pdf")) {
    options.format = ExportFormat::Pdf;
  } else {
    Tell(QObject::tr("unknown format %1 (png, svg or pdf)").arg(format));
    return kExportUsage;
  }
  if (!size.isEmpty()) {
    options.size = ParseExportSize(size);
    if (!options.size.isValid()) {
      Tell(QObject::tr("bad size %1 (WxH, 16 to 20000 pixels each)").arg(size));
      return kExportUsage;
    }
  }
  const bool onePdf = out.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
  if (onePdf && !format.isEmpty() && options.format != ExportFormat::Pdf) {
    Tell(QObject::tr("%1 is a PDF file; its format cannot be %2").arg(out, format));
    return kExportUsage;
  }
  if (!onePdf && options.format == ExportFormat::Png && PngPixels(options) > kMostPngPixels) {
    Tell(QObject::tr("size %1 is too large for PNG: at most %2 megapixels (width x height) a "
                     "graph; SVG and PDF have no such limit")
             .arg(size)
             .arg(kMostPngPixels / 1'000'000));
    return kExportUsage;
  }
  if (out.isEmpty() || files.isEmpty()) {
    Tell(QObject::tr("--export needs an output and at least one file"));
    return kExportUsage;
  }
  QStringList workspaces, dataFiles;
  for (const QString& file : files) {
    if (!QFileInfo(file).isFile()) {
      Tell(QObject::tr("%1: file not found").arg(file));
      return kExportFileNotFound;
    }
    (IsWorkspaceFile(file) ? workspaces : dataFiles) << file;
  }
  // A workspace replaces whatever is open: only one can be exported at a time, and it is
  // opened first so that the data files open beside it.
  if (workspaces.size() > 1) {
    Tell(QObject::tr("one workspace at a time: %1").arg(workspaces.join(QStringLiteral(", "))));
    return kExportUsage;
  }

  CVexaplotApp app;
  app.InitInstance(false);
  CMainFrame* frame = app.MainFrame();
  QStringList errors;
  frame->SetErrorSink([&errors](const QString& text) { errors << text; });
  app.OpenFiles(workspaces);
  if (!errors.isEmpty()) {
    for (const QString& text : errors) Tell(text);
    return kExportWorkspaceError;
  }
  const std::size_t fromWorkspace = frame->Documents().size();
  app.OpenFiles(dataFiles);
  if (frame->Documents().size() != fromWorkspace + static_cast<std::size_t>(dataFiles.size())) {
    Tell(QObject::tr("not every data file could be opened: %1")
             .arg(dataFiles.join(QStringLiteral(", "))));
    return kExportLoadError;
  }

  // Every document loads once; its load ends with its data drawn or with a failure.
  QEventLoop loop;
  int running = 0;
  for (CChildFrame* document : frame->Documents()) {
    ++running;
    auto finished = std::make_shared<bool>(false);
    const auto done = [&running, &loop, finished] {
      if (*finished) return;
      *finished = true;
      if (--running == 0) loop.quit();
    };
    QObject::connect(document, &CChildFrame::DataApplied, &loop, done);
    QObject::connect(document, &CChildFrame::LoadFailed, &loop, done);
  }
  if (running > 0) loop.exec();
  if (!errors.isEmpty()) {
    for (const QString& text : errors) Tell(text);
    return kExportLoadError;
  }

  const std::vector<ExportPage> pages = PagesToExport(*frame);
  if (pages.empty()) {
    Tell(QObject::tr("no graph to export"));
    return kExportOk;
  }
  QString error;
  const QStringList written = ExportPages(pages, out, options, error);
  if (!error.isEmpty()) {
    Tell(error);
    return kExportWriteError;
  }
  std::fprintf(stderr, "vexaplot: %lld file(s) written\n", static_cast<long long>(written.size()));
  return kExportOk;
}

}  // namespace vexaplot
