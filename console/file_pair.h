// Two files that belong together, as a knowledge base's master file and its
// rule file do: a replacement puts both new files in place or neither, and
// a reader that opens both while they are replaced finds the old pair or
// the new one, never one of each.
//
// The first file of the pair carries the advisory lock that orders the two
// sides: a reader holds a shared lock on it while it opens the pair, a
// replacement an exclusive one, on the old first file and on the new one,
// while it renames the two files into place. Each side checks, once it has
// its lock, that the name still leads to the file it locked, and starts
// again when it does not. A system or file system without advisory locks
// still reads and replaces, unordered.
#pragma once

#include <memory>
#include <string>

#include "console/text_file.h"

namespace console {

// The first file of a pair, opened for reading under a shared lock: the
// pair cannot be replaced while it stands, so that the second file, opened
// meanwhile, belongs with it. A file or folder that cannot be written is
// read as any other (the lock needs only a descriptor open for reading).
class PairReading {
 public:
  // Opens `first`; nullptr when it cannot be opened (errno says why).
  static std::unique_ptr<PairReading> open(const std::string& first);
  ~PairReading();  // lets go of the lock
  PairReading(const PairReading&) = delete;
  PairReading& operator=(const PairReading&) = delete;

  // Reads the file's first bytes, up to `max` of them, into `bytes`; false
  // when a read failed.
  bool read(std::size_t max, std::string& bytes);

 private:
  explicit PairReading(int fd) : fd_(fd) {}
  int fd_;
};

// The replacement of a pair: two new files are written beside the files
// they replace, and then put in their places together. A name that is a
// symbolic link keeps leading where it did: the file it leads to is the
// one replaced. A new file takes the mode of the file it replaces (and its
// owner and group, as far as the system lets the user give them). Every
// failure raises IoFailure naming the file by the name it was given.
class PairReplacement {
 public:
  PairReplacement(const std::string& first, const std::string& second);
  ~PairReplacement();  // removes new files that were not put in place
  PairReplacement(const PairReplacement&) = delete;
  PairReplacement& operator=(const PairReplacement&) = delete;

  // A writer of the new first or second file; it names that file by its
  // target's name in failures.
  std::unique_ptr<LineWriter> first_writer();
  std::unique_ptr<LineWriter> second_writer();

  // Puts both new files in place, once another replacement or a reader of
  // the pair has let go of it. The signals that end a run are held back
  // from before the first file is put in place until after the second, so
  // that none ends the run in between; when the second cannot be put in
  // place, the old first file is put back and the failure raised.
  void commit();

  struct Side;

 private:
  std::unique_ptr<Side> first_;
  std::unique_ptr<Side> second_;
};

}  // namespace console
