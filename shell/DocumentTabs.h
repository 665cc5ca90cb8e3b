#pragma once

#include <QObject>

class QMdiArea;
class QMenu;
class QTabBar;
class QToolButton;

namespace vexaplot {

// The controls of the document tab area of a tabbed QMdiArea: a close button on the active
// document's tab only, and at the right of the tabs a button whose menu lists every open
// document and activates the one picked.
class CDocumentTabs : public QObject {
  Q_OBJECT

 public:
  // The area must show its windows as tabs; the controls live as long as the area.
  explicit CDocumentTabs(QMdiArea* area);

  QTabBar* TabBar() const { return m_tabBar; }
  QToolButton* ListButton() const { return m_listButton; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Gives the current tab the close button and takes it from every other tab.
  void PlaceCloseButton();
  // Keeps the tabs clear of the list button, which stands at their right.
  void PlaceListButton();
  void FillListMenu();

  QMdiArea* m_area;
  QTabBar* m_tabBar;
  QToolButton* m_listButton;
  QMenu* m_listMenu;
};

}  // namespace vexaplot
