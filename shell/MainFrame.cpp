/*
 * The program's main window: document windows live as tabs of an MDI area, every command is an
 * action built from the command table and looked up by id, and two menu sets swap depending on
 * whether a document is active. A data file is opened by checking it holds something to plot,
 * sampling and detecting its settings, asking the import dialog, then making a child frame,
 * registering it (list, tree, connections) and loading it. The document list, the undo history and
 * a separate graph window (which overrides the active MDI document) are shared by all handlers.
 * Whenever any of them changes, UpdateCommands and UpdateTitle recompute enabled states, checks
 * and the title.
 */
#include "MainFrame.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QUndoStack>
#include <QWindow>
#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <tuple>
#include <vector>

#include "Application.h"
#include "ApplicationLook.h"
#include "AutoPlot.h"
#include "ChildFrame.h"
#include "ClassView.h"
#include "CommandTable.h"
#include "CustomizeDialog.h"
#include "DocumentTabs.h"
#include "ErrorText.h"
#include "GraphPage.h"
#include "GraphWindow.h"
#include "ImportDialog.h"
#include "MeasurementsWnd.h"
#include "MyTabCtrl.h"
#include "PlotSources.h"
#include "ProgStatusBar.h"
#include "PropertiesWnd.h"
#include "Resource.h"
#include "StartPage.h"
#include "TextConv.h"
#include "WindowsDialog.h"
#include "WorkspaceHistory.h"
#include "WorkspacePath.h"
#include "WorkspaceReader.h"
#include "WorkspaceWriter.h"

namespace vexaplot {

namespace {

// The main frame as the workspace files see it.
class CMainFrameWorkspace final : public CWorkspaceFrame {
 public:
  // Holds only a reference: the frame owns this object through m_workspaceFrame, so it never
  // outlives the frame.
  explicit CMainFrameWorkspace(CMainFrame& frame) : m_frame(frame) {}

  int DocumentCount() const override { return static_cast<int>(m_frame.Documents().size()); }
  CWorkspaceDocument& DocumentAt(int index) const override {
    // at() throws std::out_of_range for an index outside 0..DocumentCount()-1; a negative index
    // turns into a huge size_t and throws too.
    return *m_frame.Documents().at(static_cast<std::size_t>(index));
  }
  CWorkspaceDocument* NewDocumentFrame() override { return m_frame.NewDocumentFrame(); }
  void AppendDocument(CWorkspaceDocument& document) override {
    // A reference dynamic_cast throws std::bad_cast for a document that is no CChildFrame; those
    // made by NewDocumentFrame always are.
    m_frame.AddDocument(&dynamic_cast<CChildFrame&>(document));
  }
  CDocumentTree& DocumentTree() override { return m_frame.DocumentTree(); }

 private:
  CMainFrame& m_frame;
};

// Every read and write of the frame's stored state opens the store through here, so all of them
// use the same organisation and application names.
QSettings OpenSettings() {
  return QSettings(QString::fromLatin1(res::kCompany), QString::fromLatin1(res::kAppTitle));
}

// Puts a key inside the settings section: section "S" and key "K" give "S/K", the same path
// SaveState reaches with beginGroup.
QString SectionKey(const char* key) {
  return QString::fromLatin1(res::kSettingsSection) + u'/' + QString::fromLatin1(key);
}

// Files a user drops on the window that open as data documents.
bool IsDataFile(const QString& path) {
  // The suffix is what follows the last dot and is compared without case: "DATA.CSV" counts,
  // "data.csv.bak" (suffix "bak") does not.
  static const QStringList kSuffixes = {QStringLiteral("csv"), QStringLiteral("txt"),
                                        QStringLiteral("dat")};
  const QFileInfo info(path);
  return info.isFile() && kSuffixes.contains(info.suffix(), Qt::CaseInsensitive);
}

QStringList DroppedDataFiles(const QMimeData* mime) {
  QStringList files;
  // A null mime object or one without URLs gives an empty list, which makes dragEnterEvent refuse
  // the drag.
  if (!mime || !mime->hasUrls()) return files;
  for (const QUrl& url : mime->urls()) {
    // Only local files count; a URL of a remote resource is skipped.
    if (url.isLocalFile() && IsDataFile(url.toLocalFile())) files << url.toLocalFile();
  }
  return files;
}

// Ids joined with commas, 0 standing for a separator: {5, 0, 7} gives "5,0,7".
QString CommandsToText(const QList<int>& commands) {
  QStringList parts;
  for (int id : commands) parts << QString::number(id);
  return parts.join(u',');
}

// The reverse of CommandsToText; parts that are not numbers and ids the command table no longer
// knows are dropped, separators (0) kept: "5,,x,0" gives {5, 0} when 5 is known.
QList<int> CommandsFromText(const QString& text) {
  QList<int> commands;
  for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
    bool ok = false;
    const int id = part.toInt(&ok);
    if (ok && (id == 0 || res::FindCommand(id))) commands << id;
  }
  return commands;
}

// The standard toolbar's layout when no stored one replaces it; each 0 becomes a separator in
// SetToolbarCommands.
const QList<int> kStandardCommands = {
    res::kIdFileNew,   res::kIdFileOpen,   res::kIdFileSave,         0,
    res::kIdEditCut,   res::kIdEditCopy,   res::kIdEditPaste,        0,
    res::kIdFilePrint, res::kIdFileFollow, res::kIdViewMeasurements, res::kIdAppAbout};

}  // namespace

