#include "ChildFrame.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "AutoPlot.h"
#include "CsvDetect.h"
#include "CursorMoves.h"
#include "ErrorText.h"
#include "Errors.h"
#include "FileFollow.h"
#include "GraphPage.h"
#include "GraphWindow.h"
#include "MainFrame.h"
#include "MyTabCtrl.h"
#include "ProgStatusBar.h"
#include "Resource.h"
#include "TextConv.h"
#include "WorkspacePath.h"
#include "WorkspaceWriter.h"

namespace vexaplot {
namespace {

CChildFrame::FollowWatcher& Watcher() {
  static CChildFrame::FollowWatcher watcher;
  return watcher;
}

}  // namespace

void CChildFrame::SetFollowWatcher(FollowWatcher watcher) { Watcher() = std::move(watcher); }

CChildFrame::CChildFrame(CMainFrame* mainFrame, QWidget* parent)
    : QWidget(parent), m_mainFrame(mainFrame), m_tabStrip(new CMyTabCtrl(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_tabStrip);
  setFocusPolicy(Qt::StrongFocus);
  setWindowTitle(QString::fromLatin1(res::kEmptyDocumentTitle));
  SetLoadListener(this);
  connect(m_tabStrip, &CMyTabCtrl::DetachRequested, this,
          [this](CGraphPage* page, std::optional<QPoint> at) { OpenPageWindow(page, at); });
  // Pages in windows of their own carry the document's title in theirs.
  connect(this, &QWidget::windowTitleChanged, this, [this] {
    for (CGraphPage* page : m_pages) {
      if (CGraphWindow* window = PageWindow(page)) window->UpdateTitle();
    }
  });
  AddGraphPage();
}

CChildFrame::~CChildFrame() {
  // The loader calls this object's listener: it must end before any member goes.
  m_follow.reset();
  StopLoad();
  SetLoadListener(nullptr);
  // Pages in windows of their own leave them first; the windows go with the tab strip.
  for (CGraphPage* page : m_pages) {
    if (CGraphWindow* window = PageWindow(page)) window->Release();
  }
  for (CGraphPage* page : m_pages) delete page;
  m_pages.clear();
  if (m_mainFrame) m_mainFrame->OnDocumentClosed(this);
}

CGraphPage* CChildFrame::GraphPage(int index) const {
  if (index < 0 || index >= GraphPageCount()) throw CInvalidArgument("graph page index");
  return m_pages[static_cast<std::size_t>(index)];
}

int CChildFrame::AddGraphPage() {
  auto* page = new CGraphPage(m_tabStrip);
  m_pages.push_back(page);
  const int index = GraphPageCount() - 1;
  page->SetName(QString::fromLatin1(res::kGraphNameFormat).arg(index + 1));
  page->SetTabStrip(m_tabStrip);
  m_tabStrip->AddPage(page, page->Name());
  m_tabStrip->setCurrentIndex(index);
  if (m_mainFrame) {
    RecordCursorMoves(*page, m_mainFrame->History(),
                      [frame = m_mainFrame](const QString& text) { frame->ReportError(text); });
  }
  return index;
}

void CChildFrame::DeleteGraphPage(int index) {
  CGraphPage* page = GraphPage(index);
  if (CGraphWindow* window = PageWindow(page)) {
    window->Release();
  } else {
    m_tabStrip->removeTab(m_tabStrip->indexOf(page));
  }
  delete page;
  m_pages.erase(m_pages.begin() + index);
}

void CChildFrame::MoveGraphPage(int from, int to) {
  CGraphPage* page = GraphPage(from);
  GraphPage(to);
  m_pages.erase(m_pages.begin() + from);
  m_pages.insert(m_pages.begin() + to, page);
  SortTabs();
}

void CChildFrame::SortTabs() {
  int tab = 0;
  for (CGraphPage* page : m_pages) {
    const int at = m_tabStrip->indexOf(page);
    if (at < 0) continue;
    if (at != tab) m_tabStrip->tabBar()->moveTab(at, tab);
    ++tab;
  }
}

CGraphWindow* CChildFrame::OpenPageWindow(CGraphPage* page, std::optional<QPoint> globalPos) {
  if (std::find(m_pages.begin(), m_pages.end(), page) == m_pages.end()) return nullptr;
  if (CGraphWindow* window = PageWindow(page)) return window;
  CGraphWindow* window = m_tabStrip->Detach(page, globalPos);
  window->SetDocument(this);
  if (m_mainFrame) m_mainFrame->ShareDocumentMenus(*window);
  connect(window, &CGraphWindow::BackRequested, this, [this, page] { ReturnPageToTabs(page); });
  return window;
}

void CChildFrame::ReturnPageToTabs(CGraphPage* page) {
  CGraphWindow* window = PageWindow(page);
  if (window == nullptr) return;
  int tab = 0;
  for (CGraphPage* before : m_pages) {
    if (before == page) break;
    if (m_tabStrip->indexOf(before) >= 0) ++tab;
  }
  m_tabStrip->Attach(window, tab);
}

CGraphWindow* CChildFrame::PageWindow(const CGraphPage* page) const {
  return m_tabStrip->OwnWindow(page);
}

void CChildFrame::CloseFrame() {
  if (auto* subWindow = qobject_cast<QMdiSubWindow*>(parentWidget())) {
    subWindow->close();
  } else {
    close();
  }
}

int CChildFrame::WriteXml(CWorkspaceOutput& file) { return vexaplot::WriteXml(*this, file); }

void CChildFrame::ActivatePage(const CGraphPage* page) {
  if (CGraphWindow* window = PageWindow(page)) {
    window->raise();
    window->activateWindow();
    return;
  }
  const int index = m_tabStrip->indexOf(const_cast<CGraphPage*>(page));
  if (index >= 0) m_tabStrip->setCurrentIndex(index);
}

int CChildFrame::ActivePageIndex() const {
  const auto at = std::find(m_pages.begin(), m_pages.end(), m_tabStrip->currentWidget());
  return at == m_pages.end() ? 0 : static_cast<int>(at - m_pages.begin());
}

void CChildFrame::UpdateFrameTitle() {
  QString title = QString::fromStdU16String(FileNamePart(File()));
  // A load cut short for memory says so wherever the document's title shows.
  if (LoadWasCut() && ColumnCount() > 0) {
    title +=
        tr(" (first %1 lines)").arg(QLocale().toString(static_cast<qulonglong>(Column(0).size())));
  }
  setWindowTitle(title);
}

void CChildFrame::ReapplyData() { ApplyData(false); }

bool CChildFrame::LoadFile() {
  m_frontOnLoad = true;
  // Read again with the same settings: the file may now be written otherwise than it was.
  const UsedSettings now{Separator(), Import(), DataTimeFormat()};
  m_detectOnLoad = ColumnCount() > 0 && (!m_loadedWith || *m_loadedWith == now);
  m_loadedWith = now;
  if (m_follow) {
    SetFollows(false);
    SetFollows(true);
    return true;
  }
  return StartLoad();
}

void CChildFrame::SetFollows(bool on) {
  CChildFrameData::SetFollows(on);
  if (!on) {
    m_follow.reset();
    m_followNote.clear();
    m_followPaused = false;
    ShowFollowStatus();
    return;
  }
  // At the next turn of the event loop, with the file and settings of that time: a workspace
  // file may name the follow before them.
  QTimer::singleShot(0, this, [this] { StartFollow(); });
}

void CChildFrame::StartFollow(bool loadEnded) {
  // A load in progress starts the follow when it ends, after its rows.
  if (!Follows() || m_follow || (!loadEnded && IsLoading())) return;
  LoadSettings settings;
  settings.file = File();
  settings.separator = Separator();
  settings.dataTimeFormat = DataTimeFormat();
  settings.datePattern = DatePattern();
  settings.import = Import();
  m_follow = std::make_unique<CFileFollow>(
      std::move(settings),
      [this](CCsvFollower::Update&& update) { OnFollowUpdate(std::move(update)); }, nullptr,
      std::exchange(m_loadedPart, std::nullopt));
}

void CChildFrame::OnFollowUpdate(CCsvFollower::Update&& update) {
  using Change = CCsvFollower::Change;
  switch (update.change) {
    case Change::kNone:
      return;
    case Change::kRows: {
      const bool whole = update.rows.firstRow == 0;
      if (!AppendRows(std::move(update.rows))) {
        m_follow->Restart();  // a load in between: the follow reads the file again
        return;
      }
      m_lastFollowUpdate = QDateTime::currentDateTime();
      // Read whole again (the follow's first reading, or the file shrank or was replaced): it
      // may now be written otherwise.
      if (whole) CheckDetection();
      if (update.restarted) {
        m_followNote = tr("read again whole at %1: it shrank or was replaced")
                           .arg(m_lastFollowUpdate.toString(QStringLiteral("HH:mm:ss")));
        m_followPaused = false;
      } else if (m_followPaused) {
        m_followNote.clear();
        m_followPaused = false;
      }
      ScheduleFollowDraw(whole);
      return;
    }
    case Change::kMissing:
      m_followNote = tr("paused: the file is not there; the data stay");
      m_followPaused = true;
      ShowFollowStatus();
      return;
    case Change::kFailed:
      m_followNote =
          tr("paused: ERROR File %1%2")
              .arg(QString::fromStdU16String(File()), QString::fromStdU16String(update.message));
      m_followPaused = true;
      ShowFollowStatus();
      return;
    case Change::kWhole:
      m_detectOnLoad = true;
      StartLoad();
      return;
  }
}

void CChildFrame::ScheduleFollowDraw(bool whole) {
  m_followWhole = m_followWhole || whole;
  if (m_followDrawPending) return;
  m_followDrawPending = true;
  // One frame at 60 Hz: rows that come faster are drawn together. Draws that take long wait
  // four times as long before the next, so that drawing takes no more than a fifth of the time;
  // judged by the draws of late rather than the last one alone, one slow draw (the other core
  // busy) does not hold back the rows after it.
  const auto wait = std::max<qint64>(16, std::llround(4 * m_followDrawMs));
  QTimer::singleShot(static_cast<int>(std::min<qint64>(wait, 2000)), this,
                     [this] { DrawFollowed(); });
}

void CChildFrame::DrawFollowed() {
  m_followDrawPending = false;
  QElapsedTimer timer;
  timer.start();
  if (std::exchange(m_followWhole, false)) {
    ApplyData(true);
  } else {
    try {
      for (CGraphPage* page : m_pages) page->AppendColumns(SharedColumns());
    } catch (const std::exception&) {
      // A plot whose column is not there yet (a start row beyond the rows) waits for more rows.
    }
    UpdateFrameTitle();
  }
  for (CGraphPage* page : m_pages) {
    try {
      page->UpdateAllCursorReadouts();
    } catch (const std::exception&) {
      // A page without readouts to write keeps those it has.
    }
  }
  ShowFollowStatus();
  m_followDrawMs += (static_cast<double>(timer.elapsed()) - m_followDrawMs) / 4;
  if (Watcher()) Watcher()(ColumnCount() == 0 ? 0 : Column(0).size());
  emit RowsAppended();
}

void CChildFrame::ShowFollowStatus() {
  if (!Follows()) {
    m_followStatus.clear();
    return;
  }
  const QString name = QString::fromStdU16String(FileNamePart(File()));
  const std::size_t rows = ColumnCount() == 0 ? 0 : Column(0).size();
  QString text =
      tr("Following %1: %2 rows").arg(name, QLocale().toString(static_cast<qulonglong>(rows)));
  if (m_lastFollowUpdate.isValid())
    text += tr(", updated %1").arg(m_lastFollowUpdate.toString(QStringLiteral("HH:mm:ss")));
  if (!m_followNote.isEmpty()) text += QStringLiteral("; ") + m_followNote;
  m_followStatus = text;
  if (m_mainFrame) m_mainFrame->ProgStatusBar()->SetMessageText(text);
}

CChildFrameData::MemoryChoice CChildFrame::ChooseForMemory(const LoadMemoryEstimate& estimate) {
  const QLocale locale;
  const auto size = [&locale](std::uint64_t bytes) {
    return locale.formattedDataSize(static_cast<qint64>(bytes), 1,
                                    QLocale::DataSizeTraditionalFormat);
  };
  const QString name = QString::fromStdU16String(FileNamePart(File()));
  QMessageBox box(QMessageBox::Warning, QString::fromLatin1(res::kAppTitle),
                  tr("%1 needs about %2 of memory to load; %3 are available.")
                      .arg(name, size(estimate.needed), size(estimate.available)),
                  QMessageBox::NoButton, m_mainFrame);
  box.setObjectName(QStringLiteral("MemoryQuestion"));
  box.setInformativeText(tr("Load only its first %1 lines, about %2 of the file, or cancel?")
                             .arg(locale.toString(static_cast<qulonglong>(estimate.fittingLines)),
                                  size(estimate.fittingBytes)));
  QPushButton* part = box.addButton(tr("Load First Lines"), QMessageBox::AcceptRole);
  part->setObjectName(QStringLiteral("LoadPart"));
  box.addButton(QMessageBox::Cancel)->setObjectName(QStringLiteral("Cancel"));
  box.setDefaultButton(part);
  box.exec();
  if (box.clickedButton() != part) {
    if (m_mainFrame)
      m_mainFrame->ProgStatusBar()->SetMessageText(
          tr("%1 was not loaded: not enough memory").arg(name));
    return MemoryChoice::kCancel;
  }
  return MemoryChoice::kLoadPart;
}

void CChildFrame::OnCmdDataLoaded() {
  // Before the pages take the columns: a file now written otherwise explains their faults.
  m_rereadPending = false;  // these are the columns read with the settings asked for
  if (std::exchange(m_detectOnLoad, false)) CheckDetection();
  ApplyData(true);

  if (m_frontOnLoad) {
    m_frontOnLoad = false;
    BringToFront();
  }
}

// firstShow: the data of a load have just arrived; a document opened from a file then shows
// every numeric column in its first graph, once.
void CChildFrame::ApplyData(bool firstShow) {
  try {
    const bool bindNow = firstShow && m_showDataOnLoad && !m_dataShown && !m_pages.empty();
    if (bindNow) {
      m_dataShown = true;
      BindAllColumns(*m_pages.front(), *this, m_chosen ? &*m_chosen : nullptr);
    }
    for (CGraphPage* page : m_pages) page->ApplyColumns(SharedColumns());
  } catch (const std::exception& error) {
    if (m_rereadPending) {
      // Columns still read the old way, drawn before the file is read again.
    } else if (m_redetected) {
      // Told with the offer to read the file as it is written now, not in a box of its own:
      // the follow may have read it, and the user is never asked anything then.
      m_redetectedFault = QString::fromUtf8(error.what());
      emit DetectionChecked();
    } else if (m_mainFrame) {
      m_mainFrame->ReportError(
          ErrorText(error, QStringLiteral("show the data of %1")
                               .arg(QString::fromStdU16String(FileNamePart(File())))));
    }
  }
  UpdateFrameTitle();
  if (Watcher()) Watcher()(ColumnCount() == 0 ? 0 : Column(0).size());
  emit DataApplied();
}

void CChildFrame::OnLoadProgress(int value) {
  // Sent to the main frame, not to this window: the final 0 must arrive even when the document
  // was closed while loading.
  CMainFrame* frame = m_mainFrame;
  if (!frame) return;
  const void* document = static_cast<const CChildFrameData*>(this);
  QMetaObject::invokeMethod(
      frame, [frame, document, value] { frame->OnLoadProgress(document, value); },
      Qt::QueuedConnection);
}

void CChildFrame::OnLoadFailed(const std::u16string& message) {
  const QString text = QString::fromStdU16String(message);
  QMetaObject::invokeMethod(
      this,
      [this, text] {
        if (m_mainFrame) m_mainFrame->ReportLoadFailure(text);
        emit LoadFailed(text);
        StartFollow(true);  // a follow that waited for the load watches for the file now
      },
      Qt::QueuedConnection);
}

void CChildFrame::OnDataLoaded(LoadResult&& result) {
  auto shared = std::make_shared<LoadResult>(std::move(result));
  QMetaObject::invokeMethod(
      this,
      [this, shared] {
        // A follow goes on after the lines loaded; after a load of part of the file, or of one
        // whose last line has no end yet, it reads the file again from its start.
        std::optional<CCsvFollower::LoadedPart> loaded;
        if (!shared->cut && shared->unclosedQuoteLine == 0 && !shared->columns.empty())
          loaded = CCsvFollower::LoadedPart{shared->byteCount, shared->columns.front().size()};
        AcceptLoad(std::move(*shared));
        OnCmdDataLoaded();
        if (m_follow) {
          if (loaded) {
            m_follow->ResumeAfter(*loaded);
          } else {
            m_follow->Restart();
          }
        } else if (Follows()) {
          m_loadedPart = loaded;
          StartFollow(true);
        }
      },
      Qt::QueuedConnection);
}

void CChildFrame::CheckDetection() {
  const std::optional<CsvSample> sample = ReadCsvSample(ToUtf8(File()));
  if (!sample) return;
  DetectedSettings detected = DetectCsvSettings(*sample);
  QStringList changes;
  // Detection that could not decide has nothing better to offer.
  if (detected.undecided.empty()) {
    const auto separatorName = [](std::int32_t c) {
      switch (c) {
        case 9:
          return tr("tab");
        case 32:
          return tr("space");
        default:
          return QStringLiteral("\"%1\"").arg(QChar(char16_t(c)));
      }
    };
    const ImportSettings& now = Import();
    const ImportSettings& found = detected.import;
    if (detected.separator != Separator())
      changes << tr("separator %1").arg(separatorName(detected.separator));
    if (found.skipLines != now.skipLines)
      changes << tr("%n line(s) skipped", nullptr, found.skipLines);
    if (found.header != now.header) {
      changes << (found.header == HeaderMode::kNo    ? tr("no header line")
                  : found.header == HeaderMode::kYes ? tr("a header line")
                                                     : tr("header line found by its first letter"));
    }
    if (found.decimalComma != now.decimalComma)
      changes << (found.decimalComma ? tr("decimal comma") : tr("decimal point"));
    if (!detected.dataTimeFormat.empty() && detected.dataTimeFormat != DataTimeFormat()) {
      changes << tr("date format %1").arg(QString::fromStdU16String(detected.dataTimeFormat));
    }
    const std::size_t columns = detected.textColumns.size();
    if (columns > 0 && FileColumnCount() > 0 && columns != FileColumnCount())
      changes << tr("%n column(s)", nullptr, static_cast<int>(columns));
  }
  m_rereadPending = false;
  m_redetectedChanges = changes;
  m_redetectedFault.clear();
  if (changes.isEmpty()) {
    m_redetected.reset();
  } else {
    m_redetected = std::move(detected);
  }
  emit DetectionChecked();
}

void CChildFrame::AcceptRedetected() {
  ClearRedetected();
  m_rereadPending = true;
}

void CChildFrame::ClearRedetected() {
  m_redetected.reset();
  m_redetectedChanges.clear();
  m_redetectedFault.clear();
  emit DetectionChecked();
}

void CChildFrame::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  m_tabStrip->setFocus();
}

void CChildFrame::BringToFront() {
  auto* subWindow = qobject_cast<QMdiSubWindow*>(parentWidget());
  if (!subWindow) {
    show();
    activateWindow();
    return;
  }
  subWindow->show();
  if (QMdiArea* area = subWindow->mdiArea()) area->setActiveSubWindow(subWindow);
}

}  // namespace vexaplot
