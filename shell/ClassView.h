#pragma once

#include <QDockWidget>

namespace vexaplot {

// The docking pane "Class View", where the workspace tree of documents, graphs, axes and plots
// will live. Empty for now.
class CClassView : public QDockWidget {
  Q_OBJECT

 public:
  explicit CClassView(QWidget* parent = nullptr);
};

}  // namespace vexaplot
