#pragma once

#include <QPoint>
#include <QTabWidget>
#include <optional>

#include "TabStrip.h"

namespace vexaplot {

class CGraphWindow;

// The tab strip of a document window: one tab per graph page, along the bottom edge. A tab
// dragged off the strip, or "Open in Own Window" of a tab's context menu, asks for its page in a
// window of its own (DetachRequested); the strip then holds that window (Detach) until the page
// comes back (Attach).
class CMyTabCtrl : public QTabWidget, public CTabStrip {
  Q_OBJECT

 public:
  explicit CMyTabCtrl(QWidget* parent = nullptr);

  // Adds a tab showing page, labelled with text, and returns its index.
  int AddPage(CGraphPage* page, const QString& text);
  // The label of the tab that shows page, or of its own window's page (empty if none does).
  QString TabText(CGraphPage* page) const;
  // The window page stands in outside the tabs, or nullptr.
  CGraphWindow* OwnWindow(const CGraphPage* page) const;

  // Takes page's tab out and shows the page in a window of its own, at globalPos when given;
  // returns the window.
  CGraphWindow* Detach(CGraphPage* page, std::optional<QPoint> globalPos = std::nullopt);
  // Puts the page of window back as tab index (clamped to the tabs), makes it current, and
  // lets the window go.
  void Attach(CGraphWindow* window, int index);

  void SetTabText(CGraphPage* page, const QString& text) override;

 signals:
  void DetachRequested(CGraphPage* page, std::optional<QPoint> globalPos);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowTabMenu(int index, const QPoint& globalPos);

  int m_pressedTab = -1;  // the tab the left button went down on, while it is down
};

}  // namespace vexaplot
