#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "console/output_file.h"

namespace console {
namespace {

std::optional<FileIdentity> identity_of_handle(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// Waits for the exclusive lock on the whole file (on Windows a lock also
// keeps other programs from writing there while the run lasts).
bool lock_exclusively(HANDLE handle) {
  OVERLAPPED from_start{};
  return LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &from_start) ||
         GetLastError() == ERROR_NOT_SUPPORTED;
}

}  // namespace

std::optional<FileIdentity> identity_of(const std::string& path) {
  if (path.empty()) return std::nullopt;
  // Opened for no access at all, which any file allows; a directory needs
  // the backup flag to be opened.
  const HANDLE handle =
      CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  const auto identity = identity_of_handle(handle);
  CloseHandle(handle);
  return identity;
}

std::vector<FileIdentity> standard_stream_identities() {
  std::vector<FileIdentity> identities;
  for (const DWORD stream : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    const HANDLE handle = GetStdHandle(stream);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
        GetFileType(handle) != FILE_TYPE_DISK)
      continue;
    if (const auto identity = identity_of_handle(handle)) identities.push_back(*identity);
  }
  return identities;
}

int create_file_anew(const std::string& path, const std::vector<FileIdentity>& inputs) {
  const int fd =
      _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
  if (fd < 0) return -1;
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  // A device (NUL, a printer) holds nothing that truncating could lose,
  // and is neither locked nor truncated.
  if (GetFileType(handle) != FILE_TYPE_DISK) return fd;
  const auto identity = identity_of_handle(handle);
  const bool is_input =
      identity && std::find(inputs.begin(), inputs.end(), *identity) != inputs.end();
  if (is_input || !lock_exclusively(handle) || _chsize_s(fd, 0) != 0) {
    _close(fd);
    errno = is_input ? EEXIST : EACCES;
    return -1;
  }
  return fd;
}

}  // namespace console
