/*
 * Logs the keyboard focus for scripted runs by filtering every event of the application and
 * watching focus changes. Key and mouse releases on widgets, and focus changes, only call
 * Schedule(). Schedule() folds these requests into one zero-delay timer and remembers whether any
 * of them asked for buttons. Write() then runs once: it describes the focused widget through
 * Describe(), lists the visible tool buttons of its window when asked, and appends the lines.
 */
#include "FocusLog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

namespace vexaplot {
namespace {

// Gives the top-left corner in global coordinates with the widget's own size; a 100x30 widget at
// screen 200,50 gives "200,50,100,30".
QString Rect(const QWidget* widget) {
  const QPoint at = widget->mapToGlobal(QPoint(0, 0));
  return QStringLiteral("%1,%2,%3,%4")
      .arg(at.x())
      .arg(at.y())
      .arg(widget->width())
      .arg(widget->height());
}

// Tabs and line breaks would split a line of the log.
QString OneLine(QString text) {
  text.replace(u'\t', u' ');
  text.replace(u'\n', u' ');
  return text;
}

}  // namespace

CFocusLog::CFocusLog(const QString& path, QObject* parent) : QObject(parent), m_file(path) {
  // When the open fails, neither the filter nor the focus connection is installed, so nothing is
  // ever logged.
  if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) return;
  qApp->installEventFilter(this);
  connect(qApp, &QApplication::focusChanged, this, [this] { Schedule(true); });
}

bool CFocusLog::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
      if (watched->isWidgetType()) Schedule(false);
      break;
    default:
      break;
  }
  // The base filter returns false, so the event still reaches its receiver.
  return QObject::eventFilter(watched, event);
}

void CFocusLog::Schedule(bool withButtons) {
  m_withButtons = m_withButtons || withButtons;
  // Requests made before the timer fires fold into one line. A release followed by a focus change
  // writes once, with buttons.
  if (m_pending) return;
  m_pending = true;
  QTimer::singleShot(0, this, [this] { Write(); });
}

QString CFocusLog::Describe(QWidget* widget) {
  if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
    const QModelIndex current = view->currentIndex();
    if (!current.isValid()) return {};
    // Column 0 gives the name; a second column, when the model has one, adds "=value".
    QString text = current.siblingAtColumn(0).data().toString();
    const QModelIndex value = current.siblingAtColumn(1);
    if (value.isValid()) text += u'=' + value.data().toString();
    return text;
  }
  if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    QStringList items{combo->currentText()};
    // The current text comes first and then every item, so items a, b, c with b shown give
    // "b|a|b|c".
    for (int i = 0; i < combo->count(); ++i) items.append(combo->itemText(i));
    return items.join(u'|');
  }
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    // The line edit of an editable combo box stands for the combo box.
    if (auto* combo = qobject_cast<QComboBox*>(edit->parentWidget())) return Describe(combo);
    return edit->text();
  }
  return {};
}

void CFocusLog::Write() {
  m_pending = false;
  // The flag is taken and reset before writing, so a request made during the write starts afresh.
  const bool withButtons = m_withButtons;
  m_withButtons = false;
  QWidget* focus = QApplication::focusWidget();
  QStringList lines;
  if (focus == nullptr) {
    // Five empty fields keep the line at six tab-separated fields when nothing has the focus.
    lines.append(QStringLiteral("focus\t\t\t\t\t"));
  } else {
    lines.append(QStringList{QStringLiteral("focus"), OneLine(focus->window()->windowTitle()),
                             QString::fromLatin1(focus->metaObject()->className()),
                             focus->objectName(), Rect(focus), OneLine(Describe(focus))}
                     .join(u'\t'));
    if (withButtons) {
      const auto buttons = focus->window()->findChildren<QToolButton*>();
      for (const QToolButton* button : buttons) {
        if (!button->isVisible()) continue;
        lines.append(QStringList{QStringLiteral("button"), OneLine(button->toolTip()),
                                 button->isEnabled() ? QStringLiteral("1") : QStringLiteral("0"),
                                 Rect(button)}
                         .join(u'\t'));
      }
    }
  }
  // A flush after each write lets a script that reads the file see the line at once.
  m_file.write((lines.join(u'\n') + u'\n').toUtf8());
  m_file.flush();
}

}  // namespace vexaplot
