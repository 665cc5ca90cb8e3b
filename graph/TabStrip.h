#pragma once

#include <QString>

namespace vexaplot {

class CGraphPage;

// The tab strip that shows a document's graph pages; a page asks it to relabel the page's tab.
class CTabStrip {
 public:
  virtual ~CTabStrip() = default;
  virtual void SetTabText(CGraphPage* page, const QString& text) = 0;
};

}  // namespace vexaplot
