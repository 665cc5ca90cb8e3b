/*
 * Writes an export through a temporary file beside the target. Open() makes that file with O_EXCL
 * under a random name and opens the device, writeData() passes every byte to its descriptor with
 * raw write calls, and Commit() syncs, closes and renames it over the target. Fail() keeps the
 * first error in m_failure; from then on writes refuse and Commit() discards. Discard(), which the
 * destructor also runs, closes the descriptor and unlinks any temporary that is still named.
 */
#include "ExportFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>

namespace vexaplot {

CExportFile::CExportFile(const QString& path) : m_path(path) {}

CExportFile::~CExportFile() { Discard(); }

bool CExportFile::Open() {
  const QFileInfo target(m_path);
  const QString folder = target.path();
  const QString name = target.fileName();
  // O_EXCL: the new file is made here, never reached through a link someone put in its place.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Only EEXIST, a name already taken, makes another name worth trying. If all 100 names are
    // taken, errno is still EEXIST when the loop ends, and Open() fails with that error.
    m_temporary = QDir(folder).filePath(
        QStringLiteral(".%1.tmp%2")
            .arg(name, QString::number(QRandomGenerator::global()->generate())));
    m_fd = ::open(QFile::encodeName(m_temporary).constData(),
                  O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (m_fd >= 0 || errno != EEXIST) break;
  }
  if (m_fd < 0) {
    Fail(errno);
    m_temporary.clear();
    return false;
  }
  struct stat old {};
  // lstat does not follow a link, so only a regular file at the path lends its permission bits. A
  // link or a missing target leaves the new file at 0666 less the umask.
  if (::lstat(QFile::encodeName(m_path).constData(), &old) == 0 && S_ISREG(old.st_mode)) {
    ::fchmod(m_fd, old.st_mode & 07777);
  }
  // QIODevice::open only sets the mode here. If it fails, the descriptor is closed and the
  // temporary is unlinked before false is returned.
  if (QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return true;
  Fail(EBADF);
  Discard();
  return false;
}

bool CExportFile::Commit() {
  if (m_fd < 0) {
    if (m_failure.isEmpty()) Fail(EBADF);
    return false;
  }
  // The sync runs only while nothing has failed. The close runs either way so the descriptor is
  // released, but its error counts only when no error came first.
  if (m_failure.isEmpty() && ::fsync(m_fd) != 0) Fail(errno);
  if (::close(m_fd) != 0 && m_failure.isEmpty()) Fail(errno);
  m_fd = -1;
  QIODevice::close();
  if (m_failure.isEmpty() && ::rename(QFile::encodeName(m_temporary).constData(),
                                      QFile::encodeName(m_path).constData()) != 0) {
    Fail(errno);
  }
  if (!m_failure.isEmpty()) {
    Discard();
    return false;
  }
  m_temporary.clear();
  return true;
}

qint64 CExportFile::readData(char*, qint64) { return -1; }

qint64 CExportFile::writeData(const char* data, qint64 size) {
  if (m_fd < 0 || !m_failure.isEmpty()) return -1;
  qint64 done = 0;
  while (done < size) {
    const ssize_t n = ::write(m_fd, data + done, static_cast<size_t>(size - done));
    // EINTR retries the same rest of the buffer. A short write advances done and loops. A return
    // of 0 is recorded as ENOSPC, so the loop cannot spin.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Fail(n < 0 ? errno : ENOSPC);
      return -1;
    }
    done += n;
  }
  return done;
}

void CExportFile::Fail(int error) {
  // Only the first error is kept, so Failure() names the cause and not a later consequence such as
  // a failed close.
  if (m_failure.isEmpty()) m_failure = qt_error_string(error);
}

void CExportFile::Discard() {
  if (m_fd >= 0) {
    ::close(m_fd);
    m_fd = -1;
  }
  if (isOpen()) QIODevice::close();
  if (!m_temporary.isEmpty()) {
    ::unlink(QFile::encodeName(m_temporary).constData());
    m_temporary.clear();
  }
}

}  // namespace vexaplot
