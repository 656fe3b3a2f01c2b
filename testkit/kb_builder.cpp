#include "testkit/kb_builder.h"

#include <stdexcept>

#include "testkit/temp_dir.h"

namespace testkit {
namespace {

constexpr int kNameLength = 12;
constexpr int kNamesOffset = 128;
constexpr int kValueCountEntries = 32;

// Code page 437 box-drawing bytes for the tree's drawing.
constexpr std::string_view kVertical = "\xB3";
constexpr std::string_view kBranch = "\xC3\xC4\xC4\xC4 ";
constexpr std::string_view kLastBranch = "\xC0\xC4\xC4\xC4 ";

std::string_view trim(std::string_view s) {
  const auto begin = s.find_first_not_of(' ');
  if (begin == std::string_view::npos) return {};
  const auto end = s.find_last_not_of(' ');
  return s.substr(begin, end - begin + 1);
}

std::string unescape(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '\\') {
      out += '\\';
      ++i;
    } else if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x') {
      out += static_cast<char>(std::stoi(std::string(s.substr(i + 2, 2)), nullptr, 16));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::vector<std::string> split_values(std::string_view list) {
  std::vector<std::string> values;
  while (!list.empty()) {
    const auto comma = list.find(',');
    values.push_back(unescape(trim(list.substr(0, comma))));
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return values;
}

std::string field(std::string_view name) {
  std::string f(name.substr(0, kNameLength));
  f.resize(kNameLength, ' ');
  return f;
}

struct TreeItem {
  int indent;
  std::string text;
};

class TreeRenderer {
 public:
  TreeRenderer(const KbDescription& kb, const std::vector<TreeItem>& items,
               std::vector<std::string>& out)
      : kb_(kb), items_(items), out_(out) {}

  void render() {
    if (items_.empty()) return;
    const Question root = question(0);
    out_.push_back("QUESTION: " + root.name + " ??");
    children(0, "");
  }

 private:
  struct Question {
    std::string name;
    std::string kind;  // "", "<", "single", "single192"
    std::string threshold;
  };

  Question question(std::size_t index) const {
    std::string_view text = items_[index].text;
    if (text.substr(0, 2) != "? ")
      throw std::invalid_argument("tree: expected a question: " + std::string(text));
    text.remove_prefix(2);
    Question q;
    if (auto lt = text.find(" < "); lt != std::string_view::npos) {
      q.kind.push_back('<');  // (an assignment trips a false -Wrestrict at -O3)
      q.threshold = std::string(trim(text.substr(lt + 3)));
      text = text.substr(0, lt);
    } else if (text.size() > 10 && text.substr(text.size() - 10) == " single192") {
      q.kind = "single192";
      text.remove_suffix(10);
    } else if (text.size() > 7 && text.substr(text.size() - 7) == " single") {
      q.kind = "single";
      text.remove_suffix(7);
    }
    q.name = unescape(trim(text));
    return q;
  }

  const KbFactor* factor(const std::string& name) const {
    for (const auto& f : kb_.factors)
      if (f.name == name) return &f;
    return nullptr;
  }

  void children(std::size_t parent, const std::string& prefix) {
    const Question q = question(parent);
    std::vector<std::size_t> kids;
    for (std::size_t i = parent + 1; i < items_.size() && items_[i].indent > items_[parent].indent;
         ++i) {
      if (items_[i].indent == items_[parent].indent + 2) kids.push_back(i);
    }
    const KbFactor* f = factor(q.name);
    for (std::size_t j = 0; j < kids.size(); ++j) {
      const bool last = j + 1 == kids.size();
      std::string head;
      if (q.kind == "single") {
        head = prefix + std::string(kLastBranch) + "any : ";
      } else if (q.kind == "single192") {
        head = prefix + "      \xC0: ";
      } else {
        std::string label;
        if (q.kind == "<") {
          label = (j == 0 ? "< " : ">= ") + q.threshold;
        } else if (f != nullptr && j < f->values.size()) {
          label = f->values[j];
        } else {
          label = "value" + std::to_string(j + 1);
        }
        head = prefix + std::string(last ? kLastBranch : kBranch) + label + ": ";
      }
      const std::string inner = prefix + (last ? " " : std::string(kVertical)) + "    ";
      branch(kids[j], head, inner);
    }
  }

  void branch(std::size_t index, const std::string& head, const std::string& inner) {
    const std::string& text = items_[index].text;
    if (text.substr(0, 2) == "? ") {
      out_.push_back(head + question(index).name + " ??");
      children(index, inner);
      return;
    }
    std::vector<std::string> results;
    std::string_view rest = text;
    while (true) {
      const auto amp = rest.find(" & ");
      results.push_back(unescape(trim(rest.substr(0, amp))));
      if (amp == std::string_view::npos) break;
      rest.remove_prefix(amp + 3);
    }
    out_.push_back(head + results[0]);
    for (std::size_t k = 1; k < results.size(); ++k) out_.push_back(inner + "  & " + results[k]);
  }

  const KbDescription& kb_;
  const std::vector<TreeItem>& items_;
  std::vector<std::string>& out_;
};

int find_factor_index(const KbDescription& kb, std::string_view name) {
  for (std::size_t i = 0; i < kb.factors.size(); ++i)
    if (kb.factors[i].name == name) return static_cast<int>(i);
  throw std::invalid_argument("no factor named " + std::string(name));
}

void add_text_line(KbDescription& kb, int key1, int key2, const std::string& line) {
  for (auto& t : kb.texts) {
    if (t.key1 == key1 && t.key2 == key2) {
      t.text += line + '\r';
      return;
    }
  }
  kb.texts.push_back({key1, key2, line + '\r'});
}

// The number under which the master file's lookup of "MEMO" finds nothing:
// one past the entries, since the bound of the names area is compared too.
int memo_key(const KbDescription& kb) {
  for (std::size_t i = 0; i < kb.factors.size(); ++i)
    if (kb.factors[i].name == "MEMO") return static_cast<int>(i);
  return static_cast<int>(kb.factors.size()) + 1;
}

}  // namespace

KbDescription parse_kb_description(std::string_view text, std::string name) {
  KbDescription kb;
  kb.name = std::move(name);
  enum class Section { kHead, kTree, kRules } section = Section::kHead;
  std::vector<TreeItem> tree;
  std::size_t line_number = 0;
  while (!text.empty()) {
    const auto nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto bad = [&](const std::string& why) {
      return std::invalid_argument("line " + std::to_string(line_number) + ": " + why);
    };
    if (section == Section::kRules) {
      kb.rule_lines.push_back(unescape(line));
      continue;
    }
    if (trim(line).empty() || trim(line)[0] == ';') continue;
    if (line == "tree") {
      section = Section::kTree;
      continue;
    }
    if (line == "rules") {
      section = Section::kRules;
      continue;
    }
    if (section == Section::kTree) {
      const auto indent = line.find_first_not_of(' ');
      tree.push_back({static_cast<int>(indent), std::string(line.substr(indent))});
      continue;
    }
    if (line.substr(0, 7) == "factor " || line.substr(0, 7) == "result ") {
      std::string_view rest = line.substr(7);
      const auto eq = rest.find('=');
      KbFactor f{unescape(trim(rest.substr(0, eq))), {}};
      if (eq != std::string_view::npos) f.values = split_values(rest.substr(eq + 1));
      kb.factors.push_back(std::move(f));
    } else if (line.substr(0, 5) == "memo:") {
      add_text_line(kb, -1, 0, unescape(line.substr(line.size() > 5 && line[5] == ' ' ? 6 : 5)));
    } else if (line.substr(0, 5) == "text ") {
      std::string_view rest = line.substr(5);
      const auto colon = rest.find(':');
      if (colon == std::string_view::npos) throw bad("text without a colon");
      std::string_view target = rest.substr(0, colon);
      std::string_view body = rest.substr(colon + 1);
      if (!body.empty() && body[0] == ' ') body.remove_prefix(1);
      const auto eq = target.find('=');
      const int key1 = find_factor_index(kb, unescape(trim(target.substr(0, eq))));
      int key2 = 0;
      if (eq != std::string_view::npos) {
        const std::string value = unescape(trim(target.substr(eq + 1)));
        const auto& values = kb.factors[static_cast<std::size_t>(key1)].values;
        key2 = -1;
        for (std::size_t v = 0; v < values.size(); ++v)
          if (values[v] == value) key2 = static_cast<int>(v) + 1;
        if (key2 < 0) throw bad("no value named " + value);
      }
      add_text_line(kb, key1, key2, unescape(body));
    } else {
      throw bad("not understood: " + std::string(line));
    }
  }
  for (auto& t : kb.texts)
    if (t.key1 < 0) t.key1 = memo_key(kb);
  if (!tree.empty()) {
    kb.rule_lines = {"Rules induced for " + kb.name, "", "Decision tree"};
    TreeRenderer(kb, tree, kb.rule_lines).render();
  }
  return kb;
}

void put_word(std::string& bytes, int offset, int value) {
  if (bytes.size() < static_cast<std::size_t>(offset) + 2)
    bytes.resize(static_cast<std::size_t>(offset) + 2, '\0');
  bytes[static_cast<std::size_t>(offset)] = static_cast<char>(value & 0xFF);
  bytes[static_cast<std::size_t>(offset) + 1] = static_cast<char>((value >> 8) & 0xFF);
}

std::string master_bytes(const KbDescription& kb) {
  std::string names;
  for (const auto& f : kb.factors) {
    names += field(f.name);
    for (const auto& v : f.values) names += field(v);
  }
  std::string texts;
  for (const auto& t : kb.texts) {
    texts += static_cast<char>(t.key1);
    texts += static_cast<char>(t.key2);
    texts += t.text;
    texts += '\xFF';
  }
  std::string image(kNamesOffset, '\0');
  image.replace(0, 12, "KB MASTER   ");
  put_word(image, kHeaderResultFactor, static_cast<int>(kb.factors.size()) - 1);
  for (std::size_t i = 0; i < kb.factors.size() && i < kValueCountEntries; ++i)
    image[kHeaderValueCounts + i] = static_cast<char>(kb.factors[i].values.size());
  put_word(image, kHeaderNamesSize, static_cast<int>(names.size()));
  put_word(image, kHeaderTextSize, static_cast<int>(texts.size()));
  put_word(image, kHeaderNamesOffset, kNamesOffset);
  put_word(image, kHeaderTextOffset, kNamesOffset + static_cast<int>(names.size()));
  return image + names + texts;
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
