/*
 * Shows, in a dock pane, the measurement table that a CMeasurements computes for the current graph
 * page, along with a note that explains an empty table or repeats the table's notes. SetPage swaps
 * the watched page and its ReadoutsChanged connection. Refresh re-measures and then hands the
 * result to Show, which rebuilds the table widget from m_table. Refresh does nothing while the
 * pane is hidden, and the visibilityChanged connection catches up when the pane is shown again.
 * The Copy button copies whatever m_table holds at the time of the click.
 */
#include "MeasurementsWnd.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ErrorText.h"
#include "PaneContent.h"

namespace vexaplot {

CMeasurementsWnd::CMeasurementsWnd(QWidget* parent)
    : QDockWidget(tr("Measurements"), parent),
      m_view(new QTableWidget),
      m_note(new QLabel),
      m_copy(new QPushButton(tr("Copy"))) {
  setObjectName(QStringLiteral("Measurements"));
  auto* content = new CPaneContent;
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(2, 2, 2, 2);
  m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_view->verticalHeader()->hide();
  m_note->setWordWrap(true);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_note, 1);
  buttons->addStretch();
  buttons->addWidget(m_copy);
  layout->addWidget(m_view, 1);
  layout->addLayout(buttons);
  setWidget(content);
  connect(m_copy, &QPushButton::clicked, this,
          [this] { QGuiApplication::clipboard()->setText(m_table.ToTabSeparated()); });
  connect(this, &QDockWidget::visibilityChanged, this, [this](bool shown) {
    // Refresh skips work while the pane is hidden, so this is what brings the table up to date
    // when the pane reappears.
    if (shown) Refresh();
  });
  // Starts with an empty table, a hidden note and Copy disabled, until a page is set and the pane
  // is shown.
  Show(QString());
}

void CMeasurementsWnd::SetPage(CGraphPage* page) {
  // Returning here keeps a second call with the same page from adding a duplicate connection.
  if (page == m_page) return;
  // Drops the old page's connection; with no earlier connection this does nothing.
  disconnect(m_readouts);
  m_page = page;
  // The new page is measured with a default-constructed CMeasurements, not the one used for the
  // previous page.
  m_measurements = CMeasurements();
  if (page) m_readouts = connect(page, &CGraphPage::ReadoutsChanged, this, [this] { Refresh(); });
  Refresh();
}

void CMeasurementsWnd::Refresh() {
  if (!isVisible()) return;
  // Clears the table first, so a missing page shows an empty grid rather than stale rows.
  m_table = MeasurementTable();
  if (!m_page) {
    Show(tr("No graph page is active."));
    return;
  }
  try {
    m_table = m_measurements.Measure(*m_page);
  } catch (const std::exception& e) {
    m_table = MeasurementTable();
    Show(ErrorText(e, tr("measure %1").arg(m_page->Name())));
    return;
  }
  // The page type is checked after measuring, so for a histogram or spectrum the note below takes
  // the place of the table's own notes.
  if (m_page->Type() == CGraphPage::kHistogram) {
    Show(tr("Measurements are taken on XY plots; this graph is a histogram."));
  } else if (m_page->Type() == CGraphPage::kSpectrum) {
    Show(tr("Measurements are taken on XY plots; this graph is a spectrum."));
  } else if (m_table.header.isEmpty()) {
    Show(tr("Add an X cursor to the graph to measure its plots."));
  } else {
    // With no notes the joined text is empty, and Show then hides the label.
    Show(m_table.notes.join(QLatin1Char('\n')));
  }
}

void CMeasurementsWnd::Show(const QString& note) {
  m_view->clear();
  // Column count comes from the header; a row shorter than the header leaves its last cells empty.
  m_view->setColumnCount(static_cast<int>(m_table.header.size()));
  m_view->setHorizontalHeaderLabels(m_table.header);
  m_view->setRowCount(static_cast<int>(m_table.rows.size()));
  for (std::size_t r = 0; r < m_table.rows.size(); ++r) {
    const QStringList& row = m_table.rows[r];
    for (qsizetype c = 0; c < row.size(); ++c) {
      m_view->setItem(static_cast<int>(r), static_cast<int>(c), new QTableWidgetItem(row[c]));
    }
  }
  m_view->resizeColumnsToContents();
  m_note->setText(note);
  m_note->setVisible(!note.isEmpty());
  // Copy is offered only when there is a header, which is the same test Refresh uses for the
  // missing-cursor hint.
  m_copy->setEnabled(!m_table.header.isEmpty());
}

}  // namespace vexaplot
