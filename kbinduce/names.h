// Names of factors and values that every program here can write: the
// translations make identifiers of C and Pascal from them, so a name keeps
// letters, digits and "_" alone (each run of other bytes becomes one "_",
// and none ends a name), a factor's
// name and a result value begin with a letter or "_", no name is a word of
// either language, and names that the languages would take as one (letter
// case aside) are made different. Every name is cut to 12 characters.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>

namespace kbinduce {

inline constexpr std::size_t kNameLength = 12;

// What a name stands for: a factor (or the result factor), a value of a
// factor with values (which the translations write after its factor's
// name), or a value of the result factor (written alone).
enum class NameKind { kFactor, kValue, kResult };

// The name that `text` becomes, before it is made unique.
std::string name_form(std::string_view text, NameKind kind, std::size_t max_length = kNameLength);

// The examples file's name as a knowledge base's base name, which the C and
// Pascal translations make the name of their function: as a factor's name,
// but of any length.
std::string base_name_form(std::string_view text);

// Names made unique among those taken so far (letter case aside): a name
// that is taken gets a number at its end ("colour2", cut to leave room).
class UniqueNames {
 public:
  // The name for `wanted` (already in its name form), which is then taken.
  std::string take(const std::string& wanted);
  // Marks a name as taken without using it.
  void reserve(std::string_view name);

 private:
  std::set<std::string> taken_;  // in lower case
};

}  // namespace kbinduce