CMainFrame::CMainFrame(QWidget* parent)
    : QMainWindow(parent),
      m_workspaceFrame(std::make_unique<CMainFrameWorkspace>(*this)),
      m_titleText(QString::fromLatin1(res::kAppTitle)),
      m_look(OpenSettings()
                 .value(SectionKey(res::kApplicationLookKey), res::kDefaultApplicationLook)
                 .toInt()),
      m_office2007Style(res::kIdViewAppLookOff2007Blue) {
  setObjectName(QStringLiteral("MainFrame"));
  setAcceptDrops(true);
  // Made first: the title lambda, the undo handlers and CreatePanes all use the history.
  m_history = new CWorkspaceHistory(this);
  connect(m_history, &CWorkspaceHistory::ModifiedChanged, this, [this] { UpdateTitle(); });
  setWindowIcon(ProgramIcon());

  m_mdiArea = new QMdiArea(this);
  m_mdiArea->setViewMode(QMdiArea::TabbedView);
  m_mdiArea->setDocumentMode(true);
  m_mdiArea->setTabsMovable(true);
  m_mdiArea->setTabShape(QTabWidget::Rounded);
  m_documentTabs = new CDocumentTabs(m_mdiArea);
  setCentralWidget(m_mdiArea);
  m_startPage = new CStartPage(m_mdiArea);
  connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &CMainFrame::OnSubWindowActivated);
  // Focus changes also arrive while the frame is being destroyed; m_destroying keeps
  // OnWindowActivated from touching half-destroyed members then.
  connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
    if (!m_destroying) OnWindowActivated(window);
  });

  // Actions must exist before menus, toolbars and command handlers, since all of them find actions
  // by id in m_actions and Action() gives null for an id not yet made.
  CreateActions();
  CreateMenus();
  CreateToolbar();
  m_statusBar = new CProgStatusBar(this);
  setStatusBar(m_statusBar);
  // A notice, never a question: it may come while a file is followed.
  m_detectNotice = new QWidget(m_statusBar);
  m_detectNotice->setObjectName(QStringLiteral("DetectNotice"));
  auto* noticeLayout = new QHBoxLayout(m_detectNotice);
  noticeLayout->setContentsMargins(0, 0, 0, 0);
  m_detectText = new QLabel(m_detectNotice);
  m_detectText->setObjectName(QStringLiteral("DetectNoticeText"));
  auto* detectAgain = new QPushButton(tr("Detect Again"), m_detectNotice);
  detectAgain->setObjectName(QStringLiteral("DetectAgain"));
  detectAgain->setToolTip(tr("Read the file again with the settings detected now (can be undone)"));
  auto* dismiss = new QPushButton(tr("Dismiss"), m_detectNotice);
  dismiss->setObjectName(QStringLiteral("DetectDismiss"));
  noticeLayout->addWidget(m_detectText);
  noticeLayout->addWidget(detectAgain);
  noticeLayout->addWidget(dismiss);
  // Index 0 places the notice before any other permanent widget of the status bar.
  m_statusBar->insertPermanentWidget(0, m_detectNotice);
  m_detectNotice->hide();
  connect(detectAgain, &QPushButton::clicked, this, [this] { DetectAgain(); });
  connect(dismiss, &QPushButton::clicked, this, [this] {
    // The document pointer is tested first: the document may have closed since its notice was
    // shown.
    if (CChildFrame* document = m_detectDocument) document->ClearRedetected();
    m_detectNotice->hide();
  });
  CreatePanes();

  // SetCommandHandler also marks the id handled; UpdateCommands enables only handled ids, so a
  // command without a handler stays greyed.
  SetCommandHandler(res::kIdFileClose, [this] {
    if (QMdiSubWindow* window = m_mdiArea->currentSubWindow()) window->close();
  });
  SetCommandHandler(res::kIdAppExit, [this] { close(); });
  SetCommandHandler(res::kIdFileReload, [this] {
    if (CChildFrame* document = ActiveDocument()) document->LoadFile();
  });
  Action(res::kIdFileFollow)->setCheckable(true);
  SetCommandHandler(res::kIdFileFollow, [this] {
    if (CChildFrame* document = ActiveDocument()) {
      // When triggered fires, a checkable action has already toggled, so isChecked is the state
      // the user asked for.
      document->SetFollows(Action(res::kIdFileFollow)->isChecked());
      m_history->MarkChanged();
    }
    UpdateCommands();
  });
  Action(res::kIdViewFollowEnd)->setCheckable(true);
  SetCommandHandler(res::kIdViewFollowEnd, [this] {
    if (CGraphPage* page = ActiveGraphPage()) {
      page->SetFollowsEnd(!page->FollowsEnd());  // the check may predate a zoom by hand
      m_history->MarkChanged();
    }
    UpdateCommands();
  });
  SetCommandHandler(res::kIdEditUndo, [this] { m_history->Stack().undo(); });
  SetCommandHandler(res::kIdEditRedo, [this] { m_history->Stack().redo(); });
  QUndoStack& stack = m_history->Stack();
  // The action texts carry the step's name, so they are redone whenever a step's text changes as
  // well as when undo or redo become possible or not.
  for (const auto changed : {&QUndoStack::undoTextChanged, &QUndoStack::redoTextChanged}) {
    connect(&stack, changed, this, [this] { UpdateCommands(); });
  }
  connect(&stack, &QUndoStack::canUndoChanged, this, [this] { UpdateCommands(); });
  connect(&stack, &QUndoStack::canRedoChanged, this, [this] { UpdateCommands(); });
  SetCommandHandler(res::kIdViewCustomize, [this] { ShowCustomizeDialog(); });
  SetCommandHandler(res::kIdWindowManager, [this] { ShowWindowsDialog(); });
  SetCommandHandler(res::kIdViewMeasurements,
                    [this] { m_measurementsWnd->setVisible(!m_measurementsWnd->isVisible()); });
  // Tab stays inside a document window; F6 and Shift+F6 reach the panes from the keyboard.
  const std::array<std::pair<QKeySequence, bool>, 2> paneKeys{
      {{QKeySequence(Qt::Key_F6), true}, {QKeySequence(Qt::SHIFT | Qt::Key_F6), false}}};
  // Shortcuts on actions added to the frame work anywhere in it, also while a document widget has
  // the focus.
  for (const auto& [keys, forward] : paneKeys) {
    auto* action = new QAction(this);
    action->setShortcut(keys);
    connect(action, &QAction::triggered, this,
            [this, forward = forward] { FocusNextPane(forward); });
    addAction(action);
  }

  // A stored look id missing from the look table (or not stored) falls back to the default look.
  if (!FindApplicationLook(m_look)) m_look = res::kDefaultApplicationLook;
  SetApplicationLook(m_look);
  resize(1100, 720);
  // After toolbars and panes exist: QMainWindow::restoreState matches saved toolbars and docks to
  // them by object name.
  RestoreState();
  // Starts with the menus for no document; ShowMenus fills an empty menu bar even if its flag
  // already matches.
  ShowMenus(false);
  UpdateCommands();
  UpdateTitle();
}

CMainFrame::~CMainFrame() {
  // The document windows go first, while this frame is whole; the list ends with the frame.
  m_destroying = true;
  // Deleting a sub-window deletes its document; with m_destroying set, OnDocumentClosed, the focus
  // handler and FollowActivePage's timer do nothing meanwhile.
  for (QMdiSubWindow* window : m_mdiArea->subWindowList()) delete window;
  // The history goes after this frame's members and tells of its last changes then.
  m_history->disconnect(this);
  m_history->Stack().disconnect(this);
}

// Null for an id without an action; callers that dereference the result directly rely on the id
// being in the command or look tables.
QAction* CMainFrame::Action(int id) const {
  auto it = m_actions.find(id);
  return it == m_actions.end() ? nullptr : it->second;
}

// A separate graph window that shows a page of a document takes precedence; otherwise the MDI
// area's current sub-window, if its widget is a CChildFrame (qobject_cast gives null for any other
// widget).
CChildFrame* CMainFrame::ActiveDocument() const {
  if (m_graphWindow && m_graphWindow->Page() && m_graphWindow->Document()) {
    return m_graphWindow->Document();
  }
  QMdiSubWindow* window = m_mdiArea->currentSubWindow();
  return window ? qobject_cast<CChildFrame*>(window->widget()) : nullptr;
}

// An empty list for a toolbar that SetToolbarCommands never filled.
QList<int> CMainFrame::ToolbarCommands(const QToolBar* toolbar) const {
  auto it = m_toolbarCommands.find(toolbar);
  return it == m_toolbarCommands.end() ? QList<int>() : it->second;
}

