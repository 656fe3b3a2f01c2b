#include "kbbuild/kbbuild.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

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

std::string read_whole(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) console::throw_io_failure(path, errno);
  std::string text;
  char block[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) text.append(block, got);
  const bool failed = std::ferror(file) != 0;
  const int error = errno;
  std::fclose(file);
  if (failed) console::throw_io_failure(path, error != 0 ? error : EIO);
  return text;
}

// A file being built beside the one it replaces, removed unless kept.
// Where the system can, it has no name until it is kept, so that a run
// ended by any signal, SIGKILL too, leaves nothing beside the target.
class TemporaryFile {
 public:
  explicit TemporaryFile(const fs::path& target) : target_(target) {
    const fs::path directory = target.parent_path().empty() ? "." : target.parent_path();
#ifdef O_TMPFILE
    // Made with the user's modes, as any other file the user makes.
    nameless_fd_ = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (nameless_fd_ >= 0) {
      // The writers open it again by its descriptor's name in /proc.
      path_ = "/proc/self/fd/" + std::to_string(nameless_fd_);
      if (::access(path_.c_str(), W_OK) == 0) return;
      ::close(nameless_fd_);
      nameless_fd_ = -1;
    }
#endif
    path_ = new_name();
    const int fd = ::mkstemp(path_.data());
    if (fd < 0) console::throw_io_failure(target.string(), errno);
    ::close(fd);
  }
  ~TemporaryFile() {
    if (nameless_fd_ >= 0) ::close(nameless_fd_);
    if (nameless_fd_ < 0 && !kept_) ::unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const std::string& path() const {
    return path_;
  }
  // Puts the file in its target's place.
  void keep() {
    if (nameless_fd_ >= 0) {
      // A name for a moment, then the target's, which it replaces at once.
      for (;;) {
        std::string name = new_name();
        const int fd = ::mkstemp(name.data());
        if (fd < 0) console::throw_io_failure(target_.string(), errno);
        ::close(fd);
        ::unlink(name.c_str());
        if (::linkat(AT_FDCWD, path_.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
          path_ = name;
          break;
        }
        if (errno != EEXIST) console::throw_io_failure(target_.string(), errno);
      }
    } else {
      // mkstemp makes the file for its owner alone; a built file is
      // readable as any other the user makes.
      const mode_t mask = ::umask(0);
      ::umask(mask);
      ::chmod(path_.c_str(), 0666 & ~mask);
    }
    if (::rename(path_.c_str(), target_.c_str()) != 0) {
      const int error = errno;
      if (nameless_fd_ >= 0) ::unlink(path_.c_str());
      console::throw_io_failure(target_.string(), error);
    }
    kept_ = true;
  }

 private:
  std::string new_name() const {
    return (target_.parent_path() / ("." + target_.filename().string() + ".XXXXXX")).string();
  }

  fs::path target_;
  std::string path_;
  int nameless_fd_ = -1;
  bool kept_ = false;
};

bool same_file(const fs::path& a, const fs::path& b) {
  std::error_code ignored;
  return fs::equivalent(a, b, ignored);
}

}  // namespace

int run_kbbuild(const std::vector<std::string>& args) {
  for (const auto& arg : args) {
    if (arg.starts_with("--")) {
      report("kbbuild: " + std::string(kUnknownOption) + arg + "\n" + std::string(kUsageLine) +
             "\n");
      return 2;
    }
  }
  if (args.empty() || args.size() > 2) {
    report(std::string(kUsageLine) + "\n");
    return 2;
  }
  const fs::path description_path(args[0]);
  const fs::path directory(args.size() > 1 ? args[1] : ".");
  const std::string name = description_path.stem().string();
  const fs::path kbm = directory / (name + ".KBM");
  const fs::path rul = directory / (name + ".RUL");
  const std::string text = read_whole(args[0]);
  for (const auto& target : {kbm, rul}) {
    if (same_file(description_path, target)) {
      report("kbbuild: " + target.string() + std::string(kWouldReplaceDescription) + "\n");
      return 99;
    }
  }
  TemporaryFile rules_file(rul);
  TemporaryFile master_file(kbm);
  auto rules = console::LineWriter::create(rules_file.path());
  if (!rules) console::throw_io_failure(rules_file.path(), errno);
  Description kb;
  try {
    kb = read_description(text, name, *rules);
  } catch (const DescriptionError& e) {
    rules.reset();
    report(fault_report(args[0], e.fault()));
    return 99;
  }
  rules->close();
  {
    auto master = console::LineWriter::create(master_file.path());
    if (!master) console::throw_io_failure(master_file.path(), errno);
    master->write(master_bytes(kb));
    master->close();
  }
  master_file.keep();
  rules_file.keep();
  return 0;
}

}  // namespace kbbuild
