/*
 * Links plots to the documents whose files feed them, and finds the pages those links touch. A
 * plot record keeps its source twice: as a path (sourceFile) and, only while bound, as a pointer
 * (source). ForEachPlot walks every plot of every page of every document. BindPlotSources fills in
 * pointers by path. PagesFedBy and ReleasePlotSource collect the pages of plots fed by one
 * document, listing each page once through AddPage.
 */
#include "PlotSources.h"

#include <algorithm>
#include <filesystem>

#include "ChildFrameData.h"
#include "GraphPage.h"
#include "WorkspaceHost.h"
#include "WorkspacePath.h"

namespace vexaplot {
namespace {

bool SameFile(const std::u16string& a, const std::u16string& b) {
  // Paths are compared as text after lexical normalization, and nothing is looked up on disk. So
  // "/a/./b" and "/a/c/../b" match, but a symbolic link and its target do not. An empty path
  // matches nothing.
  if (a.empty() || b.empty()) return false;
  return std::filesystem::path(a).lexically_normal() == std::filesystem::path(b).lexically_normal();
}

// Calls visit(page, record) for every plot record of the documents.
template <class Visit>
void ForEachPlot(std::span<CWorkspaceDocument* const> documents, Visit visit) {
  for (CWorkspaceDocument* document : documents) {
    for (int g = 0; g < document->GraphPageCount(); ++g) {
      CGraphPage& page = *document->GraphPage(g);
      for (int i = 0; i < page.PlotCount(); ++i) visit(*document, page, page.Plot(i));
    }
  }
}

void AddPage(std::vector<FedPage>& pages, CGraphPage& page, CWorkspaceDocument& document) {
  // Pages are compared by address, so each page is listed once, in the order it is first met.
  const auto same = [&page](const FedPage& f) { return f.page == &page; };
  if (std::none_of(pages.begin(), pages.end(), same))
    pages.push_back({&page, &document.DocumentData()});
}

}  // namespace

std::vector<std::u16string> BindPlotSources(std::span<CWorkspaceDocument* const> documents) {
  std::vector<std::u16string> unbound;
  ForEachPlot(documents, [&](CWorkspaceDocument& owner, CGraphPage& page, _PlotData& p) {
    if (p.sourceFile.empty() || p.source != nullptr) return;
    for (CWorkspaceDocument* document : documents) {
      CChildFrameData& data = document->DocumentData();
      // A plot is never bound to its own document, even when its source file is that document's
      // file. The first other document with the same file wins.
      if (&data != &owner.DocumentData() && SameFile(data.File(), p.sourceFile)) {
        p.source = &data;
        return;
      }
    }
    unbound.push_back(p.plot->Name().toStdU16String() + u" in " + page.Name().toStdU16String() +
                      u" of " + FileNamePart(owner.DocumentData().File()) + u": " + p.sourceFile +
                      u" is not open");
  });
  return unbound;
}

std::vector<FedPage> PagesFedBy(std::span<CWorkspaceDocument* const> documents,
                                const CChildFrameData* source) {
  std::vector<FedPage> pages;
  ForEachPlot(documents, [&](CWorkspaceDocument& owner, CGraphPage& page, _PlotData& p) {
    // With source nullptr, this lists the pages of plots that have a source file but no bound
    // document.
    if (!p.sourceFile.empty() && p.source == source) AddPage(pages, page, owner);
  });
  return pages;
}

std::vector<FedPage> ReleasePlotSource(std::span<CWorkspaceDocument* const> documents,
                                       const CChildFrameData* closing) {
  std::vector<FedPage> pages;
  ForEachPlot(documents, [&](CWorkspaceDocument& owner, CGraphPage& page, _PlotData& p) {
    if (p.source != closing || p.sourceFile.empty()) return;
    p.source = nullptr;
    AddPage(pages, page, owner);
  });
  return pages;
}

}  // namespace vexaplot
