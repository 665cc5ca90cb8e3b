#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>

class QAction;

namespace vexaplot {

class CChildFrame;
class CGraphPage;

// A graph page taken out of its document's tabs into a window of its own. The page keeps
// working there as in its tab; the window offers the document window's menus, so that the
// commands on the active graph reach the page while the window is active. "Back to Tabs" and
// closing the window put the page back into its document's tabs (BackRequested), they never
// delete it. The window lives as long as its document's tab strip at most.
class CGraphWindow : public QMainWindow {
  Q_OBJECT

 public:
  // Shows page in the window; parent is the tab strip the page came from.
  CGraphWindow(CGraphPage* page, const QString& tabText, QWidget* parent);

  CGraphPage* Page() const { return m_page; }
  CChildFrame* Document() const { return m_document; }
  // The label the page's tab gets back.
  const QString& TabText() const { return m_tabText; }
  QAction* BackAction() const { return m_back; }

  void SetDocument(CChildFrame* document);
  void SetTabText(const QString& text);
  // Titles the window "<tab text> - <document title>".
  void UpdateTitle();
  // Gives the page up: the window closes without asking for it back, and goes.
  CGraphPage* Release();

 signals:
  // The user wants the page back in the document's tabs.
  void BackRequested();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QPointer<CGraphPage> m_page;
  CChildFrame* m_document = nullptr;
  QString m_tabText;
  QAction* m_back;
  bool m_released = false;
};

}  // namespace vexaplot
