#pragma once

#include <QObject>
#include <QStringList>
#include <memory>
#include <string>

class QPrinter;

namespace vexaplot {

class CMainFrame;
class CRecentFileList;

// The application object: makes the main window, handles the application commands (New, Open,
// Save, About, Print Setup) and opens the files given to the program.
class CVexaplotApp : public QObject {
  Q_OBJECT

 public:
  CVexaplotApp();
  ~CVexaplotApp() override;

  // Makes the main window and connects the commands; shows it when show is true.
  void InitInstance(bool show = true);

  CMainFrame* MainFrame() const { return m_mainFrame.get(); }
  // The printer and page settings that Print Setup chose and Print and Print Preview use.
  QPrinter& Printer();
  // The workspaces and data files opened or saved last; made by InitInstance.
  CRecentFileList* RecentFiles() const { return m_recentFiles.get(); }
  // Full path of the current workspace file; empty until one is opened or saved.
  const std::u16string& WorkspacePath() const { return m_workspacePath; }

  void SetWorkspacePath(std::u16string path) { m_workspacePath = std::move(path); }
  // After the first document given to OpenFiles has drawn its data (or failed to load), the
  // program ends; the exit code is 0 only if the data were drawn.
  void SetQuitAfterDraw(bool quit) { m_quitAfterDraw = quit; }

  // Opens a workspace file (extension ".gph") as Open does, every other file as a document of
  // its own that loads at once, with the settings detected; with askImport the import dialog
  // asks for the settings of each data file first. Workspaces open before the data files,
  // which then stay open beside the workspace's documents.
  // With follow, each data file's document follows its file as it grows.
  void OpenFiles(const QStringList& files, bool askImport = false, bool follow = false);
  // Replaces the open documents by those of a workspace file and starts their loads; tells the
  // user when the file could not be read, or only in part. A workspace with changes is offered
  // for saving first (MaybeSave); cancelling that opens nothing. A file that is no XML at all is
  // opened as a data document instead, beside the open ones (OpenDataFile), leaving the
  // workspace path and the title as they are.
  // With askImport, a data file opens through the import dialog (ImportDataFile).
  void OpenWorkspace(const QString& path, bool askImport = false);
  // Writes the workspace file (through a temporary file, so that a failed save leaves the old
  // one) and makes it the workspace path; tells the user when it could not be written, and then
  // leaves the workspace path and the title as they were. Returns whether it was written.
  bool SaveWorkspace(const QString& path);
  // When the workspace has changes, asks "Save changes to ...?" (Save, Discard, Cancel) and
  // saves on Save (asking for a name when the workspace has no file yet). True when the
  // workspace may be left: nothing changed, discarded or saved.
  bool MaybeSave();

  // Opens a file of the recent list as a workspace when it holds XML, else as a data file. A
  // file that no longer exists leaves the list, and the user is told.
  void OpenRecentFile(const QString& path);
  // Asks for a data file and opens it as a document of its own.
  void OnFileOpenData();

  // New (57600): an empty document titled "empty", appended to the list of documents.
  void OnFileNew();
  // Open (57601): asks for a workspace or data file and opens it; a data file through the
  // import dialog.
  void OnFileOpen();
  // Save (57603): asks for a file name (".gph" added when it has no extension) and saves.
  void OnFileSave();
  // About (57664).
  void OnAppAbout();
  // Print Setup (57606).
  void OnFilePrintSetup();
  // Print (57607): asks for the printer and prints every graph page of every document, one
  // sheet each; the job is named after the workspace path.
  void OnFilePrint();
  // Print Preview (57609): the sheets Print would print, in the preview dialog.
  void OnFilePrintPreview();
  // Export... (File menu): asks which graphs, the format, size and output, and writes them.
  void OnFileExport();
  // Asks for a CSV file (in the document's folder, named after the document and the graph)
  // and writes the rows the active graph shows to it.
  void OnFileExportData();
  // Copy (57634): the active graph's picture on the clipboard, as an image and as SVG, at the
  // size it has on the screen.
  void OnEditCopy();
  // Prints every graph page on printer; tells the user when the printer cannot be started.
  void PrintDocuments(QPrinter& printer);

 private:
  // The Open or Save dialog, starting at the workspace path (Save with its extension made
  // ".gph"); empty when cancelled.
  QString AskWorkspaceFile(bool save);
  // The Save dialog's answer with ".gph" added when it has no extension; empty when cancelled.
  QString AskSavePath();
  // Shows the recent files in the File menus and on the start page.
  void ShowRecentFiles();
  // "Vexaplot - " and the file name of the workspace path.
  void UpdateWorkspaceTitle();

  std::unique_ptr<CMainFrame> m_mainFrame;
  std::unique_ptr<QPrinter> m_printer;
  std::unique_ptr<CRecentFileList> m_recentFiles;
  std::u16string m_workspacePath;
  QString m_exportPath;  // where the last export went
  bool m_quitAfterDraw = false;
};

}  // namespace vexaplot
