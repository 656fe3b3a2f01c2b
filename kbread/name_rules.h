// The rules of names that the C and Pascal clash checks share: letter
// case, identifiers, and how a factor is named in a sentence.
#pragma once

#include <string>
#include <string_view>

#include "kbread/name_clash.h"

namespace kbread::name_rules {

inline char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lower(c);
  return out;
}

inline bool same(std::string_view a, std::string_view b, bool ignore_case) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ignore_case ? lower(a[i]) != lower(b[i]) : a[i] != b[i]) return false;
  }
  return true;
}

inline std::string_view base_name(std::string_view kbname) {
  const std::size_t slash = kbname.find_last_of("/\\:");
  return slash == std::string_view::npos ? kbname : kbname.substr(slash + 1);
}

inline bool is_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// A name the language takes as an identifier: a letter or "_" first, then
// letters, digits and "_" (and "$", which the C compiler takes too).
inline bool is_identifier(std::string_view name, bool dollar) {
  if (name.empty() || !(is_letter(name[0]) || (dollar && name[0] == '$'))) return false;
  return std::all_of(name.begin(), name.end(), [&](char c) {
    return is_letter(c) || (c >= '0' && c <= '9') || (dollar && c == '$');
  });
}

inline bool is_result(const KbNames& kb, const KbNames::Factor& f) {
  return &f == &kb.factors.back();
}

inline std::string described(const KbNames& kb, const KbNames::Factor& f) {
  return (is_result(kb, f) ? "the result factor " : "the factor ") + f.name;
}

}  // namespace kbread::name_rules
