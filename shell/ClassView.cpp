/*
 * Makes the dockable pane, with a resource caption, closable, movable and floatable into any dock
 * area, whose widget is a CPaneContent.
 */
#include "ClassView.h"

#include "PaneContent.h"
#include "Resource.h"

namespace vexaplot {

CClassView::CClassView(QWidget* parent)
    : QDockWidget(QString::fromLatin1(res::kClassViewCaption), parent) {
  setObjectName(QStringLiteral("Pane%1").arg(res::kIdViewClassView));
  setAllowedAreas(Qt::AllDockWidgetAreas);
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
              QDockWidget::DockWidgetFloatable);
  setWidget(new CPaneContent(this));
}

}  // namespace vexaplot