// An id without an action drops the handler and stays unhandled. Each call adds one more
// connection, so calling twice for an id runs both handlers; the frame as context ends the
// connection with the frame.
void CMainFrame::SetCommandHandler(int id, std::function<void()> handler) {
  QAction* action = Action(id);
  if (!action) return;
  m_handled.insert(id);
  connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
  UpdateCommands();
}

void CMainFrame::SetTitleText(const QString& text) {
  m_titleText = text;
  UpdateTitle();
}

// Same order as ActiveDocument: the graph window's page first, else the current tab of the active
// document if that tab is a graph page.
CGraphPage* CMainFrame::ActiveGraphPage() const {
  if (m_graphWindow && m_graphWindow->Page()) return m_graphWindow->Page();
  CChildFrame* document = ActiveDocument();
  return document ? qobject_cast<CGraphPage*>(document->TabStrip()->currentWidget()) : nullptr;
}

void CMainFrame::FollowActivePage() {
  // Later, at the next event loop turn: pages and windows change also while one is destroyed.
  QTimer::singleShot(0, this, [this] {
    if (m_measurementsWnd && !m_destroying) m_measurementsWnd->SetPage(ActiveGraphPage());
  });
}

CChildFrame* CMainFrame::NewDocumentFrame() {
  auto* document = new CChildFrame(this);
  QMdiSubWindow* window = m_mdiArea->addSubWindow(document);
  // addSubWindow may give null; the document is then deleted so that it is not left without a
  // window.
  if (!window) {
    delete document;
    return nullptr;
  }
  // Closing the tab deletes the sub-window and with it the document widget it holds.
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowIcon(ProgramIcon());
  connect(document, &QWidget::windowTitleChanged, this, [this] { UpdateTitle(); });
  connect(document->TabStrip(), &QTabWidget::currentChanged, this, [this] { FollowActivePage(); });
  connect(document, &CChildFrame::DataApplied, this, [this] { m_measurementsWnd->Refresh(); });
  connect(document, &CChildFrame::RowsAppended, this, [this] { m_measurementsWnd->Refresh(); });
  if (m_batch) {
    // Hidden and without updates, a page added to the window neither lays out the tab bar
    // nor walks the other pages, and no page draws until the window is shown.
    document->setUpdatesEnabled(false);
    // Kept as a guarded pointer so EndDocumentBatch can skip windows closed before the batch ends.
    m_batchWindows.emplace_back(window);
    return document;
  }
  window->showMaximized();
  m_mdiArea->setActiveSubWindow(window);
  UpdateStartPage();
  return document;
}

void CMainFrame::BeginDocumentBatch() { m_batch = true; }

// Shows the windows that survived the batch in the order they were made; activating the last one
// emits subWindowActivated, so OnSubWindowActivated updates the start page, menus and commands
// then.
void CMainFrame::EndDocumentBatch() {
  m_batch = false;
  QMdiSubWindow* last = nullptr;
  for (const QPointer<QMdiSubWindow>& window : m_batchWindows) {
    if (!window) continue;  // closed during the batch
    window->widget()->setUpdatesEnabled(true);
    window->showMaximized();
    last = window;
  }
  m_batchWindows.clear();
  if (last) m_mdiArea->setActiveSubWindow(last);
}

CDocumentTree& CMainFrame::DocumentTree() { return *m_classView; }

void CMainFrame::UpdateDetectNotice(CChildFrame* document) {
  // No changes: the notice is hidden only when it speaks for this document; a notice for another
  // document stays.
  if (document->RedetectedChanges().isEmpty()) {
    if (m_detectDocument == document) m_detectNotice->hide();
    return;
  }
  // The notice serves one document at a time; the newest document with changes takes it over.
  m_detectDocument = document;
  QString text = tr("%1 reads otherwise now: %2.")
                     .arg(QString::fromStdU16String(FileNamePart(document->File())),
                          document->RedetectedChanges().join(QStringLiteral(", ")));
  if (!document->RedetectedFault().isEmpty()) {
    text += tr(" Read as before, its graphs cannot show it: %1.").arg(document->RedetectedFault());
  }
  m_detectText->setText(text);
  m_detectNotice->show();
}

void CMainFrame::DetectAgain() {
  CChildFrame* document = m_detectDocument;
  m_detectNotice->hide();
  if (document == nullptr || !document->Redetected()) return;
  // Copied before AcceptRedetected runs, since the settings are read through the document and are
  // used after that call.
  const DetectedSettings detected = *document->Redetected();
  document->AcceptRedetected();
  // Detection that found no date-time format keeps the document's own format, so its date columns
  // still read.
  const ReadSettings settings{
      detected.separator, detected.import,
      detected.dataTimeFormat.empty() ? document->DataTimeFormat() : detected.dataTimeFormat};
  m_classView->ApplyReadSettings(*document, settings, detected.textColumns, tr("Detect Again"));
}

void CMainFrame::AddDocument(CChildFrame* document) {
  m_documents.push_back(document);
  // Plots the program makes for a loaded file show in the tree, its columns in the properties.
  connect(document, &CChildFrame::DataApplied, m_classView, [this, document] {
    m_classView->SyncDocumentNode(*document);
    m_propertiesWnd->OnDocumentLoaded(document);
    FeedComparedPlots(document, true);
  });
  connect(document, &CChildFrame::RowsAppended, this,
          [this, document] { FeedComparedPlots(document, false); });
  connect(document, &CChildFrame::DetectionChecked, this,
          [this, document] { UpdateDetectNotice(document); });
  // The notice's document pointer is null once its document has gone; the notice of a document
  // that still lives stays.
  connect(document, &QObject::destroyed, this, [this] {
    if (!m_detectDocument) m_detectNotice->hide();
  });
  UpdateCommands();
  m_history->MarkChanged();
  emit DocumentsChanged();
}

namespace {

// Why a file that exists holds nothing to plot: it is empty, or its first kilobyte holds a NUL
// byte that is not part of UTF-16 text (a binary file). Empty for any other file, also for one
// that cannot be read (its load says why).
QString NothingToPlot(const QString& path) {
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return {};
  // At most 4096 bytes are read; only the first 1024 are searched for NUL.
  const QByteArray head = file.read(4096);
  const QString name = QFileInfo(path).fileName();
  // An empty read that is no error means an empty file; a read error gives an empty reason and the
  // load reports it.
  if (head.isEmpty() && file.error() == QFileDevice::NoError) {
    return QObject::tr("The file %1 is empty: there is nothing to plot.").arg(name);
  }
  if (!head.left(1024).contains('\0')) return {};
  // UTF-16 text of ASCII characters holds NUL bytes in every other byte, so a NUL is no proof of
  // binary data when the head reads as UTF-16.
  if (IsUtf16(Utf16FormOf(std::string_view(head.constData(), std::size_t(head.size()))))) {
    return {};
  }
  return QObject::tr(
             "The file %1 is not a text file (it holds binary data): there is nothing "
             "to plot.")
      .arg(name);
}

}  // namespace

