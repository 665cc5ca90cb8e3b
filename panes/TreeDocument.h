#pragma once

#include "WorkspaceHost.h"

namespace vexaplot {

// A document as the panes see it: besides what workspace files use, its graph pages can be
// deleted, its window and tabs brought forward, its data handed to the pages again and its file
// loaded. The document window implements it.
class CTreeDocument : public CWorkspaceDocument {
 public:
  // Removes the tab of page index, destroys the page and takes it out of the page list; the
  // pages behind it move up by one. Throws CInvalidArgument for an index outside the pages.
  virtual void DeleteGraphPage(int index) = 0;
  // Moves page from, with its tab, to index to; the pages between move by one. Throws
  // CInvalidArgument for an index outside the pages.
  virtual void MoveGraphPage(int from, int to) = 0;
  // Closes the document window as its close button does.
  virtual void CloseFrame() = 0;
  // Brings the document window to the front of the document area.
  virtual void ActivateFrame() = 0;
  // Makes the tab that shows page the current one; nothing for a page of another document.
  virtual void ActivatePage(const CGraphPage* page) = 0;
  // The index of the page whose tab is the current one; 0 when none is.
  virtual int ActivePageIndex() const { return 0; }
  // Titles the window with the file name part of the document's file.
  virtual void UpdateFrameTitle() = 0;
  // Hands the document's columns to every graph page again, with the pages' current settings,
  // and returns when all have taken them. Leaves the window where it is. Errors of a page are
  // reported to the user.
  virtual void ReapplyData() = 0;
  // Loads the document's file at the user's request: a running load is stopped first (the
  // columns of the last completed load stay until the new data arrive), and the window comes to
  // the front when the new data arrive. Returns true if the load started.
  virtual bool LoadFile() = 0;
};

}  // namespace vexaplot
