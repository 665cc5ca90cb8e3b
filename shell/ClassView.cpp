#include "ClassView.h"

#include "Resource.h"

namespace vexaplot {

CClassView::CClassView(QWidget* parent)
    : QDockWidget(QString::fromLatin1(res::kClassViewCaption), parent) {
  setObjectName(QStringLiteral("Pane%1").arg(res::kIdViewClassView));
  setAllowedAreas(Qt::AllDockWidgetAreas);
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
              QDockWidget::DockWidgetFloatable);
  auto* content = new QWidget(this);
  content->setMinimumSize(200, 200);
  setWidget(content);
}

}  // namespace vexaplot