namespace {

// The import dialog on the settings a document's file is read with now, for reading it again
// (its graphs stay, so no first graph is asked for). Nothing when the user cancels or the file
// cannot be read (the user is told).
std::optional<ReadSettings> AskReadSettings(CChildFrameData& data, CMainFrame& frame) {
  const QString path = QString::fromStdU16String(data.File());
  std::optional<CsvSample> sample;
  // A path that is no regular file leaves the sample empty and the user is told below.
  if (QFileInfo(path).isFile()) sample = ReadCsvSample(path.toUtf8().toStdString());
  if (!sample) {
    frame.ReportError(QObject::tr("The file %1 cannot be read.").arg(path));
    return std::nullopt;
  }
  // The document's present settings are handed over as if detected, so the dialog opens on how the
  // file reads now, with the document's date columns.
  DetectedSettings current;
  current.separator = data.Separator();
  current.import = data.Import();
  current.dataTimeFormat = data.DataTimeFormat();
  for (std::size_t c = 0; c < data.FileColumnCount(); ++c) {
    if (data.IsDateColumn(c)) current.dateColumns.push_back(c);
  }
  CImportDialog dialog(QFileInfo(path).fileName(), std::move(*sample), current, &frame);
  // A document read again keeps its graphs, so the first graph's X and Y choices are hidden.
  dialog.SetFirstGraphShown(false);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  ReadSettings chosen{dialog.Separator(), dialog.Import(), dialog.DataTimeFormat()};
  // An empty format in the dialog reads no dates; the document's format stays for its dates.
  if (chosen.dataTimeFormat.empty()) chosen.dataTimeFormat = data.DataTimeFormat();
  return chosen;
}

}  // namespace

// Without a dialog the document detects its settings itself.
CChildFrame* CMainFrame::OpenDataFile(const QString& path) { return OpenDataFile(path, nullptr); }

CChildFrame* CMainFrame::ImportDataFile(const QString& path) {
  const QString fullPath = QFileInfo(path).absoluteFilePath();
  // Empty or binary files are refused before any dialog is shown.
  if (const QString reason = NothingToPlot(fullPath); !reason.isEmpty()) {
    ReportError(reason);
    return nullptr;
  }
  std::optional<CsvSample> sample;
  if (QFileInfo(fullPath).isFile()) sample = ReadCsvSample(fullPath.toUtf8().toStdString());
  // A file that cannot be sampled still opens as a document so that its load reports why it cannot
  // be read.
  if (!sample) return OpenDataFile(path);
  const DetectedSettings detected = DetectCsvSettings(*sample);
  CImportDialog dialog(QFileInfo(path).fileName(), std::move(*sample), detected, this);
  // Cancel makes no document: nullptr, nothing added.
  if (dialog.exec() != QDialog::Accepted) return nullptr;
  return OpenDataFile(path, &dialog);
}

CChildFrame* CMainFrame::OpenDataFile(const QString& path, const CImportDialog* answer) {
  // Only the path without a dialog checks here; ImportDataFile has already checked before it
  // asked.
  if (!answer) {
    if (const QString reason = NothingToPlot(QFileInfo(path).absoluteFilePath());
        !reason.isEmpty()) {
      ReportError(reason);
      return nullptr;
    }
  }
  CChildFrame* document = NewDocumentFrame();
  if (!document) return nullptr;
  // The absolute path is stored, so a file opened through a relative path stays the same file
  // whatever the working directory.
  document->SetFile(QFileInfo(path).absoluteFilePath().toStdU16String());
  if (answer) {
    answer->ApplyTo(*document);  // the dialog lets no setting through that a document refuses
    // The first graph's columns are taken from the dialog now; the dialog is destroyed once
    // ImportDataFile returns.
    document->SetFirstGraphColumns({answer->XColumn(), answer->YColumns()});
  } else {
    document->DetectSettings();  // a file that cannot be read keeps the defaults; its load says why
  }
  document->SetShowDataOnLoad(true);
  // Registered before the load starts, so the DataApplied and RowsAppended connections made in
  // AddDocument are in place when the load reports.
  AddDocument(document);
  m_classView->AddDocumentNode(*document);
  document->setWindowTitle(QFileInfo(path).fileName());
  document->LoadFile();
  // Only existing files are announced, e.g. to the recent files list; a missing file still gets
  // its document.
  if (QFileInfo(path).isFile()) emit DataFileOpened(QFileInfo(path).absoluteFilePath());
  return document;
}

std::vector<CWorkspaceDocument*> CMainFrame::WorkspaceDocuments() const {
  // Copies the document pointers, converted to the workspace base type; the list keeps the opening
  // order.
  return std::vector<CWorkspaceDocument*>(m_documents.begin(), m_documents.end());
}

void CMainFrame::FeedComparedPlots(CChildFrame* source, bool report) {
  // A file opened again feeds the plots that lost it when it closed.
  const std::vector<CWorkspaceDocument*> documents = WorkspaceDocuments();
  // Sources are bound over all documents first, then only pages fed by source are drawn again.
  BindPlotSources(documents);
  RefeedPages(PagesFedBy(documents, source), report);
}

void CMainFrame::RefeedPages(const std::vector<FedPage>& pages, bool report) {
  for (const FedPage& fed : pages) {
    try {
      // One page's failure is caught on its own, so the remaining pages are still drawn.
      fed.page->ApplyColumns(fed.document->SharedColumns());
      fed.page->UpdateAllCursorReadouts();
    } catch (const std::exception& error) {
      // Rows that come while a file is followed are drawn again with the next ones.
      if (report) ReportError(ErrorText(error, QStringLiteral("show the compared data")));
    }
  }
}

void CMainFrame::OnDocumentClosed(const CChildFrameData* document) {
  if (m_destroying) return;
  auto it = std::find_if(m_documents.begin(), m_documents.end(), [document](CChildFrame* entry) {
    // Compared by address through the data base class, the type the caller passes.
    return static_cast<const CChildFrameData*>(entry) == document;
  });
  // A document not in the list (already removed) changes nothing.
  if (it == m_documents.end()) return;
  m_classView->RemoveDocumentNode(*it);
  m_documents.erase(it);
  // Plots of other documents that drew this one's columns are left empty.
  RefeedPages(ReleasePlotSource(WorkspaceDocuments(), document), true);
  m_propertiesWnd->OnDocumentClosed();
  // What was done in the document cannot be undone without it, nor what came after.
  m_history->Forget();
  UpdateCommands();
  // The closing window is still on its way out: look at the menus once it has gone.
  QTimer::singleShot(0, this, [this] { OnSubWindowActivated(); });
  emit DocumentsChanged();
}

// Each turn removes the front document until none is left.
void CMainFrame::CloseAllDocuments() {
  while (!m_documents.empty()) {
    CChildFrame* document = m_documents.front();
    // The sub-window would only be deleted later; deleting it now takes the document along,
    // which drops it from the list.
    QWidget* window = document->parentWidget();
    // Deleting the sub-window deletes the document with it; a document without a parent window is
    // deleted itself.
    delete (window ? window : static_cast<QWidget*>(document));
    // If the deletion did not take the document off the list, it is taken off here so the loop
    // ends.
    if (!m_documents.empty() && m_documents.front() == document)
      m_documents.erase(m_documents.begin());
  }
}

