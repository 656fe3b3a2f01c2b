#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "console/output_file.h"

namespace console {
namespace {

FileIdentity identity(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// Waits for the exclusive lock. A file system without advisory locks (some
// network mounts) still takes the output: the lock only orders runs.
bool lock_exclusively(int fd) {
  for (;;) {
    if (::flock(fd, LOCK_EX) == 0) return true;
    if (errno == EINTR) continue;
    return errno == ENOLCK || errno == EINVAL || errno == EOPNOTSUPP;
  }
}

}  // namespace

std::optional<FileIdentity> identity_of(const std::string& path) {
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return std::nullopt;
  return identity(info);
}

std::vector<FileIdentity> standard_stream_identities() {
  std::vector<FileIdentity> identities;
  for (const int fd : {1, 2}) {
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) identities.push_back(identity(info));
  }
  return identities;
}

int create_file_anew(const std::string& path, const std::vector<FileIdentity>& inputs) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    ::close(fd);
    return -1;
  }
  // A device or a pipe holds nothing that truncating could lose, and is
  // neither locked nor truncated.
  if (!S_ISREG(info.st_mode)) return fd;
  const bool is_input = std::find(inputs.begin(), inputs.end(), identity(info)) != inputs.end();
  if (is_input || !lock_exclusively(fd) || ::ftruncate(fd, 0) != 0) {
    const int error = is_input ? EEXIST : errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

}  // namespace console
