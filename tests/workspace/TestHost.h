#pragma once

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "ChildFrameData.h"
#include "GraphPage.h"
#include "WorkspaceHost.h"

namespace vexaplot::test {

// A document with real graph pages and no window: it starts with the page "Graph-1", as a
// document window does.
class CTestDocument : public CWorkspaceDocument {
 public:
  CTestDocument() { m_pages.push_back(std::make_unique<CGraphPage>()); }

  CChildFrameData& DocumentData() override { return m_data; }
  int GraphPageCount() const override { return static_cast<int>(m_pages.size()); }
  CGraphPage* GraphPage(int index) const override {
    return m_pages.at(static_cast<std::size_t>(index)).get();
  }
  int AddGraphPage() override {
    m_pages.push_back(std::make_unique<CGraphPage>());
    m_pages.back()->SetName(QStringLiteral("Graph-%1").arg(m_pages.size()));
    return GraphPageCount() - 1;
  }

 private:
  CChildFrameData m_data;
  std::vector<std::unique_ptr<CGraphPage>> m_pages;
};

// Records the documents handed to the tree, in order.
class CRecordingTree : public CDocumentTree {
 public:
  void AddDocumentNode(CWorkspaceDocument& document) override { added.push_back(&document); }
  void RemoveDocumentNode(const CWorkspaceDocument*) override {}
  std::vector<CWorkspaceDocument*> added;
};

// A frame that owns the documents it makes; windowsLeft limits how many it can make.
class CTestFrame : public CWorkspaceFrame {
 public:
  int DocumentCount() const override { return static_cast<int>(m_list.size()); }
  CWorkspaceDocument& DocumentAt(int index) const override {
    return *m_list.at(static_cast<std::size_t>(index));
  }
  CWorkspaceDocument* NewDocumentFrame() override {
    if (windowsLeft == 0) return nullptr;
    --windowsLeft;
    return m_made.emplace_back(std::make_unique<CTestDocument>()).get();
  }
  void AppendDocument(CWorkspaceDocument& document) override { m_list.push_back(&document); }
  CDocumentTree& DocumentTree() override { return tree; }

  // A document made and appended as New does.
  CTestDocument& AddDocument() {
    auto* document = static_cast<CTestDocument*>(NewDocumentFrame());
    AppendDocument(*document);
    return *document;
  }
  CTestDocument& Doc(int index) const { return static_cast<CTestDocument&>(DocumentAt(index)); }
  CGraphPage& Page(int document, int page) const { return *Doc(document).GraphPage(page); }

  int windowsLeft = 1000;
  CRecordingTree tree;

 private:
  std::vector<std::unique_ptr<CTestDocument>> m_made;
  std::vector<CWorkspaceDocument*> m_list;
};

}  // namespace vexaplot::test
