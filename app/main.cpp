// Vexaplot: plots the columns of CSV data files.
//
//   vexaplot [FILE.csv ...] [FILE.gph]
//   vexaplot --export OUT [--format png|svg|pdf] [--size WxH] FILE...
//
// Each data file opens as a document of its own, loaded at once, whose first graph shows every
// numeric column; a workspace file opens as the Open command opens it. With --export no window
// shows: every graph page is written to OUT and the program ends.

#include <QCommandLineParser>
#include <QFile>

#include "Application.h"
#include "Export.h"
#include "GraphPage.h"

#include "Resource.h"
#include "VexaplotApp.h"

int main(int argc, char* argv[]) {
  vexaplot::PrepareExportPlatform(argc, argv);
  vexaplot::CApplication application(argc, argv);
  QApplication::setOrganizationName(QString::fromLatin1(vexaplot::res::kCompany));
  QApplication::setApplicationName(QString::fromLatin1(vexaplot::res::kAppTitle));
  QApplication::setApplicationVersion(QStringLiteral(VEXAPLOT_VERSION));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Plots the columns of CSV data files."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("files"),
                               QStringLiteral("CSV files, or a workspace file (.gph), to open."),
                               QStringLiteral("[FILE.csv... | FILE.gph]"));
  // For start-up measurements: end once the first file's graph has been drawn.
  QCommandLineOption quitAfterDraw(QStringLiteral("quit-after-draw"));
  quitAfterDraw.setFlags(QCommandLineOption::HiddenFromHelp);
  parser.addOption(quitAfterDraw);
  // For the end-to-end run: every cursor readout line written, as "label<TAB>text" lines.
  QCommandLineOption readoutLog(QStringLiteral("readout-log"), QString(), QStringLiteral("file"));
  readoutLog.setFlags(QCommandLineOption::HiddenFromHelp);
  parser.addOption(readoutLog);
  const QCommandLineOption exportTo(
      QStringLiteral("export"),
      QStringLiteral("Write every graph page to OUT (a folder, or one PDF file ending in .pdf) "
                     "and end, showing no window."),
      QStringLiteral("OUT"));
  const QCommandLineOption format(QStringLiteral("format"),
                                  QStringLiteral("Format of --export: png (default), svg or pdf."),
                                  QStringLiteral("png|svg|pdf"));
  const QCommandLineOption size(QStringLiteral("size"),
                                QStringLiteral("Size of each graph of --export in pixels "
                                               "(default 800x600)."),
                                QStringLiteral("WxH"));
  parser.addOptions({exportTo, format, size});
  parser.process(application);
  if (parser.isSet(exportTo)) {
    return vexaplot::RunExport(parser.value(exportTo), parser.value(format), parser.value(size),
                               parser.positionalArguments());
  }

  QFile readouts(parser.value(readoutLog));
  if (parser.isSet(readoutLog) && readouts.open(QIODevice::WriteOnly | QIODevice::Append)) {
    vexaplot::CGraphPage::SetReadoutWatcher([&readouts](const QString& label, const QString& text) {
      readouts.write((label + QLatin1Char('\t') + text + QLatin1Char('\n')).toUtf8());
      readouts.flush();
    });
  }

  vexaplot::CVexaplotApp app;
  app.SetQuitAfterDraw(parser.isSet(quitAfterDraw));
  app.InitInstance();
  app.OpenFiles(parser.positionalArguments());
  return QApplication::exec();
}
