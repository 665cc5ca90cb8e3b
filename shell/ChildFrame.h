#pragma once

#include <QDateTime>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "AutoPlot.h"
#include "ChildFrameData.h"
#include "CsvDetect.h"
#include "CsvFollower.h"
#include "TreeDocument.h"

namespace vexaplot {

class CFileFollow;
class CGraphPage;
class CGraphWindow;
class CMainFrame;
class CWorkspaceOutput;
class CMyTabCtrl;

// A data document and its window: the data side (file, settings, columns, load worker) comes
// from CChildFrameData; this side adds the tab strip with one tab per graph page. The loader's
// notices arrive on the load thread and are passed on, queued, to the interface thread.
class CChildFrame : public QWidget,
                    public CChildFrameData,
                    public CLoadListener,
                    public CTreeDocument {
  Q_OBJECT

 public:
  // Makes the tab strip and the first graph page "Graph-1"; the title is "empty".
  explicit CChildFrame(CMainFrame* mainFrame, QWidget* parent = nullptr);
  // Stops a running load before anything else goes, then tells the main frame that the
  // document has closed.
  ~CChildFrame() override;

  CMyTabCtrl* TabStrip() const { return m_tabStrip; }
  CChildFrameData& DocumentData() override { return *this; }
  int GraphPageCount() const override { return static_cast<int>(m_pages.size()); }
  // Throws CInvalidArgument for an index outside the pages.
  CGraphPage* GraphPage(int index) const override;
  // True for a document opened from a file by the user (command line, drop): when its data
  // arrive, its first graph shows every numeric column.
  bool ShowsDataOnLoad() const { return m_showDataOnLoad; }

  void SetShowDataOnLoad(bool show) { m_showDataOnLoad = show; }
  // The columns the first graph shows, chosen by the user, instead of those the program would
  // choose.
  void SetFirstGraphColumns(ChosenColumns columns) { m_chosen = std::move(columns); }

  // Appends a graph page named "Graph-<n>", adds its tab and makes it the active one. Returns
  // the index of the page.
  int AddGraphPage() override;
  void DeleteGraphPage(int index) override;
  void MoveGraphPage(int from, int to) override;
  // Shows a graph page of this document in a window of its own, out of the tabs (at globalPos
  // when given); the page stays a page of the document. Returns the window.
  CGraphWindow* OpenPageWindow(CGraphPage* page, std::optional<QPoint> globalPos = std::nullopt);
  // Puts a page shown in its own window back into the tabs, in its place among the pages.
  void ReturnPageToTabs(CGraphPage* page);
  // The window a page of this document stands in outside the tabs, or nullptr.
  CGraphWindow* PageWindow(const CGraphPage* page) const;
  void CloseFrame() override;
  void ActivateFrame() override { BringToFront(); }
  void ActivatePage(const CGraphPage* page) override;
  int ActivePageIndex() const override;
  void UpdateFrameTitle() override;
  void ReapplyData() override;
  // Reads the file again with its settings; the graphs, axes and cursors stay. While the file
  // is followed the follow starts again from the file's start.
  bool LoadFile() override;
  // Follows the file as it grows (see CFileFollow): the complete lines appended are added to
  // the columns, the pages are redrawn at most once per frame, automatic axes fit the data and
  // the readouts follow. A file that shrinks or is replaced is read again whole; one that goes
  // away pauses the follow, the data kept, until it is back. Never asks the user anything.
  void SetFollows(bool on) override;
  // Rows held and the time they last changed while following (invalid before any update).
  const QDateTime& LastFollowUpdate() const { return m_lastFollowUpdate; }
  // The line the status bar shows about the follow ("Following ...: 1,234 rows, updated ...").
  const QString& FollowStatus() const { return m_followStatus; }
  // Where every document tells the rows it holds each time it has drawn loaded or followed
  // rows, for measurements of the running program; none while empty. Interface thread only.
  using FollowWatcher = std::function<void(std::size_t rows)>;
  static void SetFollowWatcher(FollowWatcher watcher);
  // Writes this document's element of a workspace file; returns 1.
  int WriteXml(CWorkspaceOutput& file);
  // The data-loaded command: hands the columns to every graph page and titles the window with
  // the file name; brings the window to the front when the load was started by LoadFile (a file
  // the user opened or reloaded). Errors of a page are reported to the user.
  void OnCmdDataLoaded();

  // What a detection over the file's content found when the file was last read again (a reload,
  // or a follow that read it again whole), where it differs from how the document reads it: one
  // text per setting, empty when they agree. With the settings that detection found.
  const QStringList& RedetectedChanges() const { return m_redetectedChanges; }
  const std::optional<DetectedSettings>& Redetected() const { return m_redetected; }
  // Why the graphs could not show the file as the document reads it, while detection offers
  // other settings; empty when they could.
  const QString& RedetectedFault() const { return m_redetectedFault; }
  // Forgets what the last detection found (the user has answered it).
  void ClearRedetected();
  // As ClearRedetected, as the file is about to be read again with the settings detected: until
  // it has been, the graphs' faults with the columns read the old way are not told.
  void AcceptRedetected();

  // Load notices, called on the load thread.
  void OnLoadProgress(int value) override;
  void OnLoadFailed(const std::u16string& message) override;
  void OnDataLoaded(LoadResult&& result) override;

 signals:
  // After the data-loaded command has been handled.
  void DataApplied();
  // After rows appended to a followed file have been drawn.
  void RowsAppended();
  // A detection over the file read again has been compared with the document's settings (see
  // RedetectedChanges).
  void DetectionChecked();
  // The file could not be read; the message has been shown to the user.
  void LoadFailed(const QString& message);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  // Asks the user (a box named "MemoryQuestion") whether to load the file's first part only.
  MemoryChoice ChooseForMemory(const LoadMemoryEstimate& estimate) override;

 private:
  void BringToFront();
  // The tabs in the order of the pages they show.
  void SortTabs();
  void ApplyData(bool firstShow);
  // loadEnded: called as a load ends (the load's thread may not have finished yet).
  void StartFollow(bool loadEnded = false);
  void OnFollowUpdate(CCsvFollower::Update&& update);
  // Draws what the follow added, at most once per frame.
  void ScheduleFollowDraw(bool whole);
  void DrawFollowed();
  void ShowFollowStatus();
  // Detects the settings of the file as it is now and compares them with the document's.
  void CheckDetection();

  CMainFrame* m_mainFrame;
  CMyTabCtrl* m_tabStrip;
  std::vector<CGraphPage*> m_pages;  // owned through the tab strip; deleted with the window
  bool m_showDataOnLoad = false;
  bool m_dataShown = false;
  std::optional<ChosenColumns> m_chosen;
  bool m_frontOnLoad = false;   // the running load was started by the user
  bool m_detectOnLoad = false;  // the running load reads a file that may have changed
  // The settings of the last load the user asked for: one with other settings is a change of
  // them, not a file that may have changed.
  struct UsedSettings {
    std::int32_t separator;
    ImportSettings import;
    std::u16string dataTimeFormat;
    bool operator==(const UsedSettings&) const = default;
  };
  std::optional<UsedSettings> m_loadedWith;
  std::optional<DetectedSettings> m_redetected;
  QStringList m_redetectedChanges;
  QString m_redetectedFault;
  bool m_rereadPending = false;
  std::unique_ptr<CFileFollow> m_follow;
  // The part of the file the last load read, for a follow that starts after it.
  std::optional<CCsvFollower::LoadedPart> m_loadedPart;
  bool m_followDrawPending = false;
  double m_followDrawMs = 0;  // how long draws of followed rows take, averaged over the last few
  bool m_followWhole = false;  // the pending draw shows a table read again from its start
  QDateTime m_lastFollowUpdate;
  QString m_followStatus;
  QString m_followNote;         // what the status says besides the rows: a reload, a pause
  bool m_followPaused = false;  // the note tells of a pause, which rows that come end
};

}  // namespace vexaplot
