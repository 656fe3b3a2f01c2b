/*
 * Turns a description text into a knowledge base and its two files by way of the kbdesc library.
 * parse_kb_description has the library read the text and write the rule lines into memory, the
 * byte functions serialise the result, and write_kb stores both files under the base name.
 */
#include "testkit/kb_builder.h"

#include <stdexcept>

#include "console/text_file.h"
#include "kbdesc/description.h"
#include "kbread/limits.h"
#include "testkit/temp_dir.h"

namespace testkit {
namespace {

// The rule lines are left out: the master file is made from the name, factors and texts alone.
kbdesc::Description to_library(const KbDescription& kb) {
  kbdesc::Description d{kb.name, {}, {}};
  for (const auto& f : kb.factors) d.factors.push_back({f.name, f.values});
  for (const auto& t : kb.texts) d.texts.push_back({t.key1, t.key2, t.text});
  return d;
}

}  // namespace

KbDescription parse_kb_description(std::string_view text, std::string name) {
  const auto rules = console::LineWriter::in_memory();
  kbdesc::Description d;
  try {
    d = kbdesc::read_description(text, name, *rules, {.test_extensions = true});
  } catch (const kbdesc::DescriptionError& e) {
    // The library's error becomes a standard exception with the line number put in front of its
    // message.
    throw std::invalid_argument("line " + std::to_string(e.fault().line) + ": " + e.what());
  }
  KbDescription kb;
  kb.name = std::move(d.name);
  for (auto& f : d.factors) kb.factors.push_back({std::move(f.name), std::move(f.values)});
  for (auto& t : d.texts) kb.texts.push_back({t.key1, t.key2, std::move(t.text)});
  std::string_view lines = rules->contents();
  while (!lines.empty()) {
    const auto end = lines.find("\r\n");
    // Copies the line, as the view does not outlive the writer. The loop relies on CR LF after
    // every line: "a\r\n\r\n" gives "a" and "".
    kb.rule_lines.emplace_back(lines.substr(0, end));
    lines.remove_prefix(end + 2);
  }
  return kb;
}

void put_word(std::string& bytes, std::size_t offset, int value) {
  // A word at offset 10 needs 12 bytes; contents that are already long enough keep their length.
  if (bytes.size() < offset + 2) bytes.resize(offset + 2, '\0');
  kbread::put_word(bytes, offset, static_cast<std::size_t>(value));
}

std::string master_bytes(const KbDescription& kb) {
  return kbdesc::master_bytes(to_library(kb));
}

std::string rule_bytes(const KbDescription& kb) {
  std::string bytes;
  for (const auto& line : kb.rule_lines) bytes += line + "\r\n";
  return bytes;
}

void write_kb(const std::filesystem::path& directory, const KbDescription& kb) {
  write_file(directory / (kb.name + ".KBM"), master_bytes(kb));
  write_file(directory / (kb.name + ".RUL"), rule_bytes(kb));
}

KbDescription write_kb(const std::filesystem::path& directory, std::string_view description,
                       std::string name) {
  KbDescription kb = parse_kb_description(description, std::move(name));
  write_kb(directory, kb);
  return kb;
}

}  // namespace testkit
