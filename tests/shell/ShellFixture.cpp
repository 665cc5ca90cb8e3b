#include "ShellFixture.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "ChildFrame.h"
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
