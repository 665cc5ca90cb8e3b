#pragma once

#include <QDockWidget>
#include <QPointer>

#include "GraphPage.h"
#include "Measurements.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace vexaplot {

// The docking pane "Measurements": for the active graph page, one row per plot with its values
// at the X cursors and, from two X cursors on, the distance of the first two and the
// statistics of the plot between them. Follows the cursors while they are dragged; "Copy" puts
// the table on the clipboard as tab-separated text. Without an X cursor it says how to start.
class CMeasurementsWnd : public QDockWidget {
  Q_OBJECT

 public:
  explicit CMeasurementsWnd(QWidget* parent = nullptr);

  CGraphPage* Page() const { return m_page; }
  const MeasurementTable& Table() const { return m_table; }
  QTableWidget* TableWidget() const { return m_view; }

  // The page to measure (nullptr: none); measures it at once.
  void SetPage(CGraphPage* page);
  // Measures the page again (only while the pane is shown; it measures when shown).
  void Refresh();

 private:
  void Show(const QString& note);

  QPointer<CGraphPage> m_page;
  QMetaObject::Connection m_readouts;
  CMeasurements m_measurements;
  MeasurementTable m_table;
  QTableWidget* m_view;
  QLabel* m_note;
  QPushButton* m_copy;
};

}  // namespace vexaplot
