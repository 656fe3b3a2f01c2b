#include <string>

#include "console/cp437.h"
#include "kbdump/formats.h"
#include "kbdump/tree_record.h"
#include "kbread/output_line.h"

namespace kbdump {
namespace {

// A JSON string of code page 437 text, in UTF-8; control bytes as \u00XX.
std::string json_string(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      (out += '\\') += c;
    } else if (b < 32) {
      ((out += "\\u00") += kHex[b >> 4]) += kHex[b & 15];
    } else {
      out += console::cp437_to_utf8(std::string_view(&c, 1));
    }
  }
  return out + "\"";
}

std::string json_text(const Text* t) {
  if (t == nullptr) return "null";
  std::string out = "[";
  for (std::size_t i = 0; i < t->lines.size(); ++i)
    out += (i ? ", " : "") + json_string(t->lines[i]);
  return out + "]";
}

class TreeWriter final : public TreeVisitor {
 public:
  explicit TreeWriter(Dump& d) : d_(d), leaf_end_("\"]" + std::string(d.out.line_end())) {
    for (int n = 0; static_cast<std::size_t>(n) < d.kb.factor_count(); ++n) {
      const Factor& f = d.kb.factor(n);
      factor_keys_.push_back("{\"factor\": " + json_string(f.name) + ", \"test\": \"");
      value_heads_.emplace_back();
      for (std::size_t k = 0; k < f.values.size(); ++k)
        value_heads_.back().push_back(
            heads(k, "\"value\": " + json_string(f.values[k].name) + ", "));
    }
  }
  void open_question(int factor, const kbdesc::TreeQuestion& q) override {
    const bool threshold = q.kind == kbdesc::TreeQuestion::kThreshold;
    const std::string_view test = threshold                               ? "threshold"
                                  : q.kind == kbdesc::TreeQuestion::kTest ? "choice"
                                                                          : "single";
    Open o{factor, q.kind, {}, {}};
    std::string threshold_key;
    if (threshold) {
      const std::string number = json_string(q.threshold);
      threshold_key = ", \"threshold\": " + number;
      o.below = heads(0, "\"when\": \"<\", \"threshold\": " + number + ", ");
      o.above = heads(1, "\"when\": \">=\", \"threshold\": " + number + ", ");
    }
    // A question on a branch follows the branch's head.
    kbread::write_line(d_.out, {head_ != nullptr ? std::string_view(head_->node) : "",
                                factor_keys_[static_cast<std::size_t>(factor)], test, "\"",
                                threshold_key, ", \"branches\": ["});
    head_ = nullptr;
    stack_.push_back(std::move(o));
  }
  void branch(std::size_t k) override {
    const Open& o = stack_.back();
    if (o.kind == kbdesc::TreeQuestion::kThreshold) {
      head_ = k == 0 ? &o.below : &o.above;
    } else if (o.kind == kbdesc::TreeQuestion::kTest) {
      head_ = &value_heads_[static_cast<std::size_t>(o.factor)][k];
    } else {
      head_ = &kSingleBranch;  // the question's one branch
    }
  }
  void results(const Results& words) override {
    // A result is a word of letters, digits, "_" and "#": nothing to escape.
    if (words.size() == 1) {
      kbread::write_pieces(d_.out, {head_->leaf, words[0], leaf_end_});
    } else {
      kbread::write_pieces(d_.out, {head_->leaf, words[0], "\""});
      for (std::size_t i = 1; i < words.size(); ++i)
        kbread::write_pieces(d_.out, {", \"", words[i], "\""});
      kbread::write_line(d_.out, {"]"});
    }
    head_ = nullptr;
  }
  void close_question() override {
    stack_.pop_back();
    kbread::write_line(d_.out, {"}]}"});
  }

 private:
  // How branch k begins, up to what it holds: its brace and key, then the
  // key of a leaf's conclusions or of a question.
  struct Heads {
    std::string leaf;
    std::string node;
  };
  static Heads heads(std::size_t k, const std::string& key) {
    const std::string head = (k == 0 ? "{" : "}, {") + key;
    return {head + "\"conclusions\": [\"", head + "\"node\": "};
  }
  struct Open {
    int factor;
    kbdesc::TreeQuestion::Kind kind;
    Heads below;  // a threshold's branch heads
    Heads above;
  };
  // A single branch's heads, with no key.
  inline static const Heads kSingleBranch = heads(0, "");
  Dump& d_;
  std::vector<std::string> factor_keys_;         // by factor: {"factor": name, "test": "
  std::vector<std::vector<Heads>> value_heads_;  // by factor and value
  std::vector<Open> stack_;
  std::string leaf_end_;  // what ends a leaf of one result: its bracket and the line
  // The heads of the branch begun and not yet written (into stack_ for a
  // threshold's: used before another question is pushed there).
  const Heads* head_ = nullptr;
};

}  // namespace

void dump_json(Dump& d) {
  const KnowledgeBase& kb = d.kb;
  d.out.line("{");
  d.out.line("\"name\": " + json_string(kb.name) + ",");
  d.out.line("\"memo\": " + json_text(kb.memo) + ",");
  d.out.line("\"factors\": [");
  for (std::size_t i = 0; i < kb.factors.size(); ++i) {
    const Factor& f = kb.factors[i];
    std::string line = "{\"name\": " + json_string(f.name) + ", \"kind\": \"" +
                       (f.values.empty() ? "numeric" : "choice") +
                       "\", \"text\": " + json_text(f.text);
    if (!f.values.empty()) {
      line += ", \"values\": [";
      for (std::size_t v = 0; v < f.values.size(); ++v) {
        line += (v ? ", " : "") + std::string("{\"name\": ") + json_string(f.values[v].name) +
                ", \"text\": " + json_text(f.values[v].text) + "}";
      }
      line += "]";
    }
    if (f.no_data_text != nullptr) line += ", \"no_data_text\": " + json_text(f.no_data_text);
    d.out.line(line + (i + 1 < kb.factors.size() ? "}," : "}"));
  }
  d.out.line("],");
  d.out.line("\"result_factor\": " + json_string(kb.factors.back().name) + ",");
  d.out.write("\"tree\": ");
  TreeWriter writer(d);
  walk_dump_tree(d, writer);
  d.out.line("}");
}

}  // namespace kbdump
