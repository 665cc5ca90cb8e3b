/*
 * Gives each shell test a freshly initialised application, made after its settings are cleared,
 * plus helpers that drive its windows as a user would. Dialogs run modally block the test's own
 * code, so AnswerImportDialog, WhenShown and AnswerSaveQuestion each arm a 20 ms QTimer parented
 * to qApp. The timer polls the top-level widgets from the event loop and acts once the wanted
 * widget is visible. These helpers must be armed before the call that shows the dialog. TearDown
 * removes the leftover WhenShown watches and fails the test for any message box still visible.
 */
#include "ShellFixture.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "ChildFrame.h"
#include "GraphPage.h"
#include "ImportDialog.h"
#include "MainFrame.h"
#include "WorkspaceHistory.h"

namespace vexaplot {

void ShellFixture::SetUp() {
  // Clearing before the application exists means InitInstance reads nothing left by an earlier
  // test.
  QSettings(QStringLiteral("Quorvant"), QStringLiteral("Vexaplot")).clear();
  m_app = std::make_unique<CVexaplotApp>();
  m_app->InitInstance();
  // A fatal failure here makes gtest skip the test body, so tests can click on the frame and map
  // points on it at once.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame()));
}

void ShellFixture::TearDown() {
  // A watch for a question that never came ends with its test.
  for (QTimer* watch : qApp->findChildren<QTimer*>(QStringLiteral("ShownWidgetWatch"))) {
    // Watches are found by the object name WhenShown gives them; the timers of AnswerImportDialog
    // carry no such name and are not matched here.
    delete watch;
  }
  // A message that the test did not take itself is one the user would have seen: it fails the
  // test, since no test here expects an error it does not look at.
  for (const QString& told : TakeMessageBoxes()) {
    ADD_FAILURE() << "a message box was left open: " << told.toStdString();
  }
  // Events posted while the application is destroyed are handled here, before the next test makes
  // a new one.
  m_app.reset();
  QApplication::processEvents();
}

void ShellFixture::Restart() {
  // The user leaves the changes made, if asked.
  if (Frame()->History().IsModified()) AnswerSaveQuestion(QMessageBox::Discard);
  Frame()->close();  // saves the window state as a user's closing does
  m_app.reset();
  QApplication::processEvents();
  // Settings are not cleared this time, so the new instance starts from what the old one wrote on
  // close.
  m_app = std::make_unique<CVexaplotApp>();
  m_app->InitInstance();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame()));
}

QString ShellFixture::WriteFile(const QString& name, const QByteArray& text) const {
  const QString path = m_dir.filePath(name);
  QFile file(path);
  // A failed open records only a non-fatal failure; the path is still returned and nothing is
  // written.
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
  return path;
}

bool ShellFixture::WaitFor(const std::function<bool()>& done, int ms) {
  return QTest::qWaitFor(done, ms);
}

bool ShellFixture::WaitLoaded(CChildFrame* document) {
  QSignalSpy applied(document, &CChildFrame::DataApplied);
  // Only signals after the spy is made are counted: if the data were applied before this call and
  // are not applied again, the wait runs the full 20 seconds and returns false.
  return applied.wait(20000) || applied.count() > 0;
}

QStringList ShellFixture::TakeMessageBoxes() {
  QStringList texts;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
      texts << box->windowTitle() + QStringLiteral("|") + box->text();
      box->close();
    }
  }
  // Lets the closes take effect before the caller looks at the window again.
  QApplication::processEvents();
  return texts;
}

}  // namespace vexaplot

namespace vexaplot {

void ShellFixture::AnswerImportDialog(std::function<void(CImportDialog&)> answer) {
  auto* timer = new QTimer(qApp);
  // Kept in a shared_ptr because the lambda is not mutable and could not change a captured int.
  auto tries = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, tries, answered = std::move(answer)] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<CImportDialog*>(widget);
      if (!dialog || !dialog->isVisible()) continue;
      // Stopped before the dialog is handed over, so one call never answers a second dialog.
      timer->stop();
      timer->deleteLater();
      answered(*dialog);
      if (dialog->isVisible()) {
        ADD_FAILURE() << "the import dialog stayed open";
        // Rejecting ends a modal exec that would otherwise hold the test.
        dialog->reject();
      }
      return;
    }
    // 250 empty polls at 20 ms is about five seconds.
    if (++*tries > 250) {
      ADD_FAILURE() << "no import dialog showed";
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start(20);
}

void ShellFixture::ClickImportButton(CImportDialog& dialog, bool ok) {
  QPushButton* button =
      dialog.Buttons()->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
  // A disabled button fails the assertion and returns from this helper only; the calling test goes
  // on.
  ASSERT_TRUE(button->isEnabled());
  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

void ShellFixture::WhenShown(const QString& objectName, std::function<void(QWidget&)> act) {
  auto* timer = new QTimer(qApp);
  timer->setObjectName(QStringLiteral("ShownWidgetWatch"));
  auto watched = std::make_shared<QElapsedTimer>();
  watched->start();
  QObject::connect(timer, &QTimer::timeout, timer, [timer, watched, objectName, act] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (!widget->isVisible() || widget->objectName() != objectName) continue;
      timer->stop();
      timer->deleteLater();
      act(*widget);
      return;
    }
    // Unlike AnswerImportDialog this gives up silently after 15 seconds, so a watch for something
    // that never shows is no failure.
    if (watched->elapsed() > 15000) {  // a busy machine may be slow to show it
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start(20);
}

std::shared_ptr<QString> ShellFixture::AnswerSaveQuestion(QMessageBox::StandardButton button) {
  auto asked = std::make_shared<QString>();
  WhenShown(QStringLiteral("SaveChangesBox"), [asked, button](QWidget& widget) {
    auto& box = static_cast<QMessageBox&>(widget);
    *asked = box.text();
    QAbstractButton* answer = box.button(button);
    if (!answer) {
      ADD_FAILURE() << "the question has no such button";
      // Closing the box keeps the modal question from holding the test.
      box.reject();
      return;
    }
    QTest::mouseClick(answer, Qt::LeftButton, {}, answer->rect().center());
  });
  return asked;
}

// GetPlotArea gives left, top, width and height in the graph widget's coordinates; at() maps a
// point in them onto the canvas. With l=40, t=10, h=200, at(30) is graph point (70, 110) mapped
// onto the canvas. The values are copied into the lambda, so a later resize is not reflected.
ShellFixture::PlotArea ShellFixture::PlotAreaOf(CGraphPage& page) {
  auto* canvas = page.Graph()->findChild<QCustomPlot*>();
  int l = 0, t = 0, w = 0, h = 0;
  page.Graph()->GetPlotArea(l, t, w, h);
  CWGraph* graph = page.Graph();
  return {canvas, w,
          [=](int dx) { return canvas->mapFrom(graph, QPoint(l + dx, t + h / 2)); }};
}

void ShellFixture::AddTwoXCursorsByMenu(CGraphPage& page) {
  const PlotArea area = PlotAreaOf(page);
  // With a plot area 600 pixels wide the clicks land 200 and 300 pixels in.
  for (const int dx : {area.width / 3, area.width / 2}) {
    QTest::mouseClick(area.canvas, Qt::RightButton, {}, area.at(dx));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    // The popup's first action is the one clicked each time.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[0]).center());
  }
}

}  // namespace vexaplot
