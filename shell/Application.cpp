/*
 * Sets up the application object with the program's icon and desktop name, and catches exceptions
 * escaping event delivery so they are shown to the user later in a non-modal error box.
 */
#include "Application.h"

#include <QMessageBox>
#include <QTimer>

#include "ErrorText.h"
#include "Resource.h"

namespace vexaplot {

QIcon ProgramIcon() {
  return QIcon::fromTheme(QStringLiteral("vexaplot"),
                          QIcon(QStringLiteral(":/icons/vexaplot.svg")));
}

CApplication::CApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setDesktopFileName(QStringLiteral("vexaplot"));
  setWindowIcon(ProgramIcon());
}

// An exception from any handler is caught here; the event then counts as not handled and the
// program keeps running.
bool CApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ReportLater(ErrorText(error, QStringLiteral("finish the last action")));
  } catch (...) {
    ReportLater(QStringLiteral("could not finish the last action"));
  }
  return false;
}

void CApplication::ReportLater(const QString& text) {
  // Not from inside the handler that failed (a paint, say): once the events queued have run.
  QTimer::singleShot(0, this, [text] {
    // The text is captured by value because the reference passed in does not outlive this call.
    // The box is parented to whatever window is active when the timer fires, possibly none.
    auto* box = new QMessageBox(QMessageBox::Critical, QString::fromLatin1(res::kAppTitle), text,
                                QMessageBox::Ok, QApplication::activeWindow());
    box->setObjectName(QStringLiteral("ErrorBox"));
    // Created with new and shown without exec, so it deletes itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
  });
}

}  // namespace vexaplot
