#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "console/file_pair.h"
#include "console/program_exit.h"

// Windows keeps a file that a program has open from being renamed or
// replaced, which orders a replacement against the readers of the pair:
// no lock of the tool set's own is taken there.
namespace console {
namespace {

constexpr int kCreateFlags = _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT;

// A name beside `target` that no file is likely to have (".LOAN.RUL.3f9a2c").
std::string name_beside(const std::string& target) {
  static std::mt19937 random{std::random_device{}()};
  char suffix[8];
  std::snprintf(suffix, sizeof suffix, "%06x", static_cast<unsigned>(random() & 0xFFFFFF));
  const std::size_t slash = target.find_last_of("/\\");
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  const std::string dot_name = "." + base + "." + suffix;
  return slash == std::string::npos ? dot_name : target.substr(0, slash + 1) + dot_name;
}

int error_number() {
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
      return EACCES;
    case ERROR_DISK_FULL:
      return ENOSPC;
    default:
      return EIO;
  }
}

bool move(const std::string& from, const std::string& to) {
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

}  // namespace

std::unique_ptr<PairReading> PairReading::open(const std::string& first) {
  const int fd = _open(first.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) return nullptr;
  return std::unique_ptr<PairReading>(new PairReading(fd));
}

PairReading::~PairReading() {
  _close(fd_);
}

bool PairReading::read(std::size_t max, std::string& bytes) {
  _lseek(fd_, 0, SEEK_SET);
  bytes.assign(max, '\0');
  std::size_t got = 0;
  while (got < max) {
    const int n = _read(fd_, bytes.data() + got, static_cast<unsigned>(max - got));
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return true;
}

// One file of the pair: where it goes, and the new file until it is there,
// made under a name beside it.
struct PairReplacement::Side {
  std::string name;
  std::string temporary;
  bool placed = false;

  explicit Side(const std::string& given) : name(given) {}
  ~Side() {
    if (!placed && !temporary.empty()) DeleteFileA(temporary.c_str());
  }

  void make() {
    for (int attempt = 0; temporary.empty(); ++attempt) {
      const std::string candidate = name_beside(name);
      const int fd = _open(candidate.c_str(), kCreateFlags, _S_IREAD | _S_IWRITE);
      if (fd >= 0) {
        _close(fd);
        temporary = candidate;
      } else if (errno != EEXIST || attempt == 100) {
        throw_io_failure(name, errno);
      }
    }
  }

  std::unique_ptr<LineWriter> writer() {
    make();
    const int fd = _open(temporary.c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) throw_io_failure(name, errno);
    return LineWriter::adopt(fd, name);
  }
};

PairReplacement::PairReplacement(const std::string& first, const std::string& second)
    : first_(std::make_unique<Side>(first)), second_(std::make_unique<Side>(second)) {}

PairReplacement::~PairReplacement() = default;

std::unique_ptr<LineWriter> PairReplacement::first_writer() {
  return first_->writer();
}

std::unique_ptr<LineWriter> PairReplacement::second_writer() {
  return second_->writer();
}

void PairReplacement::commit() {
  Side& first = *first_;
  Side& second = *second_;
  first.make();
  second.make();
  // The old first file keeps a name of its own until the pair is in place.
  std::string backup;
  if (GetFileAttributesA(first.name.c_str()) != INVALID_FILE_ATTRIBUTES) {
    backup = name_beside(first.name);
    if (!move(first.name, backup)) throw_io_failure(first.name, error_number());
  }
  if (!move(first.temporary, first.name)) {
    const int error = error_number();
    if (!backup.empty()) move(backup, first.name);
    throw_io_failure(first.name, error);
  }
  first.placed = true;
  if (!move(second.temporary, second.name)) {
    const int error = error_number();
    if (backup.empty()) {
      DeleteFileA(first.name.c_str());
    } else {
      move(backup, first.name);
    }
    throw_io_failure(second.name, error);
  }
  second.placed = true;
  if (!backup.empty()) DeleteFileA(backup.c_str());
}

}  // namespace console
