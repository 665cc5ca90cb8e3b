/*
 * Gathers every graph page of the frame's documents first, so that with none the painter is never
 * begun. It then prints them with one painter, starting a new sheet before each page except the
 * first.
 */
#include "PrintJob.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <vector>

#include "GraphPage.h"
#include "WorkspaceHost.h"

namespace vexaplot {

int PrintDocuments(const CWorkspaceFrame& frame, QPagedPaintDevice& device) {
  std::vector<CGraphPage*> pages;
  for (int d = 0; d < frame.DocumentCount(); ++d) {
    CWorkspaceDocument& document = frame.DocumentAt(d);
    for (int p = 0; p < document.GraphPageCount(); ++p) pages.push_back(document.GraphPage(p));
  }
  if (pages.empty()) return 0;
  QPainter painter;
  if (!painter.begin(&device)) return -1;
  int sheets = 0;
  for (CGraphPage* page : pages) {
    if (sheets > 0) device.newPage();
    page->PrintPage(painter, device);
    ++sheets;
  }
  painter.end();
  return sheets;
}

}  // namespace vexaplot
