#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

namespace vexaplot {

class CGraphPage;
class CMainFrame;

// Exit codes of a run with --export.
inline constexpr int kExportOk = 0;
inline constexpr int kExportUsage = 2;           // a bad option value, or no file given
inline constexpr int kExportFileNotFound = 3;    // a file given does not exist
inline constexpr int kExportWorkspaceError = 4;  // a workspace file did not read completely
inline constexpr int kExportLoadError = 5;       // a data file did not load or did not draw
inline constexpr int kExportWriteError = 6;      // an output file could not be written

enum class ExportFormat { Png, Svg, Pdf };

// How graph pages are written: the graph laid out at size (screen pixels, 96 per inch); PNG
// images have dpi pixels per inch (and size * dpi / 96 pixels); SVG and PDF are drawings.
struct ExportOptions {
  ExportFormat format = ExportFormat::Png;
  QSize size{800, 600};
  int dpi = 96;
};

// The most pixels (width x height) a PNG image may have: drawing one takes 4 bytes a pixel,
// 400 MB at this limit. SVG and PDF are drawings and have no such limit.
inline constexpr qint64 kMostPngPixels = 100'000'000;

// The width x height of the PNG image of options.
qint64 PngPixels(const ExportOptions& options);

// A graph page to write and the base of its file name.
struct ExportPage {
  CGraphPage* page = nullptr;
  QString name;
};

// Every graph page of every document of the frame, in document and page order, each named
// "<document>-<page>": the document's file name without its extension and the page's name,
// made safe for a file name and unique among them.
std::vector<ExportPage> PagesToExport(const CMainFrame& frame);

// The file File > Export (and, with suffix "csv", File > Export Data) proposes for a graph:
// "<document> - <graph>.<suffix>" in the document's folder. document is the document's data
// file (a relative path is taken from folder, which is also where a document without a file of
// its own goes); its name loses the extension. Characters that no file name may carry become "_".
QString ProposedExportFile(const QString& document, const QString& graph, const QString& folder,
                           const QString& suffix = QStringLiteral("png"));

// Writes pages to out: a path ending in ".pdf" (any case) gets one PDF with a page per graph;
// any other path is a folder (made if missing) that gets "<name>.<png|svg|pdf>" per page. Each
// file is written as WritePageFile writes it. Returns the files written, in order; sets error to
// what went wrong with the first file that could not be written, and writes the rest.
QStringList ExportPages(const std::vector<ExportPage>& pages, const QString& out,
                        const ExportOptions& options, QString& error);

// Writes one page to the file path in the format of options. The file appears whole or not at
// all, and a symbolic link at path is replaced, never written through (CExportFile). Returns
// why the file could not be written ("No space left on device"); empty when it was.
QString WritePageFile(const ExportPage& page, const QString& path, const ExportOptions& options);

// The picture of one page as an image of options.size * dpi / 96 pixels on white.
QImage PageImage(CGraphPage& page, const ExportOptions& options);
// The picture of one page as an SVG document of options.size.
QByteArray PageSvg(CGraphPage& page, const ExportOptions& options);

// Reads "WxH" (each 16 to 20000); an invalid size for anything else.
QSize ParseExportSize(const QString& text);

// Before the application object exists: a run with --export and without a display uses the
// offscreen platform, unless a platform has been chosen (QT_QPA_PLATFORM).
void PrepareExportPlatform(int argc, char** argv);

// The run of "vexaplot --export OUT [--format png|svg|pdf] [--size WxH] FILE...": opens the
// files as the window would, without showing it (a workspace first, at most one, then the
// data files beside it, in whatever order they were given), waits for every load, writes the
// pages of every file and returns the exit code; every failure is told on standard error.
int RunExport(const QString& out, const QString& format, const QString& size,
              const QStringList& files);

}  // namespace vexaplot
