// Builds knowledge bases for tests and examples: a master file (.KBM) and a
// rule file (.RUL) from a short readable description, through the
// description language's library (kbdesc/description.h; the language is
// kbtools-kb(5)) with the test kit's extensions: raw rule lines, no tree,
// and trees whose questions take as many branches as they are given.
//
// Description syntax, one item a line (";" starts a comment line):
//
//   factor AGE = young, old        a choice factor and its values, in order
//   factor INCOME                  a numeric factor (no values)
//   result ADVICE = buy, sell      the result factor (always the last one)
//   memo: text                     a line of the knowledge base's memo
//   text AGE: text                 a line of the text of factor AGE
//   text AGE = old: text           a line of the text of AGE's value old
//   tree                           the rule tree follows, indented by two
//   rules                          raw rule-file lines follow, as they stand
//
// In text and raw lines, \xNN stands for the byte NN and \\ for a backslash.
//
// Tree lines (each child indented two blanks deeper than its parent):
//
//   ? AGE                  a question on AGE; its children are its branches,
//                          one per value in order
//   ? INCOME < 5000.00     a numeric test; two children, below and at/above
//   ? AGE single           a single-branch node marked by " :"
//   ? AGE single192        a single-branch node marked by byte 192 and ":"
//   buy                    a result line; "buy & hold & sell" adds
//                          continuation lines; "-" is a result line whose
//                          last word is empty
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testkit {

struct KbFactor {
  std::string name;
  std::vector<std::string> values;  // empty: a numeric factor
};

struct KbText {
  int key1;
  int key2;
  std::string text;  // the block's text as stored: lines ended by byte 13
};

struct KbDescription {
  std::string name;
  std::vector<KbFactor> factors;  // the last one is the result factor
  std::vector<KbText> texts;
  std::vector<std::string> rule_lines;
};

// Parses a description; throws std::invalid_argument naming the bad line.
KbDescription parse_kb_description(std::string_view text, std::string name);

// The master file's bytes as kbbuild writes them (see kbread/limits.h
// for the layout).
std::string master_bytes(const KbDescription& kb);
// The rule file's bytes: every line ended by CR LF.
std::string rule_bytes(const KbDescription& kb);

// Stores a 16-bit little-endian word into bytes at offset (one of the
// header's fields of kbread/limits.h, for tests that damage them); bytes
// that end before it are first filled up with zero bytes.
void put_word(std::string& bytes, std::size_t offset, int value);

// Writes NAME.KBM and NAME.RUL into the directory.
void write_kb(const std::filesystem::path& directory, const KbDescription& kb);
// Parses a description text and writes its files; returns the description.
KbDescription write_kb(const std::filesystem::path& directory, std::string_view description,
                       std::string name);

}  // namespace testkit
