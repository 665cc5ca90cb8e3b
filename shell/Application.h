#pragma once

#include <QApplication>

namespace vexaplot {

// The program's QApplication. An exception that leaves an event handler (memory that ran out
// while drawing, say) is told to the user in a message box instead of ending the program.
class CApplication : public QApplication {
  Q_OBJECT

 public:
  CApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  void ReportLater(const QString& text);
};

}  // namespace vexaplot
