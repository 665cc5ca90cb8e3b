#pragma once

#include <QString>
#include <functional>

namespace vexaplot {

class CGraphPage;
class CWorkspaceHistory;

// Makes every cursor drag the user ends on page one step of history ("Move Cursor"): Undo puts
// the cursor back where the drag began, Redo where it ended, each with its readouts. A step
// whose page or cursor is gone changes nothing; a readout that fails goes to report.
void RecordCursorMoves(CGraphPage& page, CWorkspaceHistory& history,
                       std::function<void(const QString&)> report);

}  // namespace vexaplot
