#include "kbbuild/kbbuild.h"

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "console/help_version.h"
#include "console/program_exit.h"
#include "console/text_file.h"
#include "kbbuild/description.h"
#include "kbbuild/messages.h"

namespace kbbuild {
namespace {

namespace fs = std::filesystem;

void report(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
}

#ifdef _WIN32
constexpr int kWriteFlags = O_WRONLY | O_BINARY | O_NOINHERIT;
#else
constexpr int kWriteFlags = O_WRONLY | O_CLOEXEC;
#endif
constexpr int kCreateFlags = kWriteFlags | O_CREAT | O_EXCL;

// While one of these stands, the signals that a program can hold back are
// held back, and come when it is gone.
class SignalsHeld {
 public:
#ifdef _WIN32
  SignalsHeld() = default;
#else
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before_);
  }
  ~SignalsHeld() {
    sigprocmask(SIG_SETMASK, &before_, nullptr);
  }

 private:
  sigset_t before_;
#endif
};

// A file being built beside the one it replaces, removed unless kept.
class TemporaryFile {
 public:
  // Where the system can, the file has no name until it is kept, so that
  // a run ended by any signal, SIGKILL too, leaves nothing beside the
  // target; otherwise it is made under a name that no file has
  // (".LOAN.RUL.3f9a2c"). Either way it is readable as any other file the
  // user makes.
  explicit TemporaryFile(const fs::path& target) : target_(target) {
#ifdef O_TMPFILE
    const fs::path directory = target.parent_path().empty() ? "." : target.parent_path();
    nameless_fd_ = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (nameless_fd_ >= 0) {
      // keep() links it by its descriptor's name in /proc.
      path_ = "/proc/self/fd/" + std::to_string(nameless_fd_);
      if (::access(path_.c_str(), W_OK) == 0) return;
      ::close(nameless_fd_);
      nameless_fd_ = -1;
    }
#endif
    for (int attempt = 0;; ++attempt) {
      const std::string candidate = new_name();
      const int fd = ::open(candidate.c_str(), kCreateFlags, 0666);
      if (fd >= 0) {
        ::close(fd);
        path_ = candidate;
        return;
      }
      if (errno != EEXIST || attempt == 100) console::throw_io_failure(target.string(), errno);
    }
  }
  ~TemporaryFile() {
#ifdef O_TMPFILE
    if (nameless_fd_ >= 0) {
      ::close(nameless_fd_);
      return;
    }
#endif
    std::error_code ignored;
    if (!kept_) fs::remove(path_, ignored);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const std::string& path() const {
    return path_;
  }
  // A writer of the file, which is this run's own and empty: it is neither
  // locked nor emptied as an output made anew is. (Emptying a file makes
  // ext4 write it out when it is closed, which would hold up the files'
  // replacement that follows.)
  std::unique_ptr<console::LineWriter> writer() const {
#ifdef O_TMPFILE
    const int fd = nameless_fd_ >= 0 ? ::dup(nameless_fd_) : ::open(path_.c_str(), kWriteFlags);
#else
    const int fd = ::open(path_.c_str(), kWriteFlags);
#endif
    if (fd < 0) console::throw_io_failure(path_, errno);
    return console::LineWriter::adopt(fd, path_);
  }
  // Puts the file in its target's place (an existing file is replaced).
  void keep() {
    // A signal that would end the run waits until the file stands under
    // its target's name, so that no name of the moment is left behind.
    [[maybe_unused]] const SignalsHeld held;
#ifdef O_TMPFILE
    if (nameless_fd_ >= 0) {
      // A name for a moment, then the target's, which it replaces at once.
      for (int attempt = 0;; ++attempt) {
        const std::string name = new_name();
        if (::linkat(AT_FDCWD, path_.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
          path_ = name;
          break;
        }
        if (errno != EEXIST || attempt == 100) console::throw_io_failure(target_.string(), errno);
      }
    }
#endif
    std::error_code error;
    fs::rename(path_, target_, error);
    if (error) {
#ifdef O_TMPFILE
      if (nameless_fd_ >= 0) ::unlink(path_.c_str());
#endif
      console::throw_io_failure(target_.string(), error.value());
    }
    kept_ = true;
  }

 private:
  // A name beside the target that no file is likely to have.
  std::string new_name() const {
    static std::mt19937 random{std::random_device{}()};
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, "%06x", static_cast<unsigned>(random() & 0xFFFFFF));
    return (target_.parent_path() / ("." + target_.filename().string() + "." + suffix)).string();
  }

  fs::path target_;
  std::string path_;
  bool kept_ = false;
#ifdef O_TMPFILE
  int nameless_fd_ = -1;
#endif
};

// A file in the directory, named with a "/" between them on every system
// (Windows reads it as its own separator), so that messages name it alike.
fs::path in_directory(const fs::path& directory, const std::string& file) {
  return directory.has_filename() ? fs::path(directory.string() + "/" + file) : directory / file;
}

bool same_file(const fs::path& a, const fs::path& b) {
  std::error_code ignored;
  return fs::equivalent(a, b, ignored);
}

}  // namespace

int run_kbbuild(const std::vector<std::string>& given) {
  std::size_t options_end = 0;
  const std::vector<std::string> args = console::without_end_of_options(given, &options_end);
  const auto usage_error = [](const std::string& message) {
    report("kbbuild: " + message + "\n" + std::string(kTryHelp) + "\n");
    return 2;
  };
  for (std::size_t i = 0; i < options_end; ++i) {
    if (args[i].starts_with("--")) {
      return usage_error(std::string(kUnknownOption) + args[i] + "'");
    }
  }
  if (args.empty()) return usage_error(std::string(kNoDescription));
  if (args.size() > 2) return usage_error(std::string(kTooManyArguments));
  const fs::path description_path(args[0]);
  const fs::path directory(args.size() > 1 ? args[1] : ".");
  const std::string name = description_path.stem().string();
  const fs::path kbm = in_directory(directory, name + ".KBM");
  const fs::path rul = in_directory(directory, name + ".RUL");
  // A description that cannot be read is a fault that kbbuild reports, as
  // the other programs report a knowledge base's missing file.
  std::error_code ignored;
  if (fs::is_directory(args[0], ignored)) {
    report("kbbuild: " + args[0] + std::string(kIsADirectory) + "\n");
    return 99;
  }
  const auto description = console::open_text_input(args[0]);
  if (!description) {
    report("kbbuild: " + args[0] + std::string(errno == ENOENT ? kFileNotFound : kCannotBeRead) +
           "\n");
    return 99;
  }
  for (const auto& target : {kbm, rul}) {
    if (same_file(description_path, target)) {
      report("kbbuild: " + target.string() + std::string(kWouldReplaceDescription) + "\n");
      return 99;
    }
  }
  TemporaryFile rules_file(rul);
  TemporaryFile master_file(kbm);
  auto rules = rules_file.writer();
  Description kb;
  try {
    kb = read_description(*description, name, *rules);
  } catch (const DescriptionError& e) {
    rules.reset();
    report(fault_report(args[0], e.fault()));
    return 99;
  }
  rules->close();
  {
    auto master = master_file.writer();
    master->write(master_bytes(kb));
    master->close();
  }
  master_file.keep();
  rules_file.keep();
  return 0;
}

}  // namespace kbbuild
