#include "kbdump/knowledge_base.h"

#include <bit>
#include <cstdint>
#include <map>
#include <memory>

#include "console/silent_console.h"
#include "kbdesc/description.h"
#include "kbdump/messages.h"
#include "kbdump/tree_walk.h"
#include "kbread/error_stop.h"
#include "kbread/limits.h"
#include "kbread/output_line.h"
#include "kbread/threshold.h"

namespace kbdump {
namespace {

constexpr int kKeys = 256;

// The text of a block: from two bytes after its start up to its end mark
// or the text area's end, as the text writer reads it.
Text block_text(const kbread::MasterFile& master, long offset) {
  const long area_end = master.text_offset + master.text_size;
  Text text;
  text.offset = offset;
  std::string line;
  bool open = false;
  for (long at = offset + 2; at < area_end; ++at) {
    const int c = master.byte_at(at);
    if (c < 0 || c == kbread::kTextBlockEnd) break;
    if (c == kbread::kTextLineEnd) {
      text.lines.push_back(std::move(line));
      line.clear();
      open = false;
    } else {
      line += static_cast<char>(c);
      open = true;
    }
  }
  // A last line without its byte 13, or no line at all, reads as a line.
  if (open || text.lines.empty()) text.lines.push_back(std::move(line));
  return text;
}

std::string where(const std::string& file, long offset) {
  return file + " at offset " + std::to_string(offset);
}

}  // namespace

KnowledgeBase read_knowledge_base(const kbread::MasterFile& master, console::Console& console,
                                  std::string name, const std::string& kbm_name, bool describing) {
  KnowledgeBase kb;
  kb.name = std::move(name);
  kb.describing = describing;
  const int result = master.result_factor;
  if (result < 0 || result >= static_cast<int>(kbread::kMaxFactors)) {
    throw Inexpressible(where(kbm_name, kbread::kResultFactorOffset) + std::string(kResultNumber) +
                        std::to_string(result) + std::string(kNotAFactorNumber));
  }
  const auto factor_at = [&](kbread::MasterFile::Entry entry) {
    Factor f{std::string(kbread::trim_name(master.name_at(entry.offset))), {}, nullptr, nullptr};
    for (int v = 1; v <= master.value_count(entry.factor); ++v) {
      f.values.push_back(
          {std::string(kbread::trim_name(master.name_at(kbread::value_field(entry.offset, v)))),
           nullptr});
    }
    return f;
  };
  auto entry = master.first_entry();
  std::vector<long> entries;
  for (; entry.factor <= result; entry = master.next_entry(entry)) {
    entries.push_back(entry.offset);
    if (describing) {
      // fendwyn's listing shows the bytes a file does not hold as blanks,
      // the lookups and the other translators as none: no name says both.
      for (int v = 0; v <= master.value_count(entry.factor); ++v) {
        const long field = kbread::value_field(entry.offset, v);
        if (master.byte_at(field) < 0 ||
            master.byte_at(field + static_cast<long>(kbread::kNameLength) - 1) < 0) {
          throw Inexpressible(where(kbm_name, field) + std::string(kNameBeyondFile));
        }
      }
    }
    kb.factors.push_back(factor_at(entry));
  }
  // A lookup by name goes on past the result factor up to the names area's
  // end, that included: what the translators accept, json and dot show.
  for (; !describing && entry.offset <= master.names_bound(); entry = master.next_entry(entry)) {
    kb.beyond.push_back(factor_at(entry));
  }
  // A lookup of MEMO that no entry answers gives the number after the last
  // of them, whose name the translators then show as MEMO.
  if (!describing) {
    Factor memo = factor_at(entry);
    memo.name = "MEMO";
    kb.beyond.push_back(std::move(memo));
  }
  // Entries past the factors are only ever compared by a lookup of a name
  // that no factor has; a names area that ends inside them would hide
  // factors from the lookups.
  if (describing && entry.offset > master.names_bound()) {
    throw Inexpressible(where(kbm_name, kbread::kNamesSizeOffset) + std::string(kNamesAreaHolds) +
                        std::to_string(master.names_size) + std::string(kBytesFewerThan) +
                        std::to_string(result + 1) + std::string(kFactorsFill) +
                        std::to_string(entry.offset - master.names_offset) + ")");
  }
  if (describing && kb.factors.back().values.empty()) {
    throw Inexpressible(where(kbm_name, entries.back()) + std::string(kTheResultFactor) +
                        kb.factors.back().name + std::string(kHasNoValues));
  }

  // Which factor each number's lookup by name reaches: the first of a name.
  std::vector<bool> reachable(kb.factors.size(), true);
  for (std::size_t i = 0; i < kb.factors.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (kb.factors[j].name == kb.factors[i].name) reachable[i] = false;
  long memo_offset = 0;
  const int memo = kbread::find_factor(master, console, "MEMO", memo_offset);

  // The blocks in the text area's order, as the text writer finds them.
  std::map<int, bool> seen;
  std::vector<std::pair<int, int>> keys;
  const long area_end = master.text_offset + master.text_size;
  for (long offset = master.text_offset; offset <= area_end;) {
    const int b1 = master.byte_at(offset);
    const int b2 = master.byte_at(offset + 1);
    if (b1 >= 0 && b2 >= 0) {
      const bool first = seen.emplace(b1 * kKeys + b2, true).second;
      const auto f = static_cast<std::size_t>(b1);
      const int count = f < kb.factors.size() ? static_cast<int>(kb.factors[f].values.size()) : 0;
      bool has_no_data = false;
      if (f < kb.factors.size())
        for (const auto& v : kb.factors[f].values) has_no_data = has_no_data || v.name == "no_data";
      const bool memo_block = b1 == memo && b2 == 0;
      const bool factor_block = f < kb.factors.size() && reachable[f] &&
                                (b2 <= count || (b2 == count + 1 && !has_no_data));
      if (!first || !(memo_block || factor_block)) {
        kb.unread.push_back({b1, b2, offset});
      } else {
        Text text = block_text(master, offset);
        text.factor = memo_block ? -1 : b1;
        text.value = memo_block ? 0 : b2;
        // A value's text is named by its value's name: a name that an
        // earlier value of the factor has too cannot say which.
        if (describing && !memo_block && b2 >= 1 && b2 <= count) {
          const auto& values = kb.factors[f].values;
          for (int v = 0; v + 1 < b2; ++v) {
            if (values[static_cast<std::size_t>(v)].name ==
                values[static_cast<std::size_t>(b2) - 1].name) {
              throw Inexpressible(where(kbm_name, offset) + std::string(kTextOfValue) +
                                  std::to_string(b2) + " of " + kb.factors[f].name +
                                  std::string(kWhoseNameValue) + std::to_string(v + 1) +
                                  std::string(kHasToo));
            }
          }
        }
        kb.texts.push_back(std::move(text));
      }
    }
    long next = offset + 1;
    while (master.byte_at(next) >= 0 && master.byte_at(next) != kbread::kTextBlockEnd) ++next;
    if (master.byte_at(next) < 0) break;
    offset = next + 1;
  }
  for (const Text& t : kb.texts) {
    if (t.factor < 0) {
      kb.memo = &t;
      continue;
    }
    Factor& f = kb.factors[static_cast<std::size_t>(t.factor)];
    if (t.value == 0) {
      f.text = &t;
    } else if (static_cast<std::size_t>(t.value) <= f.values.size()) {
      f.values[static_cast<std::size_t>(t.value) - 1].text = &t;
    } else {
      f.no_data_text = &t;
    }
  }

  // The rebuilt master file must be one the tools read whole.
  std::size_t size = kbread::kHeaderSize;
  for (const auto& f : kb.factors) size += kbread::entry_size(f.values.size());
  for (const auto& t : kb.texts) {
    size += 3;
    for (const auto& line : t.lines) size += line.size() + 1;
  }
  if (describing && size > kbread::kMasterImageSize) {
    throw Inexpressible(kbm_name + std::string(kRebuiltWouldHold) + std::to_string(size) +
                        std::string(kMoreThanTheToolsRead));
  }
  return kb;
}

namespace {

// The number's characters on a numeric test line, where the C translator
// reads them.
std::string threshold_as_written(std::string_view line) {
  return std::string(kbread::threshold_field(line, kbread::kCThresholdLimits));
}

}  // namespace

WalkBase::WalkBase(const KnowledgeBase& kb, const kbread::MasterFile& master,
                   console::Console& console, console::TextFileReader& rules,
                   bool reader_faults_only)
    : kb(kb),
      reader(master, console, rules),
      rules(rules),
      reader_faults_only(reader_faults_only),
      no_file(console::TextFileReader::from_memory({}, rules.name())),
      silent(std::make_unique<console::SilentConsole>()),
      other(master, *silent, *no_file) {}

WalkBase::~WalkBase() = default;

int WalkBase::start() {
  reader.restart();
  for (int i = 0; i <= kbread::kHeadingLines; ++i) read_line();
  reader.parse_question(kbread::kRootQuestionStart);
  return question_factor();
}

std::string WalkBase::at_line() const {
  return rules.name() + " line " + std::to_string(line_number);
}

int WalkBase::question_factor() {
  const int factor = reader.question().factor;
  if (reader_faults_only) return factor;
  if (factor < 0 || static_cast<std::size_t>(factor) >= kb.factor_count()) {
    throw Inexpressible(at_line() + std::string(kQuestionsFactor) +
                        std::string(kbread::trim_name(reader.question().name)) +
                        std::string(kIsNoFactor));
  }
  if (kb.describing && !kbdesc::tree_name_drawable(kb.factor(factor).name)) {
    throw Inexpressible(at_line() + std::string(kTheFactor) + kb.factor(factor).name +
                        std::string(kNameNotAskable));
  }
  return factor;
}

kbdesc::TreeQuestion WalkBase::question(int factor, std::size_t& branches) {
  reader.check_depth(depth);
  read_line();
  kbdesc::TreeQuestion q;
  q.name = reader_faults_only ? std::string() : kb.factor(factor).name;
  if (reader.is_branch_line()) {
    q.kind = reader.line().find(" :") != std::string_view::npos
                 ? kbdesc::TreeQuestion::kSingle
                 : kbdesc::TreeQuestion::kSingleCorner;
    branches = 1;
    return q;
  }
  branches = static_cast<std::size_t>(reader.master().value_count(factor));
  if (branches == 0) {
    q.kind = kbdesc::TreeQuestion::kThreshold;
    q.threshold = threshold();
    branches = 2;
  }
  return q;
}

std::string WalkBase::threshold() {
  const double c = reader.parse_threshold(kbread::kCThresholdLimits);
  const std::string text = kbread::threshold_text(c);
  if (reader_faults_only || kb.compared_thresholds) return text;
  if (!kb.describing) {
    const std::string written = threshold_as_written(reader.line());
    return written.empty() ? text : written;
  }
  // The same number (to the bit: -0 is not 0 here) has the same text,
  // which is then not made again.
  const auto same_text = [&](double value) {
    return std::bit_cast<std::uint64_t>(value) == std::bit_cast<std::uint64_t>(c) ||
           kbread::threshold_text(value) == text;
  };
  other.set_line(std::string(reader.line()));
  for (const auto& limits : {kbread::kPascalThresholdLimits, kbread::kRuleThresholdLimits}) {
    double value = 0;
    bool read = true;
    try {
      value = other.parse_threshold(limits);
    } catch (const kbread::ErrorStopped&) {
      read = false;
    }
    if (!read || !same_text(value)) {
      throw Inexpressible(at_line() + std::string(kThresholdReadDifferently));
    }
  }
  std::string written = threshold_as_written(reader.line());
  double value = 0;
  if (written.size() <= kbdesc::kMaxThresholdLength && kbread::convert_number(written, value) &&
      same_text(value)) {
    return written;
  }
  if (text.size() <= kbdesc::kMaxThresholdLength) return text;
  throw Inexpressible(at_line() + std::string(kTheThreshold) + text +
                      std::string(kThresholdTooLong));
}

void walk_tree(const KnowledgeBase& kb, const kbread::MasterFile& master, console::Console& console,
               console::TextFileReader& rules, TreeVisitor& visitor, bool reader_faults_only) {
  walk_tree_with(kb, master, console, rules, visitor, reader_faults_only);
}

}  // namespace kbdump
