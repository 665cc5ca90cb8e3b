#pragma once

#include "WorkspaceHost.h"

namespace vexaplot {

// A document as the workspace tree sees it: besides what workspace files use, its graph pages
// can be deleted. The document window implements it.
class CTreeDocument : public CWorkspaceDocument {
 public:
  // Removes the tab of page index, destroys the page and takes it out of the page list; the
  // pages behind it move up by one. Throws CInvalidArgument for an index outside the pages.
  virtual void DeleteGraphPage(int index) = 0;
};

}  // namespace vexaplot
