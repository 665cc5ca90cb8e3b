// The workspace's changes since it was saved: what the title's mark and the question before
// leaving the workspace follow.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QUndoCommand>

#include "WorkspaceHistory.h"

namespace vexaplot {
namespace {

// Sets a number; undoing puts the old one back.
class SetNumber : public QUndoCommand {
 public:
  SetNumber(int& target, int value) : m_target(target), m_value(value) {}
  void redo() override {
    m_old = m_target;
    m_target = m_value;
  }
  void undo() override { m_target = m_old; }

 private:
  int& m_target;
  int m_value;
  int m_old = 0;
};

TEST(WorkspaceHistory, ModifiedFollowsTheSavedState) {
  CWorkspaceHistory history;
  QSignalSpy told(&history, &CWorkspaceHistory::ModifiedChanged);
  int number = 0;
  EXPECT_FALSE(history.IsModified());

  history.Push(new SetNumber(number, 1));
  EXPECT_EQ(number, 1);
  EXPECT_TRUE(history.IsModified());
  history.Stack().undo();  // back to what was saved
  EXPECT_EQ(number, 0);
  EXPECT_FALSE(history.IsModified());
  history.Stack().redo();
  history.MarkSaved();
  EXPECT_FALSE(history.IsModified());

  // A change without a command of its own cannot be undone: undoing the commands before it
  // does not make the workspace what its file holds.
  history.MarkChanged();
  EXPECT_TRUE(history.IsModified());
  history.Stack().undo();
  EXPECT_TRUE(history.IsModified());
  history.MarkSaved();
  EXPECT_FALSE(history.IsModified());

  history.Push(new SetNumber(number, 2));
  history.Reset();  // a workspace read afresh
  EXPECT_FALSE(history.IsModified());
  EXPECT_EQ(history.Stack().count(), 0);

  QList<bool> sequence;
  for (const QList<QVariant>& signal : told) sequence << signal.at(0).toBool();
  EXPECT_EQ(sequence, QList<bool>({true, false, true, false, true, false, true, false}));
}

}  // namespace
}  // namespace vexaplot