int CMainFrame::WriteXml(CWorkspaceOutput& file) {
  return vexaplot::WriteXml(*m_workspaceFrame, file);
}

void CMainFrame::OnLoadProgress(const void* document, int value) {
  m_statusBar->ShowLoadProgress(document, value);
}

// An error sink, when one is set, takes every report instead of a message box.
void CMainFrame::ReportError(const QString& text) {
  if (m_errorSink) {
    m_errorSink(text);
    return;
  }
  ShowErrorBox(text);
}

void CMainFrame::ReportLoadFailure(const QString& text) {
  if (m_errorSink) {
    m_errorSink(text);
    return;
  }
  // The box is shown without waiting; this call returns at once.
  QMessageBox* box = ShowErrorBox(text);
  // The box counts as a load of its own until it is closed, so that the bar stays where the
  // failed load left it.
  CProgStatusBar* bar = m_statusBar;
  // At least 1, so the box counts as a running load even when the failed load left the bar at 0.
  bar->ShowLoadProgress(box, std::max(1, bar->ProgressBar()->value()));
  // A value of 0 ends the box's load; it runs on finished and again on destroyed, and a second 0
  // changes nothing.
  const auto release = [bar, box] { bar->ShowLoadProgress(box, 0); };
  connect(box, &QDialog::finished, bar, release);
  connect(box, &QObject::destroyed, bar, release);
}

