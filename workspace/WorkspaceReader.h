#pragma once

#include <deque>
#include <string>
#include <vector>

#include "XmlParser.h"

namespace vexaplot {

class CGraphPage;
class CWAxis;
class CWPlot;
class CWorkspaceDocument;
class CWorkspaceFrame;
template <class T>
class CWCollection;

// How a workspace load ended: the parser's error code (0, TinyXML's 1 to 15, 16, 17) and text,
// and whether the file was read completely: every element handled and every value taken. A
// comment after the root element sets code 17 and still reads the file completely.
struct WorkspaceLoad {
  int error = 0;
  std::u16string errorText;
  bool complete = false;
  // The plots that draw another document's file that the workspace does not open: they stay
  // empty. One line each (see BindPlotSources).
  std::vector<std::u16string> unboundSources;
};

// How much a workspace may build. Every graph page is a tab of its document's window and every
// document a window of its own: beyond these counts a workspace takes minutes to build and
// nobody could use what it shows.
struct WorkspaceLimits {
  int documents = 1000;
  int graphsPerDocument = 1000;
};

// Opens the documents of a workspace file: builds documents, pages, axes and plots through the
// frame, appends each document to the frame's list, then, for every document in the list
// (whatever it held before), adds it to the workspace tree, waits for a load of it that still
// runs (polling every 100 ms) and starts its load. A file that cannot be read, or an element
// the reader refuses, stops the building there; what was built so far is loaded all the same.
// A value the program cannot take (a graph "Type" other than 0 or 1, a "Separator" of more than
// one byte, a number of bins, a line width or a text beyond what a workspace may ask for) is
// left out, and the building goes on; the load then ends with code 16 and a text that names
// each such element, its line and the value. A document or a graph beyond the limits is
// refused and stops the building.
//
// workspacePath: the full path of the file; data file paths are read relative to its folder.
// Throws what the objects throw (CInvalidArgument for a "YAxis" that names no axis of the page,
// ...); the documents built so far then stay, without their loads.
WorkspaceLoad LoadWorkspace(CWorkspaceFrame& frame, const std::u16string& workspacePath,
                            const WorkspaceLimits& limits = {});

// Builds one element as the writers write it on its own (WriteXml of a page, an axis or a
// plot): a <Graph> becomes a further page of document, an <Axis> a further axis and a <Plot> a
// further plot of page, a page of document; each is appended and takes every value the text
// gives. Returns false when the text is not one such element or a value of it is refused (what
// was built stays). Throws what the objects throw.
bool ReadWorkspaceElement(CWorkspaceDocument& document, CGraphPage* page,
                          const std::u16string& text);

// False when the file is not XML at all (a data file, say): its first bytes, after a byte-order
// mark and white space, are not "<". A file that cannot be read counts as XML, so that its
// load tells why it failed.
bool IsXmlFile(const std::u16string& path);

// The element handler of a workspace load. Each element builds or takes the object it stands
// for; an element in a place the format has no room for is refused, like an unknown one.
class CWorkspaceReader {
 public:
  enum class Kind {
    None,
    DocumentList,
    Document,
    GraphList,
    Page,
    AxisList,
    Axis,
    PlotList,
    Plot,
    Derived
  };
  // An object made for an element, handed back as the parent of the element's children.
  struct Node {
    Kind kind;
    void* object;
  };

  CWorkspaceReader(CWorkspaceFrame& frame, std::u16string workspacePath,
                   WorkspaceLimits limits = {});

  // Texts of the file are UTF-8 (else ISO 8859-1).
  void SetUtf8(bool utf8) { m_utf8 = utf8; }

  // The handler for CXmlParser: parent is nullptr or a Node made by this reader; returns the
  // Node of the element, or nullptr to refuse it.
  void* OnXmlElement(void* parent, const _XMLELEM& element);

  // Readies the reader for one element of that name read on its own into document (and page,
  // for an axis or a plot), as a further one of its kind; returns the parent to hand it with,
  // or nullptr for a name that cannot stand alone.
  void* SingleElementParent(const char* name, CWorkspaceDocument& document, CGraphPage* page);

  // Text of a value of the file.
  std::u16string Decode(const char* value) const;

  // Records a value of an element that was left out, and why; without an attribute, the
  // element itself was refused.
  void RefuseValue(const _XMLELEM& element, const char* attribute, const std::u16string& reason);
  int RefusedCount() const { return m_refusedCount; }
  // One line per refused value (the first few), each starting with a line feed.
  std::u16string RefusalText() const;

 private:
  friend struct ReaderHandlers;

  Node* Keep(Kind kind, void* object);

  CWorkspaceFrame& m_frame;
  std::u16string m_folder;
  WorkspaceLimits m_limits;
  bool m_utf8 = false;
  std::deque<Node> m_nodes;  // stable addresses, alive as long as the reader
  static constexpr std::size_t kListedRefusals = 10;
  std::vector<std::u16string> m_refusals;
  int m_refusedCount = 0;

  CWorkspaceDocument* m_document = nullptr;
  CGraphPage* m_page = nullptr;
  CWCollection<CWAxis>* m_axes = nullptr;
  int m_graphCount = 0;
  int m_axisCount = 0;
  int m_plotCount = 0;
};

}  // namespace vexaplot
