#pragma once

#include <QObject>
#include <QUndoCommand>
#include <QUndoStack>

namespace vexaplot {

// A command whose change has been made when it is pushed: its first redo does nothing, the later
// ones make the change again (Redo).
class CMadeCommand : public QUndoCommand {
 public:
  using QUndoCommand::QUndoCommand;
  void redo() final {
    if (m_first) {
      m_first = false;
      return;
    }
    Redo();
  }

 protected:
  virtual void Redo() = 0;

 private:
  bool m_first = true;
};

// What the user has changed in the workspace since it was last read or written.
//
// Every change the user makes through the tree, the properties pane or the commands that add
// and close documents goes through here. A change that can revert itself comes as a command and
// is pushed on the stack; a change without a command of its own only marks the workspace
// changed. The stack's clean state is the workspace as it was last saved or opened: the title's
// mark and the question before the workspace is left both follow it.
class CWorkspaceHistory : public QObject {
  Q_OBJECT

 public:
  explicit CWorkspaceHistory(QObject* parent = nullptr);

  QUndoStack& Stack() { return m_stack; }
  // Runs the command (its redo) and keeps it for Undo.
  void Push(QUndoCommand* command);
  // A change has been made that cannot be reverted from here: the workspace differs from its
  // file until the next save, whatever is undone.
  void MarkChanged();
  // The commands kept can no longer be undone (they refer to what is gone): drops them, and the
  // workspace stays changed.
  void Forget();
  // The workspace now is what its file holds.
  void MarkSaved();
  // A workspace read afresh (or none at all): nothing to undo, nothing changed.
  void Reset();
  bool IsModified() const { return !m_stack.isClean(); }

 signals:
  void ModifiedChanged(bool modified);

 private:
  QUndoStack m_stack;
};

}  // namespace vexaplot
