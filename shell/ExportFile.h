#pragma once

#include <QIODevice>
#include <QString>

namespace vexaplot {

// A file that an export writes: it appears at its path whole or not at all, and nothing but
// that path is ever written. The bytes go to a new file beside the target (".<name>.tmp<n>" in
// the same folder); Commit() syncs it to disk and renames it over the target. A target that is a
// symbolic link is itself replaced, and whatever the link leads to stays as it was; a target
// that is a regular file keeps its permission bits. Every write is checked: after the first
// failure (a full disk, a file size limit) every further write fails too and Commit() removes
// the new file. A file not committed is removed when the device is destroyed.
//
// The device is sequential (it cannot seek) and write-only.
class CExportFile : public QIODevice {
 public:
  explicit CExportFile(const QString& path);
  ~CExportFile() override;
  CExportFile(const CExportFile&) = delete;
  CExportFile& operator=(const CExportFile&) = delete;

  // Why the file could not be written ("No space left on device"); empty while nothing failed.
  QString Failure() const { return m_failure; }

  // Makes the new file beside the target and opens the device for writing; false, with
  // Failure() set, when no file can be made there.
  bool Open();
  // Puts what was written in place of the target; false, with Failure() set and the new file
  // removed, when a write, the sync, the close or the rename failed. The device is closed
  // afterwards either way.
  bool Commit();

  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char* data, qint64 size) override;
  qint64 writeData(const char* data, qint64 size) override;

 private:
  void Fail(int error);
  void Discard();

  QString m_path;
  QString m_temporary;
  int m_fd = -1;
  QString m_failure;
};

}  // namespace vexaplot
