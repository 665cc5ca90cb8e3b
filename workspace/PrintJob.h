#pragma once

class QPagedPaintDevice;

namespace vexaplot {

class CWorkspaceFrame;

// Prints every graph page of every document of the frame on device, one sheet per page, in the
// order of the documents and then of their pages (CGraphPage::PrintPage). Returns the number of
// sheets, or -1 when the device cannot be drawn on. Without any graph page nothing is drawn and
// no sheet is begun. Throws what a page throws; the sheets before it stay printed.
int PrintDocuments(const CWorkspaceFrame& frame, QPagedPaintDevice& device);

}  // namespace vexaplot
