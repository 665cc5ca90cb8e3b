/*
 * Wraps a QUndoStack whose clean state stands for the saved workspace. The constructor forwards
 * each change of that state, inverted, as ModifiedChanged; the other methods push commands or move
 * the clean state.
 */
#include "WorkspaceHistory.h"

namespace vexaplot {

CWorkspaceHistory::CWorkspaceHistory(QObject* parent) : QObject(parent) {
  connect(&m_stack, &QUndoStack::cleanChanged, this,
          [this](bool clean) { emit ModifiedChanged(!clean); });
}

void CWorkspaceHistory::Push(QUndoCommand* command) { m_stack.push(command); }

void CWorkspaceHistory::MarkChanged() { m_stack.resetClean(); }

void CWorkspaceHistory::Forget() {
  m_stack.clear();
  m_stack.resetClean();
}

void CWorkspaceHistory::MarkSaved() { m_stack.setClean(); }

void CWorkspaceHistory::Reset() {
  m_stack.clear();
  m_stack.setClean();  // clear() alone leaves an empty stack as it was: changed
}

}  // namespace vexaplot
