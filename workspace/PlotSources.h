#pragma once

#include <span>
#include <string>
#include <vector>

namespace vexaplot {

class CChildFrameData;
class CGraphPage;
class CWorkspaceDocument;

// Plots that draw the columns of another document's file, so that runs lie on one graph. A
// plot knows its source by the file's path and, while that document is open, by pointer.

// A page with a plot fed by another document, and the page's own document.
struct FedPage {
  CGraphPage* page;
  CChildFrameData* document;
};

// Binds every plot of documents whose source is not bound to the document among documents
// whose file that is. Returns one line per plot left unbound (its file is not open), naming
// the plot, its graph, its document and the file.
std::vector<std::u16string> BindPlotSources(std::span<CWorkspaceDocument* const> documents);
// The pages among documents that hold a plot fed by source.
std::vector<FedPage> PagesFedBy(std::span<CWorkspaceDocument* const> documents,
                                const CChildFrameData* source);
// Lets go of a document that closes: the plots of documents that it fed keep its file and no
// longer point at it, and draw nothing from their next data apply on. Returns their pages.
std::vector<FedPage> ReleasePlotSource(std::span<CWorkspaceDocument* const> documents,
                                       const CChildFrameData* closing);

}  // namespace vexaplot
