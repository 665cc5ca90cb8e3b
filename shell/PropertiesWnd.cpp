#include "PropertiesWnd.h"

#include "Resource.h"

namespace vexaplot {

CPropertiesWnd::CPropertiesWnd(QWidget* parent)
    : QDockWidget(QString::fromLatin1(res::kPropertiesCaption), parent) {
  setObjectName(QStringLiteral("Pane%1").arg(res::kIdViewProperties));
  setAllowedAreas(Qt::AllDockWidgetAreas);
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
              QDockWidget::DockWidgetFloatable);
  auto* content = new QWidget(this);
  content->setMinimumSize(200, 200);
  setWidget(content);
}

}  // namespace vexaplot
