#include <string>

#include "console/cp437.h"
#include "kbdump/formats.h"
#include "kbdump/tree_walk.h"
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
  explicit TreeWriter(Dump& d) : d_(d) {
    for (int n = 0; static_cast<std::size_t>(n) < d.kb.factor_count(); ++n) {
      value_keys_.emplace_back();
      for (const auto& v : d.kb.factor(n).values)
        value_keys_.back().push_back("\"value\": " + json_string(v.name) + ", ");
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
      o.below = "\"when\": \"<\", \"threshold\": " + number + ", ";
      o.above = "\"when\": \">=\", \"threshold\": " + number + ", ";
    }
    // A question on a branch follows the branch's head.
    kbread::write_line(d_.out, {open_, head_, pending_ ? std::string_view("\"node\": ") : "",
                                "{\"factor\": ", json_string(q.name), ", \"test\": \"", test, "\"",
                                threshold_key, ", \"branches\": ["});
    done_with_branch_head();
    stack_.push_back(std::move(o));
  }
  void branch(std::size_t k) override {
    const Open& o = stack_.back();
    open_ = k == 0 ? "{" : "}, {";
    if (o.kind == kbdesc::TreeQuestion::kThreshold) {
      head_ = k == 0 ? o.below : o.above;
    } else if (o.kind == kbdesc::TreeQuestion::kTest) {
      head_ = value_keys_[static_cast<std::size_t>(o.factor)][k];
    } else {
      head_ = {};
    }
    pending_ = true;
  }
  void results(const Results& words) override {
    // A result is a word of letters, digits, "_" and "#": nothing to escape.
    if (words.size() == 1) {
      kbread::write_line(d_.out, {open_, head_, "\"conclusions\": [\"", words[0], "\"]"});
    } else {
      kbread::write_pieces(d_.out, {open_, head_, "\"conclusions\": ["});
      for (std::size_t i = 0; i < words.size(); ++i)
        kbread::write_pieces(d_.out, {i ? std::string_view(", \"") : "\"", words[i], "\""});
      kbread::write_line(d_.out, {"]"});
    }
    done_with_branch_head();
  }
  void close_question() override {
    stack_.pop_back();
    kbread::write_line(d_.out, {"}]}"});
  }

 private:
  struct Open {
    int factor;
    kbdesc::TreeQuestion::Kind kind;
    std::string below;  // a threshold's branch heads
    std::string above;
  };
  void done_with_branch_head() {
    open_ = {};
    head_ = {};
    pending_ = false;
  }
  Dump& d_;
  std::vector<std::vector<std::string>> value_keys_;  // by factor and value: "value": name,
  std::vector<Open> stack_;
  // The head of the branch begun and not yet written: its brace and its key.
  std::string_view open_;
  std::string_view head_;
  bool pending_ = false;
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
  walk_tree_with(kb, d.master, d.console, d.rules, writer);
  d.out.line("}");
}

}  // namespace kbdump
