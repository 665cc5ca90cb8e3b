#include <gtest/gtest.h>
#include <sys/stat.h>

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

}  // namespace
}  // namespace vexaplot
