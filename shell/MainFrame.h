#pragma once

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "PlotSources.h"
#include "WorkspaceHost.h"

class QAction;
class QActionGroup;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMessageBox;
class QToolBar;
class QWindow;

class QLabel;

namespace vexaplot {

class CChildFrame;
class CChildFrameData;
class CImportDialog;
class CClassView;
class CGraphPage;
class CGraphWindow;
class CMeasurementsWnd;
class CDocumentTabs;
class CProgStatusBar;
class CPropertiesWnd;
class CStartPage;
class CWorkspaceHistory;
class CWorkspaceOutput;

// The main window: menu bar, toolbars, status bar with loading progress, the docking panes and
// the document windows shown as tabs. Keeps the list of open documents.
class CMainFrame : public QMainWindow {
  Q_OBJECT

 public:
  // Reads the application look, builds the window and restores its saved placement, toolbars
  // and docking from the settings.
  explicit CMainFrame(QWidget* parent = nullptr);
  // Destroys the document windows (each stops its load) without touching the list.
  ~CMainFrame() override;

  // The command's action (every command of the menus and toolbars has one), or nullptr.
  QAction* Action(int id) const;
  // Open documents in the order they were made.
  const std::vector<CChildFrame*>& Documents() const { return m_documents; }
  // The document of the current document window, or nullptr. While a graph page's own window
  // is the active one (or was, and the main window has not been activated since), the document
  // of that page.
  CChildFrame* ActiveDocument() const;
  // The graph page shown in the active document window, or the page of the active graph window
  // (as above), or nullptr.
  CGraphPage* ActiveGraphPage() const;
  // Gives a graph page's own window the document window's menus, the same commands.
  void ShareDocumentMenus(QMainWindow& window);
  QMdiArea* MdiArea() const { return m_mdiArea; }
  // The close button of the active document tab and the list of documents beside the tabs.
  CDocumentTabs* DocumentTabs() const { return m_documentTabs; }
  CProgStatusBar* ProgStatusBar() const { return m_statusBar; }
  // The notice in the status bar that offers "Detect Again" for a document whose file, read
  // again, is now detected to be written otherwise; hidden while there is none.
  QWidget* DetectNotice() const { return m_detectNotice; }
  QToolBar* StandardToolbar() const { return m_standardToolbar; }
  const std::vector<QToolBar*>& UserToolbars() const { return m_userToolbars; }
  CClassView* ClassView() const { return m_classView; }
  CPropertiesWnd* PropertiesWnd() const { return m_propertiesWnd; }
  CMeasurementsWnd* MeasurementsWnd() const { return m_measurementsWnd; }
  // Shown over the empty document area while no document window is open.
  CStartPage* StartPage() const { return m_startPage; }
  // The "Recent Files" submenu of both File menus; its owner fills it.
  QMenu* RecentFilesMenu() const { return m_recentFilesMenu; }
  // The list of documents, the making of document windows and the workspace tree, as the
  // workspace files use them.
  CWorkspaceFrame& WorkspaceFrame() const { return *m_workspaceFrame; }
  CDocumentTree& DocumentTree();
  int ApplicationLook() const { return m_look; }
  // The changes made to the workspace since it was opened or saved; the title marks a
  // workspace that has changes with "*" after its name.
  CWorkspaceHistory& History() const { return *m_history; }
  // The commands a toolbar shows, in order; 0 stands for a separator.
  QList<int> ToolbarCommands(const QToolBar* toolbar) const;

  // Document windows made between these two calls are shown together at the end, so that a
  // workspace of thousands of graphs is built without laying out and drawing every page on
  // the way. Calls do not nest.
  void BeginDocumentBatch();
  void EndDocumentBatch();

  // Connects a command to its handler; commands without a handler stay disabled.
  void SetCommandHandler(int id, std::function<void()> handler);
  // The text the window's title starts with ("Vexaplot").
  void SetTitleText(const QString& text);
  // Asked before the window closes (Exit, the window's close button); when it answers false the
  // window stays open.
  void SetCloseGuard(std::function<bool()> guard) { m_closeGuard = std::move(guard); }
  void SetToolbarCommands(QToolBar* toolbar, const QList<int>& commands);

