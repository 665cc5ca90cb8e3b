#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <string>

#include "AtomicFile.h"

namespace vexaplot {
namespace {

class AtomicFile : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return m_dir.filePath(name).toStdString(); }
  std::string Read(const char* name) const {
    QFile file(m_dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll().toStdString();
  }
  QStringList Entries() const {
    return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  }

  QTemporaryDir m_dir;
};

TEST_F(AtomicFile, WritesAndReplacesKeepingPermissions) {
  ASSERT_EQ(WriteFileAtomically(Path("run.gph"), "first"), "");
  EXPECT_EQ(Read("run.gph"), "first");
  ASSERT_EQ(::chmod(Path("run.gph").c_str(), 0640), 0);
  ASSERT_EQ(WriteFileAtomically(Path("run.gph"), std::string("second\0\xff", 8)), "");
  EXPECT_EQ(Read("run.gph"), std::string("second\0\xff", 8));
  struct stat info {};
  ASSERT_EQ(::stat(Path("run.gph").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("run.gph")});
}

// A save that cannot finish leaves what was there and no temporary file, and says why.
TEST_F(AtomicFile, FailureLeavesTheOldFile) {
  ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("run.gph")));
  ASSERT_EQ(WriteFileAtomically(Path("run.gph/inner"), "x"), "");
  const std::string message = WriteFileAtomically(Path("run.gph"), "new");
  EXPECT_NE(message.find("run.gph"), std::string::npos) << message;
  EXPECT_NE(message.find(std::strerror(EISDIR)), std::string::npos) << message;
  EXPECT_EQ(Read("run.gph/inner"), "x");
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("run.gph")});

  const std::string missing = WriteFileAtomically(Path("nowhere/run.gph"), "new");
  EXPECT_NE(missing.find(std::strerror(ENOENT)), std::string::npos) << missing;
}

// Saving over a symbolic link writes the file the link leads to, next to it, with its mode;
// the link stays a link. Chains and relative targets are followed; a dangling link makes its
// target.
TEST_F(AtomicFile, SymbolicLinksWriteTheirTarget) {
  ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("real")));
  ASSERT_EQ(WriteFileAtomically(Path("real/run.gph"), "old"), "");
  ASSERT_EQ(::chmod(Path("real/run.gph").c_str(), 0604), 0);
  ASSERT_EQ(::symlink("real/run.gph", Path("link.gph").c_str()), 0);
  ASSERT_EQ(::symlink(Path("link.gph").c_str(), Path("chain.gph").c_str()), 0);
  ASSERT_EQ(::symlink("real/new.gph", Path("dangling.gph").c_str()), 0);

  ASSERT_EQ(WriteFileAtomically(Path("chain.gph"), "new"), "");
  ASSERT_EQ(WriteFileAtomically(Path("dangling.gph"), "made"), "");
  EXPECT_EQ(Read("real/run.gph"), "new");
  EXPECT_EQ(Read("real/new.gph"), "made");
  struct stat info {};
  for (const char* link : {"link.gph", "chain.gph", "dangling.gph"}) {
    SCOPED_TRACE(link);
    ASSERT_EQ(::lstat(Path(link).c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
  }
  ASSERT_EQ(::stat(Path("real/run.gph").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0604u);
  EXPECT_EQ(QDir(m_dir.filePath(QStringLiteral("real")))
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList({QStringLiteral("new.gph"), QStringLiteral("run.gph")}));

  ASSERT_EQ(::symlink("loop.gph", Path("loop.gph").c_str()), 0);
  const std::string loop = WriteFileAtomically(Path("loop.gph"), "x");
  EXPECT_NE(loop.find(std::strerror(ELOOP)), std::string::npos) << loop;
}

// Where no file can be made beside the target (here: its name leaves no room for a suffix), an
// existing file is rewritten in place without a word; only a failure of that is told.
TEST_F(AtomicFile, NoRoomBesideWritesInPlace) {
  const std::string name(250, 'w');
  QFile old(m_dir.filePath(QString::fromStdString(name)));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old");
  old.close();
  ASSERT_EQ(::chmod(Path(name.c_str()).c_str(), 0640), 0);
  ASSERT_EQ(WriteFileAtomically(Path(name.c_str()), "new contents"), "");
  EXPECT_EQ(Read(name.c_str()), "new contents");
  struct stat info {};
  ASSERT_EQ(::stat(Path(name.c_str()).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(Entries(), QStringList{QString::fromStdString(name)});

  const std::string other(251, 'o');  // not there: nothing to write in place
  const std::string message = WriteFileAtomically(Path(other.c_str()), "x");
  EXPECT_NE(message.find(std::strerror(ENAMETOOLONG)), std::string::npos) << message;
}

}  // namespace
}  // namespace vexaplot