QMessageBox* CMainFrame::ShowErrorBox(const QString& text) {
  // Application-modal but shown with show(), so the caller is not blocked; WA_DeleteOnClose
  // deletes the box when it closes.
  auto* box = new QMessageBox(QMessageBox::Critical, QString::fromLatin1(res::kAppTitle), text,
                              QMessageBox::Ok, this);
  box->setObjectName(QStringLiteral("ErrorBox"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::ApplicationModal);
  box->show();
  return box;
}

void CMainFrame::SetApplicationLook(int id) {
  // An id not in the look table changes nothing, not even the stored setting.
  const vexaplot::ApplicationLook* look = FindApplicationLook(id, m_office2007Style);
  if (!look) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  m_look = id;
  // Ids in the Office 2007 range are remembered, so lookups of other looks can still use the last
  // Office 2007 colour.
  if (id >= res::kIdViewAppLookOff2007Blue && id <= res::kIdViewAppLookOff2007Aqua) {
    m_office2007Style = id;
  }
  ApplyApplicationLook(*look);
  m_mdiArea->setBackground(look->workspace);
  // Checks only the action of this look; ExclusiveOptional allows none to be checked.
  for (QAction* action : m_lookGroup->actions()) action->setChecked(action->data().toInt() == id);
  update();
  QApplication::restoreOverrideCursor();
  // Stored so the constructor starts with this look next time.
  OpenSettings().setValue(SectionKey(res::kApplicationLookKey), id);
}

// Commands --------------------------------------------------------------------------------

void CMainFrame::CreateActions() {
  for (const res::CommandInfo& command : res::Commands()) {
    const QString full = QString::fromLatin1(command.menuText);
    // A menu text such as "Open\tCtrl+O" gives the text "Open" and the shortcut "Ctrl+O"; a text
    // without a tab has no shortcut.
    const qsizetype tab = full.indexOf(u'\t');
    auto* action = new QAction(tab < 0 ? full : full.left(tab), this);
    action->setData(command.id);
    action->setObjectName(QStringLiteral("Command%1").arg(command.id));
    if (tab >= 0) action->setShortcut(QKeySequence(full.mid(tab + 1)));
    const QString prompt = QString::fromLatin1(command.prompt);
    // The prompt's first line is the status tip, its second the tool tip; a prompt without a line
    // break gives an empty tool tip.
    action->setStatusTip(prompt.section(u'\n', 0, 0));
    action->setToolTip(prompt.section(u'\n', 1, 1));
    // An empty icon path gives no icon.
    if (*command.icon) action->setIcon(QIcon(QString::fromLatin1(command.icon)));
    // Disabled until a handler is set and UpdateCommands enables it.
    action->setEnabled(false);
    m_actions[command.id] = action;
  }
  Action(res::kIdFileClose)
      ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::CTRL | Qt::Key_F4)});
  Action(res::kIdViewCustomize)->setIcon(QIcon(QStringLiteral(":/icons/customize.svg")));
  Action(res::kIdEditRedo)
      ->setShortcuts(
          {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  // The keys undo and redo also while the menus without a document are shown.
  addAction(Action(res::kIdEditUndo));
  addAction(Action(res::kIdEditRedo));
  CreateLookActions();
}

void CMainFrame::CreateLookActions() {
  m_lookGroup = new QActionGroup(this);
  // ExclusiveOptional: checking one look unchecks the others, yet none need be checked.
  m_lookGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  for (const res::LookInfo& look : res::Looks()) {
    auto* action = new QAction(
        look.menuText ? QString::fromLatin1(look.menuText) : QStringLiteral("Look %1").arg(look.id),
        this);
    action->setData(look.id);
    action->setObjectName(QStringLiteral("Command%1").arg(look.id));
    action->setCheckable(true);
    // Looks without menu text are hidden but still get an action, so their ids are known to Action
    // and can be set.
    action->setVisible(look.menuText != nullptr);
    m_lookGroup->addAction(action);
    m_actions[look.id] = action;
    const int id = look.id;
    connect(action, &QAction::triggered, this, [this, id] { SetApplicationLook(id); });
  }
}

void CMainFrame::UpdateCommands() {
  const bool active = ActiveDocument() != nullptr;
  for (const res::CommandInfo& command : res::Commands()) {
    // Every command starts as enabled only if it has a handler; the rules below only narrow that.
    bool enabled = m_handled.count(command.id) > 0;
    if (command.id == res::kIdFileSave || command.id == res::kIdFileSaveAs) {
      enabled = enabled && !m_documents.empty();
    }
    if (command.id == res::kIdFilePrint || command.id == res::kIdFilePrintPreview ||
        command.id == res::kIdFileExport || command.id == res::kIdFileExportData ||
        command.id == res::kIdEditCopy || command.id == res::kIdFileClose ||
        command.id == res::kIdFileReload || command.id == res::kIdFileFollow) {
      // These need an active document, from the MDI area or a graph window.
      enabled = enabled && active;
    }
    if (command.id == res::kIdViewFollowEnd) enabled = enabled && ActiveGraphPage() != nullptr;
    Action(command.id)->setEnabled(enabled);
  }
  // active guards the second ActiveDocument call, which gives the same document.
  Action(res::kIdFileFollow)->setChecked(active && ActiveDocument()->Follows());
  const CGraphPage* page = ActiveGraphPage();
  Action(res::kIdViewFollowEnd)->setChecked(page != nullptr && page->FollowsEnd());
  UpdateUndoCommands();
}

// Undo and Redo name the step they take back or make again ("Undo Change Line Color").
void CMainFrame::UpdateUndoCommands() {
  const QUndoStack& stack = m_history->Stack();
  const std::array<std::tuple<int, bool, QString>, 2> commands{
      {{res::kIdEditUndo, stack.canUndo(), stack.undoText()},
       {res::kIdEditRedo, stack.canRedo(), stack.redoText()}}};
  // Same rule as UpdateCommands (handled), narrowed to whether the stack can take the step.
  for (const auto& [id, can, step] : commands) {
    QAction* action = Action(id);
    // The table's text without its shortcut part, e.g. "Undo"; the step's name is appended when
    // the stack has one.
    const QString text = QString::fromLatin1(res::FindCommand(id)->menuText).section(u'\t', 0, 0);
    action->setText(step.isEmpty() ? text : text + u' ' + step);
    action->setEnabled(m_handled.count(id) > 0 && can);
  }
}

void CMainFrame::FocusNextPane(bool forward) {
  std::vector<QWidget*> areas;
  if (QMdiSubWindow* window = m_mdiArea->currentSubWindow()) areas.push_back(window);
  for (QDockWidget* pane :
       std::initializer_list<QDockWidget*>{m_classView, m_propertiesWnd, m_measurementsWnd}) {
    // Hidden and floating panes are left out of the cycle.
    if (pane != nullptr && pane->isVisible() && !pane->isFloating()) areas.push_back(pane);
  }
  if (areas.empty()) return;
  const QWidget* focus = QApplication::focusWidget();
  const int count = static_cast<int>(areas.size());
  int at = -1;
  for (int i = 0; i < count; ++i) {
    // The last area holding the focus wins.
    if (focus != nullptr && (areas[i] == focus || areas[i]->isAncestorOf(focus))) at = i;
  }
  // With 3 areas: from 2 forward gives (2+1)%3 = 0, from 0 backward gives (0+2)%3 = 2; when no
  // area has the focus the first is taken.
  const int next = at < 0 ? 0 : (at + (forward ? 1 : count - 1)) % count;
  QWidget* target = areas[static_cast<std::size_t>(next)];
  if (auto* window = qobject_cast<QMdiSubWindow*>(target)) {
    // The document's widget that had the focus last, or else its first one that takes it.
    QWidget* content = window->widget();
    target = content->focusWidget();
    // Walks the focus chain once round, stopping at the document widget itself, for the first
    // visible, enabled widget inside it that takes Tab focus.
    for (QWidget* w = content->nextInFocusChain(); target == nullptr && w != content;
         w = w->nextInFocusChain()) {
      if (content->isAncestorOf(w) && w->isVisible() && w->isEnabled() &&
          (w->focusPolicy() & Qt::TabFocus)) {
        target = w;
      }
    }
    if (target == nullptr) target = content;
  }
  target->setFocus(Qt::ShortcutFocusReason);
}

// Menus ------------------------------------------------------------------------------------

QMenu* CMainFrame::CreateViewMenu() {
  auto* view = new QMenu(tr("&View"), this);
  QMenu* toolbars = view->addMenu(tr("&Toolbars and Docking Windows"));
  // Refilled on every show, since user toolbars come and go.
  connect(toolbars, &QMenu::aboutToShow, this, [this, toolbars] { FillToolbarsMenu(toolbars); });
  FillToolbarsMenu(toolbars);

  auto* statusBarAction = new QAction(tr("&Status Bar"), this);
  statusBarAction->setObjectName(QStringLiteral("Command%1").arg(res::kIdViewStatusBar));
  statusBarAction->setCheckable(true);
  statusBarAction->setChecked(true);
  statusBarAction->setStatusTip(tr("Show or hide the status bar"));
  connect(statusBarAction, &QAction::toggled, this,
          [this](bool on) { statusBar()->setVisible(on); });
  // Kept in m_actions so RestoreState can set its check from the stored state.
  m_actions[res::kIdViewStatusBar] = statusBarAction;
  view->addAction(statusBarAction);
  view->addAction(Action(res::kIdViewMeasurements));
  view->addSeparator();
  view->addAction(Action(res::kIdViewFollowEnd));
  // A zoom by hand leaves following the end: the check tells how the graph is now.
  connect(view, &QMenu::aboutToShow, this, [this] { UpdateCommands(); });

  QMenu* looks = view->addMenu(tr("&Application Look"));
  looks->setObjectName(QStringLiteral("ApplicationLookMenu"));
  QMenu* office2007 = nullptr;
  for (const res::LookInfo& look : res::Looks()) {
    if (!look.menuText) continue;
    // Office 2007 looks go into a submenu made on the first one found.
    if (look.id >= res::kIdViewAppLookOff2007Blue && look.id <= res::kIdViewAppLookOff2007Aqua) {
      if (!office2007) office2007 = looks->addMenu(tr("Office 200&7"));
      office2007->addAction(Action(look.id));
    } else {
      looks->addAction(Action(look.id));
    }
  }
  return view;
}

void CMainFrame::FillToolbarsMenu(QMenu* menu) {
  // Cleared first, since the menu is rebuilt on every show.
  menu->clear();
  if (m_standardToolbar) menu->addAction(m_standardToolbar->toggleViewAction());
  for (QToolBar* toolbar : m_userToolbars) menu->addAction(toolbar->toggleViewAction());
  menu->addSeparator();
  if (m_classView) menu->addAction(m_classView->toggleViewAction());
  if (m_propertiesWnd) menu->addAction(m_propertiesWnd->toggleViewAction());
  if (m_measurementsWnd) menu->addAction(m_measurementsWnd->toggleViewAction());
  menu->addSeparator();
  menu->addAction(Action(res::kIdViewCustomize));
}

void CMainFrame::CreateMenus() {
  // An id of 0 adds a separator, any other the action of that id.
  auto add = [this](QMenu* menu, std::initializer_list<int> ids) {
    for (int id : ids) {
      if (id == 0) {
        menu->addSeparator();
      } else {
        menu->addAction(Action(id));
      }
    }
  };
  QMenu* view = CreateViewMenu();
  auto* help = new QMenu(tr("&Help"), this);
  add(help, {res::kIdAppAbout});

  // One recent files menu, inserted into both File menus.
  m_recentFilesMenu = new QMenu(tr("Recent &Files"), this);
  m_recentFilesMenu->setObjectName(QStringLiteral("RecentFilesMenu"));
  auto* fileNoDocument = new QMenu(tr("&File"), this);
  add(fileNoDocument, {res::kIdFileNew, res::kIdFileOpen, res::kIdFileClose, 0,
                       res::kIdFilePrintSetup, 0, res::kIdAppExit});
  // Inserted before Exit, and a separator between them.
  fileNoDocument->insertMenu(Action(res::kIdAppExit), m_recentFilesMenu);
  fileNoDocument->insertSeparator(Action(res::kIdAppExit));
  m_menusNoDocument = {fileNoDocument, view, help};

  auto* file = new QMenu(tr("&File"), this);
  add(file,
      {res::kIdFileNew, res::kIdFileOpen, res::kIdFileClose, res::kIdFileSave, res::kIdFileSaveAs,
       res::kIdFileExport, res::kIdFileExportData, 0, res::kIdFileReload, res::kIdFileFollow, 0,
       res::kIdFilePrint, res::kIdFilePrintPreview, res::kIdFilePrintSetup, 0, res::kIdAppExit});
  file->insertMenu(Action(res::kIdAppExit), m_recentFilesMenu);
  file->insertSeparator(Action(res::kIdAppExit));
  auto* edit = new QMenu(tr("&Edit"), this);
  add(edit, {res::kIdEditUndo, res::kIdEditRedo, 0, res::kIdEditCut, res::kIdEditCopy,
             res::kIdEditPaste});
  auto* window = new QMenu(tr("&Window"), this);
  window->setObjectName(QStringLiteral("WindowMenu"));
  // Rebuilt on every show: at most 9 document windows are listed, numbered &1 to &9, the current
  // one checked.
  connect(window, &QMenu::aboutToShow, this, [this, window, add] {
    window->clear();
    add(window, {res::kIdWindowNew, 0, res::kIdWindowManager});
    const QList<QMdiSubWindow*> windows = m_mdiArea->subWindowList();
    if (!windows.isEmpty()) window->addSeparator();
    for (qsizetype i = 0; i < windows.size() && i < 9; ++i) {
      QMdiSubWindow* sub = windows[i];
      QAction* entry =
          window->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(sub->windowTitle()));
      entry->setCheckable(true);
      entry->setChecked(sub == m_mdiArea->currentSubWindow());
      connect(entry, &QAction::triggered, this,
              [this, sub] { m_mdiArea->setActiveSubWindow(sub); });
    }
  });
  // Filled once here as well, so the menu has its commands before it is first shown.
  add(window, {res::kIdWindowNew, 0, res::kIdWindowManager});
  m_menusDocument = {file, edit, view, window, help};

  menuBar()->setObjectName(QStringLiteral("MenuBar%1").arg(res::kIdMenuBar));
}

