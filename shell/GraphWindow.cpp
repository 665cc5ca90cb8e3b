/*
 * Hosts a graph page as the central widget of a top-level window and hands it back on request.
 * Back to Tabs and closing both emit BackRequested(). The owner answers with Release(), which sets
 * m_released before the close it triggers, so that close does not ask again. Release() also
 * unparents the page and closes the window, which WA_DeleteOnClose then deletes.
 */
#include "GraphWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QToolBar>

#include "ChildFrame.h"
#include "GraphPage.h"

namespace vexaplot {

CGraphWindow::CGraphWindow(CGraphPage* page, const QString& tabText, QWidget* parent)
    : QMainWindow(parent, Qt::Window), m_page(page), m_tabText(tabText) {
  setObjectName(QStringLiteral("GraphWindow"));
  setAttribute(Qt::WA_DeleteOnClose);
  auto* toolbar = addToolBar(tr("Graph"));
  toolbar->setObjectName(QStringLiteral("GraphWindowToolbar"));
  toolbar->setMovable(false);
  m_back = toolbar->addAction(tr("Back to Tabs"));
  m_back->setObjectName(QStringLiteral("BackToTabs"));
  m_back->setToolTip(tr("Put the graph back into its document's tabs"));
  connect(m_back, &QAction::triggered, this, [this] { emit BackRequested(); });
  setCentralWidget(page);
  page->show();
  // A page that has no size yet gives an 800 by 600 window.
  resize(page->size().isEmpty() ? QSize(800, 600) : page->size());
  UpdateTitle();
}

void CGraphWindow::SetDocument(CChildFrame* document) {
  m_document = document;
  UpdateTitle();
}

void CGraphWindow::SetTabText(const QString& text) {
  m_tabText = text;
  UpdateTitle();
}

void CGraphWindow::UpdateTitle() {
  setWindowTitle(m_document ? m_tabText + QStringLiteral(" - ") + m_document->windowTitle()
                            : m_tabText);
}

CGraphPage* CGraphWindow::Release() {
  m_released = true;
  CGraphPage* page = m_page.data();
  // takeCentralWidget detaches the page so the window does not delete it. The check skips a page
  // that is no longer the central widget.
  if (page != nullptr && centralWidget() == page) takeCentralWidget();
  if (page != nullptr) {
    page->hide();
    page->setParent(nullptr);  // the window goes later, the page stays
  }
  m_page = nullptr;
  close();
  return page;
}

void CGraphWindow::closeEvent(QCloseEvent* event) {
  // Closing hands the page back; the window goes without it.
  if (!m_released) emit BackRequested();
  QMainWindow::closeEvent(event);
}

}  // namespace vexaplot
