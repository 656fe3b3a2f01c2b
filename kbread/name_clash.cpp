#include "kbread/name_clash.h"

#include "kbread/limits.h"
#include "kbread/names.h"

namespace kbread {
namespace {

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same(std::string_view a, std::string_view b, bool ignore_case) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ignore_case ? lower(a[i]) != lower(b[i]) : a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> factor_named_like(const MasterFile& master, std::string_view kbname,
                                             bool ignore_case) {
  const std::size_t slash = kbname.find_last_of("/\\:");
  const std::string_view base = slash == std::string_view::npos ? kbname : kbname.substr(slash + 1);
  for (auto entry = master.first_entry();
       entry.factor <= master.result_factor && entry.factor < master.factor_number_bound();
       entry = master.next_entry(entry)) {
    const std::string field = master.name_at(entry.offset);
    const std::string_view name = without_hash(trim_name(field));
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

}  // namespace kbread
