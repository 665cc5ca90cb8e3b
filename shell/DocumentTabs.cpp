#include "DocumentTabs.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

namespace vexaplot {

CDocumentTabs::CDocumentTabs(QMdiArea* area)
    : QObject(area),
      m_area(area),
      m_tabBar(area->findChild<QTabBar*>()),
      m_listButton(new QToolButton(area)),
      m_listMenu(new QMenu(m_listButton)) {
  setObjectName(QStringLiteral("DocumentTabs"));
  m_area->setTabsClosable(false);  // one button, on the active tab, is placed here
  m_listMenu->setObjectName(QStringLiteral("DocumentListMenu"));
  connect(m_listMenu, &QMenu::aboutToShow, this, &CDocumentTabs::FillListMenu);
  m_listButton->setObjectName(QStringLiteral("DocumentListButton"));
  m_listButton->setToolTip(tr("Open documents"));
  m_listButton->setArrowType(Qt::DownArrow);
  m_listButton->setAutoRaise(true);
  m_listButton->setPopupMode(QToolButton::InstantPopup);
  m_listButton->setMenu(m_listMenu);
  m_listButton->hide();
  if (!m_tabBar) return;
  m_tabBar->installEventFilter(this);
  connect(m_tabBar, &QTabBar::currentChanged, this, &CDocumentTabs::PlaceCloseButton);
  connect(m_area, &QMdiArea::subWindowActivated, this, &CDocumentTabs::PlaceCloseButton);
}

bool CDocumentTabs::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_tabBar) {
    switch (event->type()) {
      case QEvent::Resize:
      case QEvent::Move:
      case QEvent::Show:
      case QEvent::Hide:
        PlaceListButton();
        break;
      default:
        break;
    }
  }
  return QObject::eventFilter(watched, event);
}

void CDocumentTabs::PlaceCloseButton() {
  const int current = m_tabBar->currentIndex();
  for (int i = 0; i < m_tabBar->count(); ++i) {
    QWidget* button = m_tabBar->tabButton(i, QTabBar::RightSide);
    if (i == current && !button) {
      auto* close = new QToolButton(m_tabBar);
      close->setObjectName(QStringLiteral("TabCloseButton"));
      close->setToolTip(tr("Close"));
      close->setAutoRaise(true);
      close->setIcon(m_tabBar->style()->standardIcon(QStyle::SP_TitleBarCloseButton));
      close->setIconSize(QSize(10, 10));
      connect(close, &QToolButton::clicked, this, [this] {
        // The click must end before the window and its tab (and this button) go.
        QTimer::singleShot(0, m_area, [area = m_area] {
          if (QMdiSubWindow* window = area->currentSubWindow()) window->close();
        });
      });
      m_tabBar->setTabButton(i, QTabBar::RightSide, close);
    } else if (i != current && button) {
      m_tabBar->setTabButton(i, QTabBar::RightSide, nullptr);
      button->deleteLater();
    }
  }
}

void CDocumentTabs::PlaceListButton() {
  if (!m_tabBar->isVisible()) {
    m_listButton->hide();
    return;
  }
  QRect bar = m_tabBar->geometry();
  const int width = bar.height();
  // The area lays the tabs over its whole width; they give up the list button's place.
  const int right = m_area->contentsRect().right() - width;
  if (bar.right() > right) {
    bar.setRight(right);
    m_tabBar->setGeometry(bar);  // comes back here with the new geometry
    return;
  }
  m_listButton->setGeometry(bar.right() + 1, bar.top(), width, bar.height());
  m_listButton->show();
  m_listButton->raise();
}

void CDocumentTabs::FillListMenu() {
  m_listMenu->clear();
  QMdiSubWindow* current = m_area->currentSubWindow();
  for (QMdiSubWindow* window : m_area->subWindowList()) {
    QAction* entry = m_listMenu->addAction(window->windowTitle());
    entry->setCheckable(true);
    entry->setChecked(window == current);
    connect(entry, &QAction::triggered, m_area,
            [area = m_area, window] { area->setActiveSubWindow(window); });
  }
}

}  // namespace vexaplot
