#pragma once

#include <QStringList>
#include <QWidget>

class QCommandLinkButton;
class QLabel;
class QVBoxLayout;

namespace vexaplot {

// What the empty main window shows while no document is open: the two ways of opening a file,
// the recent files and the hint that files may be dropped on the window. The page covers its
// parent and follows its size; it takes no drops itself, so that a drop reaches the window.
class CStartPage : public QWidget {
  Q_OBJECT

 public:
  explicit CStartPage(QWidget* parent);

  QCommandLinkButton* OpenDataButton() const { return m_openData; }
  QCommandLinkButton* OpenWorkspaceButton() const { return m_openWorkspace; }
  // One button per recent file, in the order given to SetRecentFiles.
  const QList<QCommandLinkButton*>& RecentButtons() const { return m_recentButtons; }

  // Shows these files (absolute paths, newest first) under "Recent files"; the heading goes
  // when there are none.
  void SetRecentFiles(const QStringList& files);

 signals:
  void OpenDataFileRequested();
  void OpenWorkspaceRequested();
  void RecentFileChosen(const QString& path);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QCommandLinkButton* m_openData;
  QCommandLinkButton* m_openWorkspace;
  QLabel* m_recentHeading;
  QVBoxLayout* m_recentLayout;
  QList<QCommandLinkButton*> m_recentButtons;
};

}  // namespace vexaplot
