#pragma once

#include <QDockWidget>

namespace vexaplot {

// The docking pane "Properties", where the settings of the selected document, graph, axis or
// plot will be edited. Empty for now.
class CPropertiesWnd : public QDockWidget {
  Q_OBJECT

 public:
  explicit CPropertiesWnd(QWidget* parent = nullptr);
};

}  // namespace vexaplot
