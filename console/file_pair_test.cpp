/*
 * Runs replacements in a temporary folder and looks at what is left there: contents, modes, links
 * and names. The committing cases go through replace(), which writes and closes both new files
 * before it commits. The listings count as much as the contents, since a temporary or backup file
 * left behind would appear as an extra name.
 */
#include "console/file_pair.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "console/program_exit.h"
#include "testkit/temp_dir.h"

namespace console {
namespace {

namespace fs = std::filesystem;

// The iterator gives names in no fixed order, hence the sort. It does not skip dot files, so a
// leftover such as ".K.RUL.3f9a2c" is seen.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Writes "new first" and "new second" through a replacement and commits it.
void replace(const fs::path& first, const fs::path& second) {
  PairReplacement pair(first.string(), second.string());
  // The second file may be written first: each side makes its new file when its writer is asked
  // for, and the targets stay untouched until commit().
  auto writer = pair.second_writer();
  writer->write("new second");
  writer->close();
  writer = pair.first_writer();
  writer->write("new first");
  writer->close();
  pair.commit();
}

// Follows links. The mask drops the file type, so that the result compares with plain octal
// permissions.
unsigned mode_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

TEST(PairReplacement, PutsBothFilesInPlaceWithOrWithoutOldOnes) {
  testkit::TempDir dir;
  // The first pass finds no old files; the second replaces a pair that exists, which takes another
  // way through commit().
  for (const bool old : {false, true}) {
    if (old) {
      testkit::write_file(dir.path() / "K.KBM", "old first");
      testkit::write_file(dir.path() / "K.RUL", "old second");
    }
    replace(dir.path() / "K.KBM", dir.path() / "K.RUL");
    EXPECT_EQ(testkit::read_file(dir.path() / "K.KBM"), "new first");
    EXPECT_EQ(testkit::read_file(dir.path() / "K.RUL"), "new second");
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"K.KBM", "K.RUL"}));
  }
}

TEST(PairReplacement, KeepsModesAndReplacesWhatLinksLeadTo) {
  testkit::TempDir dir;
  fs::create_directories(dir.path() / "shared" / "deeper");
  testkit::write_file(dir.path() / "shared" / "K.KBM", "old first");
  testkit::write_file(dir.path() / "shared" / "deeper" / "K.RUL", "old second");
  fs::permissions(dir.path() / "shared" / "K.KBM", static_cast<fs::perms>(0600));
  // A read-only target can still be replaced, because renaming needs write permission on the
  // folder, not on the file.
  fs::permissions(dir.path() / "shared" / "deeper" / "K.RUL", static_cast<fs::perms>(0444));
  // A relative link, and a link to a link.
  fs::create_symlink("shared/K.KBM", dir.path() / "K.KBM");
  // A relative target counts from the link's own folder: this one means shared/deeper/K.RUL, which
  // the outer K.RUL reaches in two steps.
  fs::create_symlink("deeper/K.RUL", dir.path() / "shared" / "K.RUL");
  fs::create_symlink(dir.path() / "shared" / "K.RUL", dir.path() / "K.RUL");
  replace(dir.path() / "K.KBM", dir.path() / "K.RUL");
  EXPECT_TRUE(fs::is_symlink(dir.path() / "K.KBM"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "K.RUL"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "shared" / "K.RUL"));
  EXPECT_EQ(testkit::read_file(dir.path() / "shared" / "K.KBM"), "new first");
  EXPECT_EQ(testkit::read_file(dir.path() / "shared" / "deeper" / "K.RUL"), "new second");
  EXPECT_EQ(mode_of(dir.path() / "shared" / "K.KBM"), 0600u);
  EXPECT_EQ(mode_of(dir.path() / "shared" / "deeper" / "K.RUL"), 0444u);
  EXPECT_EQ(names_in(dir.path() / "shared" / "deeper"), (std::vector<std::string>{"K.RUL"}));
}

// The second file cannot take its place (its name is a folder's): the
// first is put back as it was, or removed where there was none.
TEST(PairReplacement, ASecondFileThatCannotBePlacedPutsTheFirstBack) {
  testkit::TempDir dir;
  // A file cannot be renamed over a folder, so commit() fails only once the first file is in
  // place, which is the step to be undone.
  fs::create_directory(dir.path() / "K.RUL");
  for (const bool old : {false, true}) {
    if (old) testkit::write_file(dir.path() / "K.KBM", "old first");
    try {
      replace(dir.path() / "K.KBM", dir.path() / "K.RUL");
      ADD_FAILURE() << "the replacement went through";
    } catch (const IoFailure& failure) {
      // Position 0 means that the message begins with the second file's given name, not with a
      // temporary name.
      EXPECT_EQ(std::string(failure.what()).find((dir.path() / "K.RUL").string() + ": "), 0u)
          << failure.what();
    }
    EXPECT_EQ(fs::exists(dir.path() / "K.KBM"), old);
    if (old) {
      EXPECT_EQ(testkit::read_file(dir.path() / "K.KBM"), "old first");
    }
    EXPECT_TRUE(fs::is_directory(dir.path() / "K.RUL"));
    EXPECT_EQ(names_in(dir.path()), old ? (std::vector<std::string>{"K.KBM", "K.RUL"})
                                        : (std::vector<std::string>{"K.RUL"}));
  }
}

// Nothing of a replacement that is never committed stays.
TEST(PairReplacement, AReplacementLeftUncommittedLeavesNothing) {
  testkit::TempDir dir;
  testkit::write_file(dir.path() / "K.KBM", "old first");
  {
    PairReplacement pair((dir.path() / "K.KBM").string(), (dir.path() / "K.RUL").string());
    // Each writer is a temporary that ends with its statement; what was written is then held by
    // `pair` alone, which lets it go at the closing brace.
    pair.second_writer()->write("new second");
    pair.first_writer()->write("new first");
  }
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"K.KBM"}));
  EXPECT_EQ(testkit::read_file(dir.path() / "K.KBM"), "old first");
}

TEST(PairReading, ReadsTheFirstFileUpToItsBound) {
  testkit::TempDir dir;
  testkit::write_file(dir.path() / "K.KBM", "0123456789");
  fs::permissions(dir.path() / "K.KBM", static_cast<fs::perms>(0444));
  const auto file = PairReading::open((dir.path() / "K.KBM").string());
  ASSERT_NE(file, nullptr);
  std::string bytes;
  // The file holds 10 bytes and the bound is 4, so the read stops early and still reports success.
  EXPECT_TRUE(file->read(4, bytes));
  EXPECT_EQ(bytes, "0123");
  EXPECT_EQ(PairReading::open((dir.path() / "none").string()), nullptr);
}

}  // namespace
}  // namespace console
