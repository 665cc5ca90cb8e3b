#pragma once

#include <QTabWidget>

#include "TabStrip.h"

namespace vexaplot {

// The tab strip of a document window: one tab per graph page, along the bottom edge.
class CMyTabCtrl : public QTabWidget, public CTabStrip {
  Q_OBJECT

 public:
  explicit CMyTabCtrl(QWidget* parent = nullptr);

  // Adds a tab showing page, labelled with text, and returns its index.
  int AddPage(CGraphPage* page, const QString& text);
  // The label of the tab that shows page (empty if none does).
  QString TabText(CGraphPage* page) const;

  void SetTabText(CGraphPage* page, const QString& text) override;
};

}  // namespace vexaplot
