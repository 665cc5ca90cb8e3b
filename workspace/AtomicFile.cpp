#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace vexaplot {
namespace {

std::string Failure(const char* what, const std::string& path, int error) {
  return std::string(what) + " " + path + ": " + std::strerror(error);
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Opens a new file beside the target under a name no other file has.
int CreateTemporary(const std::string& path, std::string& temporary, int& error) {
  std::random_device seed;
  std::mt19937 random(seed());
  const std::string folder = FolderOf(path);
  const std::string name = path.substr(path.rfind('/') + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = (folder == "/" ? "" : folder) + "/." + name + ".tmp" + std::to_string(random());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    error = errno;
    if (error != EEXIST) return -1;
  }
  return -1;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The rename is on disk only once the folder is; a folder that cannot be synced (some file
// systems refuse) does not undo a save that has otherwise succeeded.
void SyncFolder(const std::string& path) {
  const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string WriteFileAtomically(const std::string& path, std::string_view bytes) {
  std::string temporary;
  int error = 0;
  const int fd = CreateTemporary(path, temporary, error);
  if (fd < 0) return Failure("cannot create a file beside", path, error);

  struct stat old {};
  const bool keepMode = ::stat(path.c_str(), &old) == 0;
  std::string failure;
  if (keepMode && ::fchmod(fd, old.st_mode & 07777) != 0) {
    failure = Failure("cannot set the permissions of", temporary, errno);
  } else if (!WriteAll(fd, bytes)) {
    failure = Failure("cannot write", temporary, errno);
  } else if (::fsync(fd) != 0) {
    failure = Failure("cannot flush", temporary, errno);
  }
  if (::close(fd) != 0 && failure.empty()) failure = Failure("cannot close", temporary, errno);
  if (failure.empty() && ::rename(temporary.c_str(), path.c_str()) != 0) {
    failure = Failure("cannot replace", path, errno);
  }
  if (!failure.empty()) {
    ::unlink(temporary.c_str());
    return failure;
  }
  SyncFolder(path);
  return {};
}

}  // namespace vexaplot
