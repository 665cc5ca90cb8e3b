// Vexaplot: plots the columns of CSV data files.
//
//   vexaplot [FILE.csv ...] [FILE.gph]
//   vexaplot --import-dialog FILE.csv...
//   vexaplot --follow FILE.csv...
//   vexaplot --export OUT [--format png|svg|pdf] [--size WxH] FILE...
//
// Each data file opens as a document of its own, loaded at once, whose first graph shows every
// numeric column; a workspace file opens as the Open command opens it. With --export no window
// shows: every graph page is written to OUT and the program ends.

#include <QCommandLineParser>
#include <QFile>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "Application.h"
#include "ChildFrame.h"
#include "Export.h"
#include "FocusLog.h"
#include "GraphPage.h"

#include "Resource.h"
#include "VexaplotApp.h"

namespace {

// Whether a window system can be reached: a platform chosen, or a display to connect to.
bool HasWindowSystem() {
  return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
         !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// --help and --version need no window system: they answer in a terminal without a display too.
void SkipWindowSystemForInformation(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") return;
    if (arg == "-h" || arg == "--help" || arg == "--help-all" || arg == "-v" ||
        arg == "--version") {
      if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "minimal");
      return;
    }
  }
}

// A wrong command line needs no window system either to be told, and without a display the
// window system would fail to start before the command line is read. Without a display the
// arguments are read once before the application starts; when they are wrong, it starts on
// the platform that needs no display, only to tell so, and true is returned. (With a display
// the application reads them: it knows the window system's own options too.)
bool SkipWindowSystemForWrongCommandLine(int argc, char* argv[], QCommandLineParser& parser) {
  if (HasWindowSystem()) return false;
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  if (parser.parse(arguments)) return false;
  qputenv("QT_QPA_PLATFORM", "minimal");
  return true;
}

// Reads the command line. A wrong one (an unknown option, a missing value, an option with a value
// given twice) is told on stderr and ends the program with status 2; --help and --version
// answer on stdout and end it with 0.
void ProcessCommandLine(QCommandLineParser& parser) {
  const QStringList arguments = QCoreApplication::arguments();
  if (!parser.parse(arguments)) {
    std::fprintf(stderr, "vexaplot: %s\nTry 'vexaplot --help' for the options.\n",
                 qUtf8Printable(parser.errorText()));
    std::exit(2);
  }
  // An option given twice would silently take one of its values.
  for (const QString& name : parser.optionNames()) {
    if (parser.values(name).size() > 1) {
      std::fprintf(stderr,
                   "vexaplot: the option --%s is given more than once\nTry 'vexaplot --help' for "
                   "the options.\n",
                   qUtf8Printable(name));
      std::exit(2);
    }
  }
  parser.process(arguments);  // what is left for it to do: the help and the version
}

}  // namespace

int main(int argc, char* argv[]) {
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
  // For runs driven by xdotool: where the keyboard focus is after each key, click and focus change.
  QCommandLineOption focusLog(QStringLiteral("focus-log"), QString(), QStringLiteral("file"));
  focusLog.setFlags(QCommandLineOption::HiddenFromHelp);
  parser.addOption(focusLog);
  // For the follow benchmark: after each draw of followed rows, "rows<TAB>steady clock ns".
  QCommandLineOption followLog(QStringLiteral("follow-log"), QString(), QStringLiteral("file"));
  followLog.setFlags(QCommandLineOption::HiddenFromHelp);
  parser.addOption(followLog);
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
                                               "(default 800x600; a PNG at most 100 "
                                               "megapixels)."),
                                QStringLiteral("WxH"));
  const QCommandLineOption importDialog(
      QStringLiteral("import-dialog"),
      QStringLiteral("Ask how to read each CSV file, with a preview, before opening it."));
  const QCommandLineOption follow(
      QStringLiteral("follow"),
      QStringLiteral("Follow each CSV file as it grows: lines written to it are added and drawn "
                     "as they come."));
  parser.addOptions({exportTo, format, size, importDialog, follow});

  SkipWindowSystemForInformation(argc, argv);
  vexaplot::PrepareExportPlatform(argc, argv);
  const bool noDisplay = SkipWindowSystemForWrongCommandLine(argc, argv, parser);
  vexaplot::CApplication application(argc, argv);
  QApplication::setOrganizationName(QString::fromLatin1(vexaplot::res::kCompany));
  QApplication::setApplicationName(QString::fromLatin1(vexaplot::res::kAppTitle));
  QApplication::setApplicationVersion(QStringLiteral(VEXAPLOT_VERSION));
  ProcessCommandLine(parser);
  if (noDisplay) {
    // Right once the window system's own options were taken out, but there is no display.
    std::fprintf(stderr, "vexaplot: no display to show the window on (DISPLAY is not set)\n");
    return 1;
  }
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

  QFile follows(parser.value(followLog));
  if (parser.isSet(followLog) && follows.open(QIODevice::WriteOnly | QIODevice::Append)) {
    vexaplot::CChildFrame::SetFollowWatcher([&follows](std::size_t rows) {
      const auto now = std::chrono::steady_clock::now().time_since_epoch();
      follows.write(QByteArray::number(static_cast<qulonglong>(rows)) + '\t' +
                    QByteArray::number(static_cast<qlonglong>(
                        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count())) +
                    '\n');
      follows.flush();
    });
  }

  std::unique_ptr<vexaplot::CFocusLog> focus;
  if (parser.isSet(focusLog)) focus = std::make_unique<vexaplot::CFocusLog>(parser.value(focusLog));

  vexaplot::CVexaplotApp app;
  app.SetQuitAfterDraw(parser.isSet(quitAfterDraw));
  app.InitInstance();
  app.OpenFiles(parser.positionalArguments(), parser.isSet(importDialog), parser.isSet(follow));
  return QApplication::exec();
}
