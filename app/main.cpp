// Vexaplot: plots the columns of CSV data files.
//
//   vexaplot [FILE.csv ...] [FILE.gph]
//
// Each data file opens as a document of its own, loaded at once, whose first graph shows every
// numeric column; a workspace file opens as the Open command opens it.

#include <QCommandLineParser>
#include <QFile>
#include <memory>

#include "Application.h"
#include "FocusLog.h"
#include "GraphPage.h"

#include "Resource.h"
#include "VexaplotApp.h"

int main(int argc, char* argv[]) {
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
  // For runs driven by xdotool: where the keyboard focus is after each key, click and focus change.
  QCommandLineOption focusLog(QStringLiteral("focus-log"), QString(), QStringLiteral("file"));
  focusLog.setFlags(QCommandLineOption::HiddenFromHelp);
  parser.addOption(focusLog);
  parser.process(application);

  QFile readouts(parser.value(readoutLog));
  if (parser.isSet(readoutLog) && readouts.open(QIODevice::WriteOnly | QIODevice::Append)) {
    vexaplot::CGraphPage::SetReadoutWatcher([&readouts](const QString& label, const QString& text) {
      readouts.write((label + QLatin1Char('\t') + text + QLatin1Char('\n')).toUtf8());
      readouts.flush();
    });
  }

  std::unique_ptr<vexaplot::CFocusLog> focus;
  if (parser.isSet(focusLog)) focus = std::make_unique<vexaplot::CFocusLog>(parser.value(focusLog));

  vexaplot::CVexaplotApp app;
  app.SetQuitAfterDraw(parser.isSet(quitAfterDraw));
  app.InitInstance();
  app.OpenFiles(parser.positionalArguments());
  return QApplication::exec();
}
