/*
 * Checks the path helpers used for workspace files: splitting a workspace path into folder and
 * file name, turning a data file path into one relative to a folder, joining a stored path back
 * onto a folder, and telling whether a path has an extension. Each table-driven test runs its rows
 * under SCOPED_TRACE, so a failing row names its inputs. StoredPathsReadBack ties the two
 * directions together: the relative form that is written must join back to the same file.
 */
#include <gtest/gtest.h>

#include <string>

#include "TextConv.h"
#include "WorkspacePath.h"

namespace vexaplot {
namespace {

// Converts to UTF-8 so gtest can print a mismatch readably and SCOPED_TRACE can show the row as a
// narrow string.
std::string U8(const std::u16string& text) { return ToUtf8(text); }

TEST(WorkspacePath, FolderAndFileName) {
  EXPECT_EQ(WorkspaceFolder(u"/work/run.gph"), u"/work");
  EXPECT_EQ(WorkspaceFolder(u"/run.gph"), u"/");
  // A bare file name has no folder part, so the folder comes back empty rather than ".".
  EXPECT_EQ(WorkspaceFolder(u"run.gph"), u"");
  EXPECT_EQ(FileNamePart(u"/work/run.gph"), u"run.gph");
  EXPECT_EQ(FileNamePart(u"run.gph"), u"run.gph");
}

TEST(WorkspacePath, RelativeFilePath) {
  struct Row {
    const char16_t* folder;
    const char16_t* file;
    const char16_t* relative;
  };
  // "/workshop" must not count as inside "/work", and "." and ".." in the file are folded first.
  // Relative inputs and an empty folder leave the path unchanged. Example: folder /work/a/b and
  // file /work/c.csv climb two folders to /work, giving "../../c.csv".
  const Row rows[] = {
      {u"/work", u"/work/data/log1.csv", u"./data/log1.csv"},
      {u"/work/", u"/work/log1.csv", u"./log1.csv"},
      {u"/work/a/b", u"/work/c.csv", u"../../c.csv"},
      {u"/work/a", u"/work/a/../b/./c.csv", u"../b/c.csv"},
      {u"/", u"/c.csv", u"./c.csv"},
      {u"/work", u"/workshop/c.csv", u"../workshop/c.csv"},
      {u"/work", u"..data", u"..data"},
      {u"/work", u"empty", u"empty"},
      {u"", u"/work/c.csv", u"/work/c.csv"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(U8(row.folder) + " | " + U8(row.file));
    EXPECT_EQ(U8(RelativeFilePath(row.folder, row.file)), U8(row.relative));
  }
}

TEST(WorkspacePath, JoinStoredPath) {
  struct Row {
    const char16_t* folder;
    const char16_t* stored;
    const char16_t* file;
  };
  // Stored paths may use backslashes, and they become slashes. Climbing above the root stops at
  // "/": /work with ../../../y.csv gives /y.csv. An absolute stored path is kept as it is, "./"
  // included.
  const Row rows[] = {
      {u"/work", u"./data/log1.csv", u"/work/data/log1.csv"},
      {u"/work", u".\\data\\log1.csv", u"/work/data/log1.csv"},
      {u"/work/a", u"..\\..\\x\\y.csv", u"/x/y.csv"},
      {u"/work", u"../../../y.csv", u"/y.csv"},
      {u"/work", u"y.csv", u"/work/y.csv"},
      {u"/work", u"/abs/./y.csv", u"/abs/./y.csv"},
      {u"/work", u"\\abs\\y.csv", u"/abs/y.csv"},
      {u"/", u"./y.csv", u"/y.csv"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(U8(row.folder) + " | " + U8(row.stored));
    EXPECT_EQ(U8(JoinWorkspacePath(row.folder, row.stored)), U8(row.file));
  }
}

// What the writer stores, the reader finds again.
TEST(WorkspacePath, StoredPathsReadBack) {
  // The last file has a space and characters outside ASCII, so they must survive the round trip
  // unchanged.
  const char16_t* files[] = {u"/work/data/log1.csv", u"/work/c.csv", u"/other/place/d.csv",
                             u"/work/sub dir/\u00e9\u0434.csv"};
  for (const char16_t* file : files) {
    SCOPED_TRACE(U8(file));
    EXPECT_EQ(U8(JoinWorkspacePath(u"/work/ws", RelativeFilePath(u"/work/ws", file))), U8(file));
  }
}

TEST(WorkspacePath, Extension) {
  struct Row {
    const char16_t* path;
    bool has;
  };
  // Only the last path component is looked at, so "/w.d/run" has none. A dot whose remainder
  // contains a space does not count. A trailing dot, or a name that starts with a dot, does count.
  const Row rows[] = {{u"/w/run", false},         {u"/w/run.xml", true}, {u"/w/run.gph", true},
                      {u"/w/run.", true},         {u"/w/.gph", true},    {u"/w.d/run", false},
                      {u"/w/my.run data", false}, {u"/w/a.b.c", true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(U8(row.path));
    EXPECT_EQ(HasExtension(row.path), row.has);
  }
}

}  // namespace
}  // namespace vexaplot
