#include "ChildFrame.h"

#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>
#include <memory>

#include "AutoPlot.h"
#include "ErrorText.h"
#include "Errors.h"
#include "GraphPage.h"
#include "MainFrame.h"
#include "MyTabCtrl.h"
#include "ProgStatusBar.h"
#include "Resource.h"
#include "WorkspacePath.h"
#include "WorkspaceWriter.h"

namespace vexaplot {

CChildFrame::CChildFrame(CMainFrame* mainFrame, QWidget* parent)
    : QWidget(parent), m_mainFrame(mainFrame), m_tabStrip(new CMyTabCtrl(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_tabStrip);
  setFocusPolicy(Qt::StrongFocus);
  setWindowTitle(QString::fromLatin1(res::kEmptyDocumentTitle));
  SetLoadListener(this);
  AddGraphPage();
}

CChildFrame::~CChildFrame() {
  // The loader calls this object's listener: it must end before any member goes.
  StopLoad();
  SetLoadListener(nullptr);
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
  return index;
}

void CChildFrame::DeleteGraphPage(int index) {
  CGraphPage* page = GraphPage(index);
  m_tabStrip->removeTab(m_tabStrip->indexOf(page));
  delete page;
  m_pages.erase(m_pages.begin() + index);
}

void CChildFrame::MoveGraphPage(int from, int to) {
  CGraphPage* page = GraphPage(from);
  GraphPage(to);
  m_tabStrip->tabBar()->moveTab(m_tabStrip->indexOf(page), to);
  m_pages.erase(m_pages.begin() + from);
  m_pages.insert(m_pages.begin() + to, page);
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
  const int index = m_tabStrip->indexOf(const_cast<CGraphPage*>(page));
  if (index >= 0) m_tabStrip->setCurrentIndex(index);
}

void CChildFrame::UpdateFrameTitle() {
  QString title = QString::fromStdU16String(FileNamePart(File()));
  // A load cut short for memory says so wherever the document's title shows.
  if (LoadWasCut() && ColumnCount() > 0) {
    title += tr(" (first %1 lines)").arg(QLocale().toString(static_cast<qulonglong>(Column(0).size())));
  }
  setWindowTitle(title);
}

void CChildFrame::ReapplyData() { ApplyData(false); }

bool CChildFrame::LoadFile() {
  m_frontOnLoad = true;
  return StartLoad();
}

CChildFrameData::MemoryChoice CChildFrame::ChooseForMemory(const LoadMemoryEstimate& estimate) {
  const QLocale locale;
  const auto size = [&locale](std::uint64_t bytes) {
    return locale.formattedDataSize(static_cast<qint64>(bytes), 1, QLocale::DataSizeTraditionalFormat);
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
      m_mainFrame->ProgStatusBar()->SetMessageText(tr("%1 was not loaded: not enough memory").arg(name));
    return MemoryChoice::kCancel;
  }
  return MemoryChoice::kLoadPart;
}

void CChildFrame::OnCmdDataLoaded() {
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
    if (m_mainFrame) {
      m_mainFrame->ReportError(
          ErrorText(error, QStringLiteral("show the data of %1")
                               .arg(QString::fromStdU16String(FileNamePart(File())))));
    }
  }
  UpdateFrameTitle();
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
      },
      Qt::QueuedConnection);
}

void CChildFrame::OnDataLoaded(LoadResult&& result) {
  auto shared = std::make_shared<LoadResult>(std::move(result));
  QMetaObject::invokeMethod(
      this,
      [this, shared] {
        AcceptLoad(std::move(*shared));
        OnCmdDataLoaded();
      },
      Qt::QueuedConnection);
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
