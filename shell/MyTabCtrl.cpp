/*
 * Holds graph pages as tabs along the bottom of a document window and moves them to and from
 * CGraphWindow children. The tab bar's events are filtered here: a left press records the tab, and
 * a move far enough above or below the strip emits DetachRequested. A right click on a tab opens a
 * menu whose action emits the same signal with no position. The strip only signals; whoever
 * handles the signal calls Detach, which reparents the page into a window owned by this widget.
 * Attach later takes the page back from that window.
 */
#include "MyTabCtrl.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTabBar>
#include <algorithm>

#include "GraphPage.h"
#include "GraphWindow.h"
#include "Resource.h"

namespace vexaplot {

CMyTabCtrl::CMyTabCtrl(QWidget* parent) : QTabWidget(parent) {
  // The object name carries the resource id, so the strip can be found by name.
  setObjectName(QStringLiteral("TabStrip%1").arg(res::kIdTabStrip));
  setTabPosition(QTabWidget::South);
  setTabsClosable(false);
  setDocumentMode(true);
  tabBar()->setExpanding(false);
  // The filter watches the tab bar, not the tab widget, because tab positions and presses are in
  // bar coordinates.
  tabBar()->installEventFilter(this);
}

int CMyTabCtrl::AddPage(CGraphPage* page, const QString& text) { return addTab(page, text); }

// A detached page has no tab, so its window's label is used first.
QString CMyTabCtrl::TabText(CGraphPage* page) const {
  if (const CGraphWindow* window = OwnWindow(page)) return window->TabText();
  const int index = indexOf(page);
  return index < 0 ? QString() : tabText(index);
}

CGraphWindow* CMyTabCtrl::OwnWindow(const CGraphPage* page) const {
  if (page == nullptr) return nullptr;
  // Only direct children are searched, because Detach creates each window with this strip as
  // parent.
  for (CGraphWindow* window : findChildren<CGraphWindow*>(Qt::FindDirectChildrenOnly)) {
    if (window->Page() == page) return window;
  }
  return nullptr;
}

CGraphWindow* CMyTabCtrl::Detach(CGraphPage* page, std::optional<QPoint> globalPos) {
  const int index = indexOf(page);
  // A page with no tab is either already in a window, in which case that window is returned, or
  // unknown, in which case the result is nullptr.
  if (index < 0) return OwnWindow(page);
  const QString text = tabText(index);
  // The size is taken before removeTab, so the window opens as large as the tab showed the page.
  const QSize size = page->size();
  removeTab(index);
  auto* window = new CGraphWindow(page, text, this);
  // A page that was never laid out has an empty size and leaves the window at its default size.
  if (!size.isEmpty()) window->resize(size);
  if (globalPos) window->move(*globalPos);
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

void CMyTabCtrl::Attach(CGraphWindow* window, int index) {
  const QString text = window->TabText();
  // The label is read before Release; a nullptr from Release means there is no page to bring back.
  CGraphPage* page = window->Release();
  if (page == nullptr) return;
  // Out-of-range indexes are clamped: with 3 tabs, index 7 becomes 3 (appended at the end) and -1
  // becomes 0.
  const int at = insertTab(std::clamp(index, 0, count()), page, text);
  setCurrentIndex(at);
}

void CMyTabCtrl::SetTabText(CGraphPage* page, const QString& text) {
  if (CGraphWindow* window = OwnWindow(page)) window->SetTabText(text);
  const int index = indexOf(page);
  if (index >= 0) setTabText(index, text);
}

bool CMyTabCtrl::eventFilter(QObject* watched, QEvent* event) {
  if (watched != tabBar()) return QTabWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::ContextMenu: {
      const auto* menuEvent = static_cast<QContextMenuEvent*>(event);
      const int index = tabBar()->tabAt(menuEvent->pos());
      // A right click outside any tab is left to the tab bar's default handling.
      if (index < 0) return false;
      ShowTabMenu(index, menuEvent->globalPos());
      return true;
    }
    case QEvent::MouseButtonPress: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      // Any other button clears the record, so only a left-button drag can detach a tab.
      m_pressedTab =
          mouse->button() == Qt::LeftButton ? tabBar()->tabAt(mouse->position().toPoint()) : -1;
      return false;
    }
    case QEvent::MouseMove: {
      if (m_pressedTab < 0) return false;
      // A tab pulled well off the strip, up or down, leaves it for a window of its own.
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const int y = mouse->position().toPoint().y();
      // For example, a start-drag distance of 10 gives a margin of 20; with a bar 24 pixels high,
      // the tab stays while y is in [-20, 44).
      const int margin = QApplication::startDragDistance() * 2;
      if (y >= -margin && y < tabBar()->height() + margin) return false;
      auto* page = qobject_cast<CGraphPage*>(widget(m_pressedTab));
      // Cleared before emitting, so one drag detaches at most once even though more move events
      // follow.
      m_pressedTab = -1;
      if (page != nullptr) emit DetachRequested(page, mouse->globalPosition().toPoint());
      return true;
    }
    case QEvent::MouseButtonRelease:
      m_pressedTab = -1;
      return false;
    default:
      return false;
  }
}

void CMyTabCtrl::ShowTabMenu(int index, const QPoint& globalPos) {
  // A tab whose widget is not a CGraphPage gets no menu.
  auto* page = qobject_cast<CGraphPage*>(widget(index));
  if (page == nullptr) return;
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("TabMenu"));
  // Each popup creates a new menu, and this attribute deletes it once it closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  QAction* own = menu->addAction(tr("Open in Own Window"));
  own->setObjectName(QStringLiteral("OpenInOwnWindow"));
  // The page may be deleted while the menu is open; the QPointer then reads null and nothing is
  // emitted.
  QPointer<CGraphPage> shown(page);
  connect(own, &QAction::triggered, this, [this, shown] {
    if (shown) emit DetachRequested(shown, std::nullopt);
  });
  menu->popup(globalPos);
}

}  // namespace vexaplot