void CMainFrame::ShowMenus(bool withDocument) {
  // A menu bar that has been cleared (no actions) is filled again even when its flag matches.
  if (withDocument == m_showingDocumentMenus && !menuBar()->actions().isEmpty()) return;
  m_showingDocumentMenus = withDocument;
  menuBar()->clear();
  for (QMenu* menu : withDocument ? m_menusDocument : m_menusNoDocument) menuBar()->addMenu(menu);
}

QMenu* CMainFrame::createPopupMenu() {
  // Qt's menu of toolbars and panes, or an empty menu when it has none, always ends with
  // Customize.
  QMenu* menu = QMainWindow::createPopupMenu();
  if (!menu) menu = new QMenu(this);
  menu->addSeparator();
  menu->addAction(Action(res::kIdViewCustomize));
  return menu;
}

// Toolbars and panes -----------------------------------------------------------------------

QToolBar* CMainFrame::MakeToolbar(int id, const QString& title) {
  auto* toolbar = new QToolBar(title, this);
  toolbar->setObjectName(QStringLiteral("Toolbar%1").arg(id));
  toolbar->setIconSize(QSize(16, 16));
  // The id is kept as a property: SaveState stores it and CreateUserToolbar looks for unused ones
  // by it.
  toolbar->setProperty("commandId", id);
  addToolBar(Qt::TopToolBarArea, toolbar);
  return toolbar;
}

void CMainFrame::CreateToolbar() {
  m_standardToolbar =
      MakeToolbar(res::kIdToolbarStandard, QString::fromLatin1(res::kToolbarStandard));
  SetToolbarCommands(m_standardToolbar, kStandardCommands);
}

void CMainFrame::SetToolbarCommands(QToolBar* toolbar, const QList<int>& commands) {
  // A toolbar is rebuilt as a whole; ids without an action are skipped and left out of the kept
  // list.
  toolbar->clear();
  QList<int> kept;
  for (int id : commands) {
    if (id == 0) {
      toolbar->addSeparator();
    } else if (QAction* action = Action(id)) {
      toolbar->addAction(action);
    } else {
      continue;
    }
    kept << id;
  }
  // Every toolbar ends with the button that opens the customisation dialog.
  toolbar->addSeparator();
  toolbar->addAction(Action(res::kIdViewCustomize));
  // The kept list excludes the Customize button added at the end, so stored layouts never grow by
  // one each save.
  m_toolbarCommands[toolbar] = kept;
}

QToolBar* CMainFrame::CreateUserToolbar(const QString& name) {
  // Takes the lowest id in the user range not yet used; nullptr when all are taken.
  for (int id = res::kIdFirstUserToolbar; id <= res::kIdLastUserToolbar; ++id) {
    const bool used = std::any_of(m_userToolbars.begin(), m_userToolbars.end(), [id](QToolBar* t) {
      return t->property("commandId").toInt() == id;
    });
    if (used) continue;
    QToolBar* toolbar = MakeToolbar(id, name);
    SetToolbarCommands(toolbar, {});
    m_userToolbars.push_back(toolbar);
    return toolbar;
  }
  return nullptr;
}

void CMainFrame::DeleteUserToolbar(QToolBar* toolbar) {
  auto it = std::find(m_userToolbars.begin(), m_userToolbars.end(), toolbar);
  if (it == m_userToolbars.end()) return;
  m_userToolbars.erase(it);
  m_toolbarCommands.erase(toolbar);
  removeToolBar(toolbar);
  // Deleted later, since the request may come from a signal of the toolbar or one of its actions.
  toolbar->deleteLater();
}

void CMainFrame::CreatePanes() {
  m_classView = new CClassView(this);
  m_classView->SetElementReader(ReadWorkspaceElement);
  m_classView->SetErrorReporter([this](const QString& text) { ReportError(text); });
  // The tree asks for read settings through the import dialog, with this frame as its parent.
  m_classView->SetImportSettingsAsker(
      [this](CTreeDocument& document) { return AskReadSettings(document.DocumentData(), *this); });
  m_classView->SetColumnPlotAdder([](CGraphPage& page, CChildFrameData& doc, int column) {
    return AddColumnPlot(page, doc, column).axisAdded;
  });
  m_propertiesWnd = new CPropertiesWnd(this);
  m_propertiesWnd->SetErrorReporter([this](const QString& text) { ReportError(text); });
  connect(m_classView, &CClassView::TreeSelection, m_propertiesWnd,
          &CPropertiesWnd::OnTreeSelection);
  connect(m_classView, &CClassView::PropertiesCleared, m_propertiesWnd,
          &CPropertiesWnd::ClearProperties);
  m_classView->SetHistory(m_history);
  m_propertiesWnd->SetHistory(m_history);
  connect(m_classView, &CClassView::PropertiesRequested, m_propertiesWnd,
          &CPropertiesWnd::EditProperty);
  connect(m_classView, &CClassView::WorkspaceChanged, m_history, &CWorkspaceHistory::MarkChanged);
  connect(m_propertiesWnd, &CPropertiesWnd::WorkspaceChanged, m_history,
          &CWorkspaceHistory::MarkChanged);
  addDockWidget(Qt::LeftDockWidgetArea, m_classView);
  addDockWidget(Qt::LeftDockWidgetArea, m_propertiesWnd);
  // Tree above, properties below in the left dock area; the tree starts 200 pixels wide.
  splitDockWidget(m_classView, m_propertiesWnd, Qt::Vertical);
  resizeDocks({m_classView}, {200}, Qt::Horizontal);
  m_measurementsWnd = new CMeasurementsWnd(this);
  addDockWidget(Qt::BottomDockWidgetArea, m_measurementsWnd);
  m_measurementsWnd->hide();
  QAction* measurements = Action(res::kIdViewMeasurements);
  measurements->setCheckable(true);
  // Keeps the Measurements check in step also when the pane is closed by its own button.
  connect(m_measurementsWnd, &QDockWidget::visibilityChanged, this,
          [this, measurements] { measurements->setChecked(m_measurementsWnd->isVisible()); });
}

