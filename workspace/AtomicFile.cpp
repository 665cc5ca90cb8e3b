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

// The file a path names at the end of its symbolic links (the path itself when it is none);
// the link's target need not exist. Empty, with error set, for a loop or a link that cannot be
// read.
std::string ResolveLinks(const std::string& path, int& error) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 4096), '\0');
    const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
    if (n < 0) {
      error = errno;
      return {};
    }
    target.resize(static_cast<std::size_t>(n));
    if (target.empty() || target.front() != '/') {
      const std::string folder = FolderOf(current);
      target = (folder == "/" ? "" : folder) + "/" + target;
    }
    current = target;
  }
  error = ELOOP;
  return {};
}

// Where no file can be made beside the target (a folder the user may not write, a name too
// long for a suffix), the target itself is rewritten.
std::string WriteInPlace(const std::string& path, std::string_view bytes,
                         const std::string& whyNotBeside) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return whyNotBeside + "; " + Failure("cannot open", path, errno);
  std::string failure;
  if (!WriteAll(fd, bytes)) {
    failure = Failure("cannot write", path, errno);
  } else if (::fsync(fd) != 0) {
    failure = Failure("cannot flush", path, errno);
  }
  if (::close(fd) != 0 && failure.empty()) failure = Failure("cannot close", path, errno);
  return failure;
}

}  // namespace

std::string WriteFileAtomically(const std::string& linkPath, std::string_view bytes) {
  int error = 0;
  const std::string path = ResolveLinks(linkPath, error);
  if (path.empty()) return Failure("cannot follow the links of", linkPath, error);
  std::string temporary;
  const int fd = CreateTemporary(path, temporary, error);
  if (fd < 0) {
    const std::string whyNotBeside = Failure("cannot create a file beside", path, error);
    struct stat info {};
    const bool exists = ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    return exists ? WriteInPlace(path, bytes, whyNotBeside) : whyNotBeside;
  }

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
