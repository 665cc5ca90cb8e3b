#pragma once

#include <QFile>
#include <QObject>

class QWidget;

namespace vexaplot {

// For runs of the program driven from outside by keys and mouse (xdotool): after every key and
// mouse button released and every focus change, appends to a file one "focus" line describing the
// widget that has the keyboard focus, and after a focus change one "button" line for each visible
// tool button of its window, so that a script can wait for a state and find a button without
// knowing the layout. It only watches: every event goes on to its receiver unchanged.
//
// Lines, fields separated by tabs (rectangles in screen pixels, "x,y,width,height"):
//   focus  window-title  class  object-name  rectangle  text
//   button tool-tip  enabled(0/1)  rectangle
// text is the current row of an item view ("name" or "name=value" with the values of a second
// column), the text of a line edit, or the current text of a combo box followed by "|" and its
// items joined by "|".
class CFocusLog : public QObject {
  Q_OBJECT

 public:
  // Appends to path; logs nothing when the file cannot be opened.
  explicit CFocusLog(const QString& path, QObject* parent = nullptr);

  bool IsOpen() const { return m_file.isOpen(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Writes once the events already queued have been handled, so that the line shows their effect.
  void Schedule(bool withButtons);
  void Write();
  static QString Describe(QWidget* widget);

  QFile m_file;
  bool m_pending = false;
  bool m_withButtons = false;
};

}  // namespace vexaplot