// State ------------------------------------------------------------------------------------

void CMainFrame::SaveState() {
  QSettings settings = OpenSettings();
  settings.beginGroup(QString::fromLatin1(res::kSettingsSection));
  settings.setValue(QStringLiteral("MainFrame/Geometry"), saveGeometry());
  settings.setValue(QStringLiteral("MainFrame/State"), saveState());
  settings.setValue(QStringLiteral("MainFrame/StatusBar"), statusBar()->isVisible());
  settings.beginWriteArray(QStringLiteral("MainFrame/Toolbars"));
  // The standard toolbar is always entry 0, user toolbars follow in their creation order.
  std::vector<QToolBar*> toolbars = {m_standardToolbar};
  toolbars.insert(toolbars.end(), m_userToolbars.begin(), m_userToolbars.end());
  for (std::size_t i = 0; i < toolbars.size(); ++i) {
    settings.setArrayIndex(static_cast<int>(i));
    settings.setValue(QStringLiteral("Id"), toolbars[i]->property("commandId"));
    settings.setValue(QStringLiteral("Name"), toolbars[i]->windowTitle());
    settings.setValue(QStringLiteral("Commands"), CommandsToText(ToolbarCommands(toolbars[i])));
  }
  settings.endArray();
  settings.endGroup();
}

void CMainFrame::RestoreState() {
  QSettings settings = OpenSettings();
  settings.beginGroup(QString::fromLatin1(res::kSettingsSection));
  // Toolbars are remade before restoreState below, so the saved positions find them by object
  // name.
  const int count = settings.beginReadArray(QStringLiteral("MainFrame/Toolbars"));
  for (int i = 0; i < count; ++i) {
    settings.setArrayIndex(i);
    const int id = settings.value(QStringLiteral("Id")).toInt();
    const QList<int> commands =
        CommandsFromText(settings.value(QStringLiteral("Commands")).toString());
    if (id == res::kIdToolbarStandard) {
      SetToolbarCommands(m_standardToolbar, commands);
    } else if (id >= res::kIdFirstUserToolbar && id <= res::kIdLastUserToolbar) {
      // A name is taken first with the lowest free id; the stored id is then put on it so that
      // positions saved under that object name apply.
      QToolBar* toolbar = CreateUserToolbar(settings.value(QStringLiteral("Name")).toString());
      // Stored user toolbars beyond the free ids are skipped.
      if (!toolbar) continue;
      toolbar->setObjectName(QStringLiteral("Toolbar%1").arg(id));
      toolbar->setProperty("commandId", id);
      SetToolbarCommands(toolbar, commands);
    }
  }
  settings.endArray();
  restoreGeometry(settings.value(QStringLiteral("MainFrame/Geometry")).toByteArray());
  restoreState(settings.value(QStringLiteral("MainFrame/State")).toByteArray());
  // A missing value shows the status bar.
  const bool statusVisible = settings.value(QStringLiteral("MainFrame/StatusBar"), true).toBool();
  Action(res::kIdViewStatusBar)->setChecked(statusVisible);
  statusBar()->setVisible(statusVisible);
  settings.endGroup();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // A close guard that answers false keeps the window open.
  if (m_closeGuard && !m_closeGuard()) {
    event->ignore();
    return;
  }
  // Graph windows of their own would keep the program running: their pages go back to the tabs.
  for (CGraphWindow* window : findChildren<CGraphWindow*>()) window->close();
  // State is saved while every toolbar and pane still exists.
  SaveState();
  QMainWindow::closeEvent(event);
}

// Documents --------------------------------------------------------------------------------

void CMainFrame::UpdateStartPage() {
  const bool empty = m_mdiArea->subWindowList().isEmpty();
  m_startPage->setVisible(empty);
  // Raised so the start page covers the empty MDI area.
  if (empty) m_startPage->raise();
}

void CMainFrame::OnSubWindowActivated() {
  UpdateStartPage();
  FollowActivePage();
  // Menus follow whether a document is active, counting a graph window's document.
  ShowMenus(ActiveDocument() != nullptr);
  UpdateCommands();
  UpdateTitle();
}

// Runs on every focus window change; only the main frame and graph windows change which graph is
// active.
void CMainFrame::OnWindowActivated(QWindow* focus) {
  // The application's active window is set only after the focus window has changed.
  QWidget* active = nullptr;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    // The top-level widget whose native window has just got the focus; none when focus is null.
    if (focus != nullptr && window->windowHandle() == focus) active = window;
  }
  if (auto* window = qobject_cast<CGraphWindow*>(active)) {
    m_graphWindow = window;
  } else if (active == this) {
    m_graphWindow.clear();
  } else {
    return;  // a dialog or a menu: the graph it was opened for stays the active one
  }
  FollowActivePage();
  UpdateCommands();
  UpdateTitle();
}

void CMainFrame::ShareDocumentMenus(QMainWindow& window) {
  // A graph window shows the same QMenu objects as the document menus.
  for (QMenu* menu : m_menusDocument) window.menuBar()->addMenu(menu);
}

void CMainFrame::UpdateTitle() {
  CChildFrame* document = ActiveDocument();
  // With the title text "Plots", a modified workspace and document "a.csv": "Plots* - a.csv".
  const QString workspace =
      m_titleText + (m_history->IsModified() ? QStringLiteral("*") : QString());
  setWindowTitle(document ? workspace + QStringLiteral(" - ") + document->windowTitle()
                          : workspace);
}

void CMainFrame::ShowCustomizeDialog() {
  CCustomizeDialog dialog(this);
  dialog.exec();
  // Saved as soon as the dialog closes, so toolbar changes persist even if the program does not
  // close normally.
  SaveState();
}

void CMainFrame::ShowWindowsDialog() {
  CWindowsDialog dialog(m_mdiArea, this);
  dialog.exec();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  // Accepted only when at least one dropped file is a local data file.
  if (!DroppedDataFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
  const QStringList files = DroppedDataFiles(event->mimeData());
  if (files.isEmpty()) return;
  event->acceptProposedAction();
  // Each file goes through the import dialog in turn; a cancelled one is skipped.
  for (const QString& file : files) ImportDataFile(file);
}

}  // namespace vexaplot
