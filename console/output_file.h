// Output files made anew without ever losing an input: the identity of a
// file, and the creation of an output under an exclusive lock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace console {

// Which file a name leads to: its device and inode (on Windows its volume
// and file index). Two names of one file, a hard link or a symbolic link,
// have the same identity.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the file that `path` names, symbolic links followed;
// nullopt when it names none.
std::optional<FileIdentity> identity_of(const std::string& path);

// The identities of the files that the paths name; a path that names no
// file adds nothing.
inline std::vector<FileIdentity> identities_of(const std::vector<std::string>& paths) {
  std::vector<FileIdentity> identities;
  for (const std::string& path : paths) {
    if (const auto identity = identity_of(path)) identities.push_back(*identity);
  }
  return identities;
}

// The identities of standard output and standard error where they are
// files on disk (a device or a pipe adds nothing).
std::vector<FileIdentity> standard_stream_identities();

// What an output made anew may not be: one of the inputs (it would be
// lost), standard output or standard error (the console's text would go
// into it).
inline std::vector<FileIdentity> identities_refused_as_output(
    const std::vector<std::string>& inputs) {
  std::vector<FileIdentity> refused = identities_of(inputs);
  for (const FileIdentity& stream : standard_stream_identities()) refused.push_back(stream);
  return refused;
}

// Opens `path` as an output made anew, for writing bytes, and returns its
// descriptor; -1 when it cannot be created or is one of `inputs`. The file
// is opened without being emptied; then, when it is a regular file, its
// identity is compared with the inputs' (a match is refused and leaves the
// file as it was), an exclusive advisory lock is taken on it, waiting
// while another run holds one, and it is emptied. The lock lasts until
// the descriptor is closed, so a second run on the same output waits for
// the first to finish, and a run that is killed leaves a prefix of its own
// text, never bytes of the old file.
int create_file_anew(const std::string& path, const std::vector<FileIdentity>& inputs);

}  // namespace console
