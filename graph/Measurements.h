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
// mean, RMS and peak-to-peak of the plot's samples between them.
struct MeasurementTable {
  QStringList header;
  std::vector<QStringList> rows;
  // Tab-separated lines, the header first.
  QString ToTabSeparated() const;
};

// Measures a page from its plots' columns (not from what is drawn). Keeps one sample index per
// plot until the plot's binding or the page's data change, so that measuring again while a
// cursor is dragged costs no pass over the rows.
class CMeasurements {
 public:
  // Empty table without X cursors or on a histogram page. Plots without a document or a data
  // column have no row. A cell without a value (a cursor outside the plot's X range, no sample
  // between the cursors) is empty. Throws CInvalidArgument for a plot bound to a column that is
  // not in its document or has fewer X rows than data rows.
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
