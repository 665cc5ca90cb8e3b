#pragma once

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPoint>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "VexaplotApp.h"

class QCustomPlot;

namespace vexaplot {

class CChildFrame;
class CGraphPage;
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
  // Closes every message box that is open and returns the texts they showed ("title|text"). A
  // box still open when the test ends fails it.
  static QStringList TakeMessageBoxes();
  // Once the import dialog shows (also one run modally by a click), hands it to answer, which
  // closes it as a user does. A dialog that does not show within a few seconds is a failure.
  static void AnswerImportDialog(std::function<void(CImportDialog&)> answer);
  // Clicks the dialog's OK or Cancel button with the mouse.
  static void ClickImportButton(CImportDialog& dialog, bool ok);
  // Watches for some seconds for a visible top-level widget of that object name (also one
  // shown modally meanwhile); when it shows, hands it to act once. Watches end with the test.
  static void WhenShown(const QString& objectName, std::function<void(QWidget&)> act);
  // The canvas of a page's graph, the width of its plot area and the canvas point dx pixels into
  // that area at its mid-height.
  struct PlotArea {
    QCustomPlot* canvas;
    int width;
    std::function<QPoint(int)> at;
  };
  static PlotArea PlotAreaOf(CGraphPage& page);
  // Adds two X cursors through the graph's right-click menu, a third and a half across.
  static void AddTwoXCursorsByMenu(CGraphPage& page);
  // Watches for the question "Save changes to ...?"; when it shows, clicks button on it with
  // the mouse. The returned text is the question asked, empty while none was.
  static std::shared_ptr<QString> AnswerSaveQuestion(QMessageBox::StandardButton button);

  std::unique_ptr<CVexaplotApp> m_app;
  QTemporaryDir m_dir;
};

}  // namespace vexaplot
