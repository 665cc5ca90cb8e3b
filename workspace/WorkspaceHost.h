#pragma once

namespace vexaplot {

class CChildFrameData;
class CGraphPage;

// A document as the workspace files see it: its data side and its graph pages in tab order.
// The document window implements it.
class CWorkspaceDocument {
 public:
  virtual ~CWorkspaceDocument() = default;

  virtual CChildFrameData& DocumentData() = 0;
  virtual int GraphPageCount() const = 0;
  // Throws CInvalidArgument for an index outside the pages.
  virtual CGraphPage* GraphPage(int index) const = 0;
  // Appends a page "Graph-<n>" with its tab; returns its index.
  virtual int AddGraphPage() = 0;
};

// The workspace tree's part in opening and closing documents.
class CDocumentTree {
 public:
  virtual ~CDocumentTree() = default;

  // Lists a document with its graphs, axes and plots, and binds every plot record of the
  // document to it.
  virtual void AddDocumentNode(CWorkspaceDocument& document) = 0;
  // Drops the node of a document that has closed; the pointer serves as identity only.
  virtual void RemoveDocumentNode(const CWorkspaceDocument* document) = 0;
};

// A tree that lists nothing, for a frame that has no workspace tree.
class CNoDocumentTree final : public CDocumentTree {
 public:
  void AddDocumentNode(CWorkspaceDocument&) override {}
  void RemoveDocumentNode(const CWorkspaceDocument*) override {}
};

// The main frame as the workspace files see it: the list of open documents, the making of
// document windows and the workspace tree.
class CWorkspaceFrame {
 public:
  virtual ~CWorkspaceFrame() = default;

  virtual int DocumentCount() const = 0;
  // Index 0 .. DocumentCount-1, in the order the documents were made.
  virtual CWorkspaceDocument& DocumentAt(int index) const = 0;
  // A new document window titled "empty" with the page "Graph-1", not yet in the list;
  // nullptr when no window can be made.
  virtual CWorkspaceDocument* NewDocumentFrame() = 0;
  // Appends a document to the end of the list.
  virtual void AppendDocument(CWorkspaceDocument& document) = 0;
  virtual CDocumentTree& DocumentTree() = 0;
};

}  // namespace vexaplot