  // Makes a document window titled "empty" with the page "Graph-1" and activates it. The
  // document is not added to the list (AddDocument). Returns nullptr if no window can be made.
  CChildFrame* NewDocumentFrame();
  // Appends a document to the list.
  void AddDocument(CChildFrame* document);
  // Opens a CSV file as a new document that starts loading at once and whose first graph shows
  // every numeric column when the data arrive.
  CChildFrame* OpenDataFile(const QString& path);
  // Asks how to read a CSV file and what its first graph shows (CImportDialog, with the
  // settings detected), then opens it as OpenDataFile does with the answer. Returns nullptr,
  // opening nothing, when the user cancels. A file whose sample cannot be read opens at once
  // (its load tells why).
  CChildFrame* ImportDataFile(const QString& path);
  // Sets the look 205 to 219 (other ids are ignored), marks it in the menu and stores it.
  void SetApplicationLook(int id);
  // Makes a user toolbar (ids 59432 to 59441); nullptr when all ten exist.
  QToolBar* CreateUserToolbar(const QString& name);
  void DeleteUserToolbar(QToolBar* toolbar);
  // Where errors go instead of message boxes, for a run that shows no window; none (the
  // default): message boxes.
  void SetErrorSink(std::function<void(const QString&)> sink) { m_errorSink = std::move(sink); }
  // Shows a message box with the program's title and an error icon; does not wait for it.
  void ReportError(const QString& text);
  // Reports a load that failed, as ReportError does; the loading progress stays shown until
  // the user has closed the message.
  void ReportLoadFailure(const QString& text);
  // Writes placement, toolbars and docking to the settings.
  void SaveState();
  // Closes every document window at once, asking nothing; the list is empty afterwards.
  void CloseAllDocuments();
  // Writes the whole workspace file: every document of the list in order. Returns 1.
  int WriteXml(CWorkspaceOutput& file);

  // A document window has closed: drops the document from the list and from the workspace
  // tree (nothing if absent).
  void OnDocumentClosed(const CChildFrameData* document);
  // Loading progress of the load of a document, 0 to 100 (document is an identity only).
  void OnLoadProgress(const void* document, int value);

 signals:
  void DocumentsChanged();
  // OpenDataFile has opened an existing file (absolute path).
  void DataFileOpened(const QString& path);

 protected:
  void closeEvent(QCloseEvent* event) override;
  QMenu* createPopupMenu() override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // The open documents as the workspace sees them, in their order.
  std::vector<CWorkspaceDocument*> WorkspaceDocuments() const;
  // Feeds again the pages of other documents with plots that draw source's columns (runs
  // compared on one graph); report: tell the user of a page that cannot take them.
  void FeedComparedPlots(CChildFrame* source, bool report);
  void RefeedPages(const std::vector<FedPage>& pages, bool report);
  // OpenDataFile with the settings and columns of an answered import dialog (nullptr: detected).
  CChildFrame* OpenDataFile(const QString& path, const CImportDialog* answer);
  void CreateActions();
  void CreateLookActions();
  QMenu* CreateViewMenu();
  void CreateMenus();
  void CreateToolbar();
  void CreatePanes();
  void RestoreState();
  void ShowMenus(bool withDocument);
  void UpdateCommands();
  void UpdateUndoCommands();
  void UpdateTitle();
  void UpdateStartPage();
  void OnSubWindowActivated();
  // Takes note of a graph window or the main window becoming active.
  void OnWindowActivated(QWindow* focus);
  // Shows the active graph page in the measurements pane.
  void FollowActivePage();
  // Shows or hides the Detect Again notice after a detection of document's file.
  void UpdateDetectNotice(CChildFrame* document);
  void DetectAgain();
  void FillToolbarsMenu(QMenu* menu);
  void ShowCustomizeDialog();
  void ShowWindowsDialog();
  // Moves the keyboard focus to the next (or previous) of the active document window and the
  // docked panes that are shown, in this order, going round.
  void FocusNextPane(bool forward);
  QMessageBox* ShowErrorBox(const QString& text);
  QToolBar* MakeToolbar(int id, const QString& title);

  std::vector<CChildFrame*> m_documents;
  QPointer<CGraphWindow> m_graphWindow;  // the graph window last active, until this one is
  CWorkspaceHistory* m_history = nullptr;
  std::function<bool()> m_closeGuard;
  std::function<void(const QString&)> m_errorSink;
  bool m_batch = false;
  std::vector<QPointer<QMdiSubWindow>> m_batchWindows;  // made in the batch, not yet shown
  std::unique_ptr<CWorkspaceFrame> m_workspaceFrame;
  QMdiArea* m_mdiArea = nullptr;
  CDocumentTabs* m_documentTabs = nullptr;
  QToolBar* m_standardToolbar = nullptr;
  std::vector<QToolBar*> m_userToolbars;
  CProgStatusBar* m_statusBar = nullptr;
  QWidget* m_detectNotice = nullptr;
  QLabel* m_detectText = nullptr;
  QPointer<CChildFrame> m_detectDocument;
  CClassView* m_classView = nullptr;
  CPropertiesWnd* m_propertiesWnd = nullptr;
  CMeasurementsWnd* m_measurementsWnd = nullptr;
  CStartPage* m_startPage = nullptr;
  QMenu* m_recentFilesMenu = nullptr;

  std::map<int, QAction*> m_actions;
  std::set<int> m_handled;
  std::map<const QToolBar*, QList<int>> m_toolbarCommands;
  QActionGroup* m_lookGroup = nullptr;
  QList<QMenu*> m_menusNoDocument;
  QList<QMenu*> m_menusDocument;
  bool m_showingDocumentMenus = true;
  QString m_titleText;
  int m_look;
  int m_office2007Style;
  bool m_destroying = false;
};

}  // namespace vexaplot
