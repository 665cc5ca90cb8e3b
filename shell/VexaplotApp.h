#pragma once

#include <QObject>
#include <QStringList>
#include <memory>
#include <string>

class QPrinter;

namespace vexaplot {

class CMainFrame;

// The application object: makes the main window, handles the application commands (New,
// About, Print Setup) and opens the data files given to the program.
class CVexaplotApp : public QObject {
  Q_OBJECT

 public:
  CVexaplotApp();
  ~CVexaplotApp() override;

  // Makes the main window and connects the commands; shows it when show is true.
  void InitInstance(bool show = true);

  CMainFrame* MainFrame() const { return m_mainFrame.get(); }
  // Full path of the current workspace file; empty until one is opened or saved.
  const std::u16string& WorkspacePath() const { return m_workspacePath; }

  void SetWorkspacePath(std::u16string path) { m_workspacePath = std::move(path); }
  // After the first document given to OpenFiles has drawn its data (or failed to load), the
  // program ends; the exit code is 0 only if the data were drawn.
  void SetQuitAfterDraw(bool quit) { m_quitAfterDraw = quit; }

  // Opens every file as a document of its own that loads at once.
  void OpenFiles(const QStringList& files);

  // New (57600): an empty document titled "empty", appended to the list of documents.
  void OnFileNew();
  // About (57664).
  void OnAppAbout();
  // Print Setup (57606).
  void OnFilePrintSetup();

 private:
  std::unique_ptr<CMainFrame> m_mainFrame;
  std::unique_ptr<QPrinter> m_printer;
  std::u16string m_workspacePath;
  bool m_quitAfterDraw = false;
};

}  // namespace vexaplot
