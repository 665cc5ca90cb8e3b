#include "MyTabCtrl.h"

#include <QTabBar>

#include "GraphPage.h"
#include "Resource.h"

namespace vexaplot {

CMyTabCtrl::CMyTabCtrl(QWidget* parent) : QTabWidget(parent) {
  setObjectName(QStringLiteral("TabStrip%1").arg(res::kIdTabStrip));
  setTabPosition(QTabWidget::South);
  setTabsClosable(false);
  setDocumentMode(true);
  tabBar()->setExpanding(false);
}

int CMyTabCtrl::AddPage(CGraphPage* page, const QString& text) { return addTab(page, text); }

QString CMyTabCtrl::TabText(CGraphPage* page) const {
  const int index = indexOf(page);
  return index < 0 ? QString() : tabText(index);
}

void CMyTabCtrl::SetTabText(CGraphPage* page, const QString& text) {
  const int index = indexOf(page);
  if (index >= 0) setTabText(index, text);
}

}  // namespace vexaplot
