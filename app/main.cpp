// Vexaplot: plots the columns of CSV data files.
//
//   vexaplot [FILE.csv ...] [FILE.gph]
//
// Each data file opens as a document of its own, loaded at once, whose first graph shows every
// numeric column; a workspace file opens as the Open command opens it.

#include <QCommandLineParser>

#include "Application.h"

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
  parser.process(application);

  vexaplot::CVexaplotApp app;
  app.SetQuitAfterDraw(parser.isSet(quitAfterDraw));
  app.InitInstance();
  app.OpenFiles(parser.positionalArguments());
  return QApplication::exec();
}
