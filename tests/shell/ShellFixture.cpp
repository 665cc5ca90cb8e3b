#include "ShellFixture.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "ChildFrame.h"
#include "ImportDialog.h"
#include "MainFrame.h"

namespace vexaplot {

void ShellFixture::SetUp() {
  QSettings(QStringLiteral("Quorvant"), QStringLiteral("Vexaplot")).clear();
  m_app = std::make_unique<CVexaplotApp>();
  m_app->InitInstance();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame()));
}

void ShellFixture::TearDown() {
  TakeMessageBoxes();
  m_app.reset();
  QApplication::processEvents();
}

void ShellFixture::Restart() {
  Frame()->close();  // saves the window state as a user's closing does
  m_app.reset();
  QApplication::processEvents();
  m_app = std::make_unique<CVexaplotApp>();
  m_app->InitInstance();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame()));
}

QString ShellFixture::WriteFile(const QString& name, const QByteArray& text) const {
  const QString path = m_dir.filePath(name);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
  return path;
}

bool ShellFixture::WaitFor(const std::function<bool()>& done, int ms) {
  return QTest::qWaitFor(done, ms);
}

bool ShellFixture::WaitLoaded(CChildFrame* document) {
  QSignalSpy applied(document, &CChildFrame::DataApplied);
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
  QApplication::processEvents();
  return texts;
}

}  // namespace vexaplot

namespace vexaplot {

void ShellFixture::AnswerImportDialog(std::function<void(CImportDialog&)> answer) {
  auto* timer = new QTimer(qApp);
  auto tries = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, tries, answered = std::move(answer)] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<CImportDialog*>(widget);
      if (!dialog || !dialog->isVisible()) continue;
      timer->stop();
      timer->deleteLater();
      answered(*dialog);
      if (dialog->isVisible()) {
        ADD_FAILURE() << "the import dialog stayed open";
        dialog->reject();
      }
      return;
    }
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
  ASSERT_TRUE(button->isEnabled());
  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

}  // namespace vexaplot
