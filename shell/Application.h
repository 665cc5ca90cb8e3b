#pragma once

#include <QApplication>
#include <QIcon>

namespace vexaplot {

// The program's icon: the one the desktop's icon theme holds under the name "vexaplot" (the
// installed one, or a theme's own), else the copy built into the program.
QIcon ProgramIcon();

// The program's QApplication. Its windows carry the program's icon and name the desktop entry
// "vexaplot.desktop", so that the desktop shows that icon and groups them under it. An exception
// that leaves an event handler (memory that ran out while drawing, say) is told to the user in a
// message box instead of ending the program.
class CApplication : public QApplication {
  Q_OBJECT

 public:
  CApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  void ReportLater(const QString& text);
};

}  // namespace vexaplot
