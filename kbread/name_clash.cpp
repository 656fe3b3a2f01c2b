/*
 * Looks for a factor named like the knowledge base, gathers the names that the C and Pascal clash
 * checks compare, and words the warning lines. Both walks over the master file start at
 * first_entry() and end after the result factor or at the file's factor number bound, whichever
 * comes first. asked_names() yields the question names that kb_names() takes as `asked`, so the
 * two must agree on the form of a name.
 */
#include "kbread/name_clash.h"

#include <algorithm>

#include "kbread/limits.h"
#include "kbread/name_rules.h"
#include "kbread/names.h"

namespace kbread {

using namespace name_rules;

std::optional<std::string> factor_named_like(const MasterFile& master, std::string_view kbname,
                                             bool ignore_case) {
  const std::string_view base = base_name(kbname);
  for (auto entry = master.first_entry();
       entry.factor <= master.result_factor && entry.factor < master.factor_number_bound();
       entry = master.next_entry(entry)) {
    const std::string field = master.name_at(entry.offset);
    const std::string_view name = without_hash(trim_name(field));
    // An empty name never matches, so a kbname such as "kb/", whose base name is empty, gives no
    // clash even if a factor is nameless or just "#".
    if (!name.empty() && same(name, base, ignore_case)) return std::string(name);
  }
  return std::nullopt;
}

std::string name_clash_warning(std::string_view program, std::string_view kbname,
                               std::string_view factor, std::string_view language) {
  return std::string(program) + ": warning: the knowledge base " + std::string(kbname) +
         " is named like its factor " + std::string(factor) + ", so the " + std::string(language) +
         " will not compile; translate a copy under another base name (" + std::string(kbname) +
         "KB.KBM and " + std::string(kbname) + "KB.RUL)";
}

KbNames kb_names(const MasterFile& master, std::string_view kbname,
                 const std::vector<std::string>& asked) {
  KbNames kb;
  kb.kbname = std::string(base_name(kbname));
  for (auto entry = master.first_entry();
       entry.factor <= master.result_factor && entry.factor < master.factor_number_bound();
       entry = master.next_entry(entry)) {
    const std::string field = master.name_at(entry.offset);
    KbNames::Factor f;
    f.name = std::string(trim_name(field));
    // The untrimmed field is compared, because `asked` keeps the blanks too: "sky" padded to 12
    // characters matches, a bare "sky" would not.
    f.used = std::find(asked.begin(), asked.end(), field) != asked.end();
    for (int k = 1; k <= master.value_count(entry.factor); ++k) {
      f.values.emplace_back(trim_name(master.name_at(value_field(entry.offset, k))));
    }
    kb.factors.push_back(std::move(f));
  }
  // is_result() takes factors.back(), so the list must never be empty; without an entry in range
  // it holds one nameless factor.
  if (kb.factors.empty()) kb.factors.emplace_back();
  return kb;
}

std::vector<std::string> asked_names(const RuleReader& reader) {
  std::vector<std::string> names;
  for (int n = 1; n <= reader.node_count(); ++n) names.push_back(reader.node(n).name);
  return names;
}

std::string printable(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    // A plain char may be negative, which would spoil both the range test and the index into kHex.
    // Byte 0x9B becomes \x9B: 0x9B >> 4 is 9, 0x9B & 15 is 11, the digit B.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f) {
      shown += c;
    } else {
      static const char kHex[] = "0123456789ABCDEF";
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 15];
    }
  }
  return shown;
}

std::string compile_clash_warning(std::string_view program, std::string_view language,
                                  std::string_view clash) {
  return std::string(program) + ": warning: the " + std::string(language) +
         " will not compile: " + printable(clash);
}

}  // namespace kbread
