#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <random>
#include <vector>

#include "console/file_pair.h"
#include "console/program_exit.h"

namespace console {
namespace {

// Takes an advisory lock (LOCK_SH or LOCK_EX) on the file, waiting while
// another run holds one that stands in its way; false when the file system
// has no such locks (some network mounts).
bool lock(int fd, int kind) {
  for (;;) {
    if (::flock(fd, kind) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// True when `path` still leads to the file open on `fd`.
bool still_named(int fd, const std::string& path) {
  struct stat opened {};
  struct stat named {};
  return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Opens the file `path` leads to and locks it; when the name has been
// given to another file while the lock was awaited, that one is taken
// instead. -1 when there is no file to open (errno says why).
int open_locked(const std::string& path, int flags, int kind) {
  for (;;) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0 || !lock(fd, kind) || still_named(fd, path)) return fd;
    ::close(fd);
  }
}

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file that `path` leads to through its symbolic links (which may not
// exist yet, as at the end of a dangling link); a loop of links ends
// after as many links as the system itself follows.
std::string followed(std::string path) {
  for (int links = 0; links < 40; ++links) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
    std::vector<char> target(256);
    ssize_t size = 0;
    while ((size = ::readlink(path.c_str(), target.data(), target.size())) ==
           static_cast<ssize_t>(target.size())) {
      target.resize(target.size() * 2);
    }
    if (size <= 0) break;
    const std::string to(target.data(), static_cast<std::size_t>(size));
    path = to[0] == '/' || path.find('/') == std::string::npos ? to : directory_of(path) + "/" + to;
  }
  return path;
}

// A name beside `target` that no file is likely to have (".LOAN.RUL.3f9a2c").
std::string name_beside(const std::string& target) {
  static std::mt19937 random{std::random_device{}()};
  char suffix[8];
  std::snprintf(suffix, sizeof suffix, "%06x", static_cast<unsigned>(random() & 0xFFFFFF));
  const std::size_t slash = target.rfind('/');
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  const std::string dot_name = "." + base + "." + suffix;
  return slash == std::string::npos ? dot_name : target.substr(0, slash + 1) + dot_name;
}

// Swaps what two names of one folder lead to; false, with errno, where the
// system or the file system cannot.
bool exchange(const std::string& a, const std::string& b) {
#ifdef RENAME_EXCHANGE
  return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
#else
  errno = ENOSYS;
  return false;
#endif
}

// While one of these stands, the signals that a program can hold back are
// held back, and come when it is gone.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_;
};

}  // namespace

std::unique_ptr<PairReading> PairReading::open(const std::string& first) {
  const int fd = open_locked(first, O_RDONLY, LOCK_SH);
  if (fd < 0) return nullptr;
  return std::unique_ptr<PairReading>(new PairReading(fd));
}

PairReading::~PairReading() {
  ::close(fd_);
}

bool PairReading::read(std::size_t max, std::string& bytes) {
  // A file that cannot be moved in (a FIFO) is read from where it stands.
  ::lseek(fd_, 0, SEEK_SET);
  bytes.assign(max, '\0');
  std::size_t got = 0;
  while (got < max) {
    const ssize_t n = ::read(fd_, bytes.data() + got, max - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return true;
}

// One file of the pair: where it goes, and the new file until it is there.
struct PairReplacement::Side {
  std::string name;    // as given, for messages
  std::string target;  // the file the name leads to
  int fd = -1;         // the new file, open for writing once made
  // Where the system can, the new file has no name until it is put in
  // place, so that a run ended by any signal, SIGKILL too, leaves nothing
  // beside the target; otherwise it is made under a name beside it.
  bool nameless = false;
  std::string temporary;  // its name of the moment
  bool placed = false;

  explicit Side(const std::string& given) : name(given), target(followed(given)) {}
  ~Side() {
    if (fd >= 0) ::close(fd);
    if (!placed && !temporary.empty()) ::unlink(temporary.c_str());
  }

  void make() {
    if (fd >= 0) return;
#ifdef O_TMPFILE
    fd = ::open(directory_of(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
      // It is put in place by its descriptor's name in /proc.
      if (::access(proc_name().c_str(), W_OK) == 0) {
        nameless = true;
      } else {
        ::close(fd);
        fd = -1;
      }
    }
#endif
    for (int attempt = 0; fd < 0; ++attempt) {
      const std::string candidate = name_beside(target);
      fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) {
        temporary = candidate;
      } else if (errno != EEXIST || attempt == 100) {
        throw_io_failure(name, errno);
      }
    }
    // The mode of the file it replaces, and its owner and group where the
    // user may give them (a group the user belongs to, say).
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
      const bool given = ::fchown(fd, old.st_uid, old.st_gid) == 0 ||
                         ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
      static_cast<void>(given);  // else the file stays the user's, as a new one is
      if (::fchmod(fd, old.st_mode & 07777) != 0) throw_io_failure(name, errno);
    }
  }

  std::unique_ptr<LineWriter> writer() {
    make();
    const int copy = ::dup(fd);
    if (copy < 0) throw_io_failure(name, errno);
    return LineWriter::adopt(copy, name);
  }

  std::string proc_name() const {
    return "/proc/self/fd/" + std::to_string(fd);
  }

  // Gives a nameless file its name of the moment; false with errno.
  bool name_it() {
    for (int attempt = 0; nameless && temporary.empty(); ++attempt) {
      const std::string candidate = name_beside(target);
      if (::linkat(AT_FDCWD, proc_name().c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) ==
          0) {
        temporary = candidate;
      } else if (errno != EEXIST || attempt == 100) {
        return false;
      }
    }
    return true;
  }

  // Puts the named file where no file is; false with errno (EEXIST: a
  // file came there meanwhile).
  bool place_where_none_is() {
    if (::link(temporary.c_str(), target.c_str()) != 0) return false;
    ::unlink(temporary.c_str());
    temporary.clear();
    placed = true;
    return true;
  }
};

PairReplacement::PairReplacement(const std::string& first, const std::string& second)
    : first_(std::make_unique<Side>(first)), second_(std::make_unique<Side>(second)) {}

PairReplacement::~PairReplacement() = default;

std::unique_ptr<LineWriter> PairReplacement::first_writer() {
  first_->make();
  // The new first file is locked before it has a name, so that a reader
  // that opens it once it is in place waits for the second one to be.
  lock(first_->fd, LOCK_EX);
  return first_->writer();
}

std::unique_ptr<LineWriter> PairReplacement::second_writer() {
  return second_->writer();
}

void PairReplacement::commit() {
  Side& first = *first_;
  Side& second = *second_;
  first.make();
  lock(first.fd, LOCK_EX);
  second.make();

  // How the old first file is put back, should the second fail.
  enum class Undo { kRemoveNew, kExchangeBack, kRenameBack, kNothing } undo = Undo::kNothing;
  std::string backup;
  std::optional<SignalsHeld> signals_held;
  // The old first file, whose lock is held until the pair is in place.
  struct OldFirst {
    int fd = -1;
    ~OldFirst() {
      if (fd >= 0) ::close(fd);
    }
  } old;
  for (;;) {
    // Signals are let through while the pair is awaited.
    old.fd = open_locked(first.target, O_RDONLY, LOCK_EX);
    signals_held.emplace();
    if (!first.name_it()) throw_io_failure(first.name, errno);
    if (!second.name_it()) throw_io_failure(second.name, errno);
    struct stat info {};
    if (::stat(first.target.c_str(), &info) != 0) {
      if (first.place_where_none_is()) {
        undo = Undo::kRemoveNew;
        break;
      }
      if (errno != EEXIST) throw_io_failure(first.name, errno);
      // Another run put a first file there meanwhile: its pair is awaited.
      signals_held.reset();
      if (old.fd >= 0) ::close(old.fd);
      old.fd = -1;
      continue;
    }
    if (S_ISDIR(info.st_mode)) throw_io_failure(first.name, EISDIR);
    if (S_ISREG(info.st_mode) && exchange(first.temporary, first.target)) {
      // The old file now has the new one's name of the moment.
      undo = Undo::kExchangeBack;
    } else {
      // Where names cannot be swapped, the old file keeps a second name
      // until the pair is in place.
      backup = name_beside(first.target);
      undo = ::link(first.target.c_str(), backup.c_str()) == 0 ? Undo::kRenameBack : Undo::kNothing;
      if (undo == Undo::kNothing) backup.clear();
      if (::rename(first.temporary.c_str(), first.target.c_str()) != 0) {
        const int error = errno;
        if (!backup.empty()) ::unlink(backup.c_str());
        throw_io_failure(first.name, error);
      }
      first.temporary.clear();
    }
    first.placed = true;
    break;
  }

  const bool second_placed = ::rename(second.temporary.c_str(), second.target.c_str()) == 0;
  const int error = errno;
  if (second_placed) {
    second.placed = true;
    second.temporary.clear();
  }
  switch (undo) {
    case Undo::kRemoveNew:
      if (!second_placed) ::unlink(first.target.c_str());
      break;
    case Undo::kExchangeBack:
      // The temporary name holds the old file, or after the exchange back
      // the new one: either way it goes.
      if (!second_placed) exchange(first.temporary, first.target);
      ::unlink(first.temporary.c_str());
      first.temporary.clear();
      break;
    case Undo::kRenameBack:
      if (second_placed) {
        ::unlink(backup.c_str());
      } else {
        ::rename(backup.c_str(), first.target.c_str());
      }
      break;
    case Undo::kNothing:
      break;
  }
  if (!second_placed) throw_io_failure(second.name, error);
}

}  // namespace console
