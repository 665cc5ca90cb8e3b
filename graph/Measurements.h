#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "SampleIndex.h"

namespace vexaplot {

class CChildFrameData;
class CGraphPage;

// The measurements of a graph page at its X cursors, as a table with one row per fed plot:
// the plot's value at each X cursor, then, once there are two X cursors, the distance of the
// first two (in seconds on a date-time X axis) and its inverse, and the minimum, maximum,
// mean, RMS and peak-to-peak of the plot's samples between them that have a value, and how many
// those are.
struct MeasurementTable {
  QStringList header;
  std::vector<QStringList> rows;
  // Why a plot's row is empty, one text per such plot.
  QStringList notes;
  // Tab-separated lines, the header first.
  QString ToTabSeparated() const;
};

// Measures a page from its plots' columns (not from what is drawn). Keeps one sample index per
// plot until the plot's binding or the page's data change, so that measuring again while a
// cursor is dragged costs no pass over the rows.
class CMeasurements {
 public:
  // Empty table without X cursors or on a histogram page. Plots without a document or a data
  // column have no row. A value at a cursor is read where the plot's line crosses it, as the
  // line is drawn on the page's axes. A cell without a value (a cursor outside the plot's X
  // range or in a gap, no sample with a value between the cursors) is empty. A plot bound to a
  // column that is not in its document or has fewer X rows than data rows gets an empty row and
  // a note. A cursor outside the dates that can be written is named by its number.
  MeasurementTable Measure(CGraphPage& page);

 private:
  struct Entry {
    const CChildFrameData* document = nullptr;
    const void* columns = nullptr;
    int data = -1, xData = -1, start = 0, end = -1;
    unsigned generation = 0;
    std::unique_ptr<CSampleIndex> index;
  };
  const CSampleIndex& IndexOf(CGraphPage& page, int plot);

  const CGraphPage* m_page = nullptr;
  std::vector<Entry> m_entries;
};

}  // namespace vexaplot
