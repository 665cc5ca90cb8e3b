/*
 * Builds the Properties dock pane with a resource-based object name, any dock area allowed,
 * closable, movable and floatable, and an empty content widget.
 */
#include "PropertiesWnd.h"

#include "PaneContent.h"
#include "Resource.h"

namespace vexaplot {

CPropertiesWnd::CPropertiesWnd(QWidget* parent)
    : QDockWidget(QString::fromLatin1(res::kPropertiesCaption), parent) {
  setObjectName(QStringLiteral("Pane%1").arg(res::kIdViewProperties));
  setAllowedAreas(Qt::AllDockWidgetAreas);
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
              QDockWidget::DockWidgetFloatable);
  setWidget(new CPaneContent(this));
}

}  // namespace vexaplot
