#pragma once

#include <QWidget>

namespace vexaplot {

// The inside of a docking pane: 200 x 200 pixels at first (docked or floating), as small as
// the user makes it afterwards.
class CPaneContent : public QWidget {
 public:
  using QWidget::QWidget;

  QSize sizeHint() const override { return {200, 200}; }
  QSize minimumSizeHint() const override { return {0, 0}; }
};

}  // namespace vexaplot
