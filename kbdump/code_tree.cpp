/*
 * Numbers the nodes of a decision tree while walking it, and supplies the text helpers for the
 * code written around them. walk_dump_tree drives a visitor that keeps the open questions on a
 * stack; a question that closes goes to the caller's function, and its number becomes a branch of
 * the question around it. Thresholds and leaves gather in the CodeTree returned at the end, so a
 * caller has the nodes first and those tables after.
 */
#include "kbdump/code_tree.h"

#include <charconv>
#include <unordered_map>

#include "console/cp437.h"
#include "kbdump/tree_record.h"
#include "kbread/names.h"

namespace kbdump {
namespace {

class TableWriter final : public TreeVisitor {
 public:
  TableWriter(const std::function<void(const CodeNode&, long)>& write) : write_(write) {}

  void open_question(int factor, const kbdesc::TreeQuestion& q) override {
    CodeNode node;
    node.factor = factor;
    if (q.kind == kbdesc::TreeQuestion::kThreshold) {
      // emplace keeps an entry that is already there, so at->second is the right number either
      // way. Thresholds are told apart by spelling, not by value.
      const auto [at, fresh] =
          threshold_numbers_.emplace(q.threshold, static_cast<int>(tree.thresholds.size()));
      if (fresh) tree.thresholds.push_back(q.threshold);
      node.test = at->second;
    } else if (q.kind != kbdesc::TreeQuestion::kTest) {
      node.test = kSingleTest;
    }
    open_.push_back(std::move(node));
  }
  void branch(std::size_t) override {}
  void results(const Results& words) override {
    // A leaf's key: its words, each ended by a line feed (which no word holds).
    key_.clear();
    for (std::size_t i = 0; i < words.size(); ++i) (key_ += words[i]) += '\n';
    auto at = leaf_numbers_.find(key_);
    if (at == leaf_numbers_.end()) {
      at = leaf_numbers_.emplace(key_, static_cast<long>(tree.leaves.size())).first;
      std::vector<std::string> shown;
      for (std::size_t i = 0; i < words.size(); ++i)
        shown.emplace_back(kbread::without_hash(words[i]));
      tree.leaves.push_back(std::move(shown));
    }
    // Leaf 0 becomes -1 and leaf 3 becomes -4, which leaves 0 free for the first node. A question
    // must be open here.
    open_.back().branches.push_back(-1 - at->second);
  }
  void close_question() override {
    const long number = tree.nodes++;
    // Written before the pop, which destroys the node; the function must copy what it wants to
    // keep.
    write_(open_.back(), number);
    open_.pop_back();
    if (!open_.empty()) open_.back().branches.push_back(number);
  }

  CodeTree tree;

 private:
  const std::function<void(const CodeNode&, long)>& write_;
  std::vector<CodeNode> open_;
  std::map<std::string, int> threshold_numbers_;
  std::unordered_map<std::string, long> leaf_numbers_;
  std::string key_;
};

}  // namespace

CodeTree walk_code_tree(Dump& d, const std::function<void(const CodeNode&, long)>& write) {
  TableWriter writer(write);
  walk_dump_tree(d, writer);
  // A member is not moved on return by itself; without std::move the tables would be copied.
  return std::move(writer.tree);
}

CodeTree write_node_lines(Dump& d, console::LineWriter& out, const std::vector<int>& place) {
  std::string line;
  return walk_code_tree(d, [&](const CodeNode& node, long) {
    line.clear();
    // place must have an entry for each factor number that the tree asks; the index is not
    // checked.
    append_number(line, place[static_cast<std::size_t>(node.factor)]);
    line += ' ';
    append_number(line, node.test);
    for (const long b : node.branches) append_number(line += ' ', b);
    out.line(line);
  });
}

void append_number(std::string& text, long number) {
  // A 64-bit number takes at most 20 characters with its sign, so to_chars cannot run out of room.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  text.append(digits, end);
}

void write_code_lines(console::LineWriter& out, std::string_view code) {
  while (!code.empty()) {
    const std::size_t end = code.find('\n');
    out.line(code.substr(0, end));
    // A last line without a line feed is still written, and an empty text writes nothing.
    code.remove_prefix(end == std::string_view::npos ? code.size() : end + 1);
  }
}

std::vector<int> asked_factors(const KnowledgeBase& kb) {
  std::vector<int> numbers;
  // Adding 1 on the left keeps an empty list harmless, where size() - 1 would wrap around.
  for (int n = 0; static_cast<std::size_t>(n) + 1 < kb.factors.size(); ++n) numbers.push_back(n);
  return numbers;
}

}  // namespace kbdump

namespace kbdump {

std::string code_string(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    const char32_t u = b < 32 ? b : console::cp437_to_unicode(b);
    if (u == '"' || u == '\\') {
      (out += '\\') += c;
    } else if (u < 32 || u > 126 || u == '<' || u == '>') {
      out += "\\u";
      // Four digits, highest first: U+00E9 gives 0, 0, e, 9.
      for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(u >> shift) & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string code_text(const Text* text, std::string_view none) {
  if (text == nullptr) return std::string(none);
  std::string out = "[";
  for (std::size_t i = 0; i < text->lines.size(); ++i)
    out += (i ? ", " : "") + code_string(text->lines[i]);
  return out + "]";
}

}  // namespace kbdump
