#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "VexaplotApp.h"

namespace vexaplot {

class CChildFrame;
class CImportDialog;
class CMainFrame;

// A fresh application with a shown main window and empty settings for every test.
class ShellFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  CMainFrame* Frame() const { return m_app->MainFrame(); }
  // Destroys the application and makes a new one on the settings left behind.
  void Restart();
  // Writes text to a file in the test's folder and returns its path.
  QString WriteFile(const QString& name, const QByteArray& text) const;
  // Lets events run until done() is true or the time is up; returns done().
  static bool WaitFor(const std::function<bool()>& done, int ms = 20000);
  // Waits until the document's data have been applied.
  static bool WaitLoaded(CChildFrame* document);
  // Closes every message box that is open and returns the texts they showed.
  static QStringList TakeMessageBoxes();
  // Once the import dialog shows (also one run modally by a click), hands it to answer, which
  // closes it as a user does. A dialog that does not show within a few seconds is a failure.
  static void AnswerImportDialog(std::function<void(CImportDialog&)> answer);
  // Clicks the dialog's OK or Cancel button with the mouse.
  static void ClickImportButton(CImportDialog& dialog, bool ok);

  std::unique_ptr<CVexaplotApp> m_app;
  QTemporaryDir m_dir;
};

}  // namespace vexaplot
