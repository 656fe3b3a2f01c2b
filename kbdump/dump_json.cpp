#include <string>

#include "console/cp437.h"
#include "kbdump/formats.h"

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
  void open_question(int factor, const kbbuild::TreeQuestion& q) override {
    const char* test = q.kind == kbbuild::TreeQuestion::kThreshold ? "threshold"
                       : q.kind == kbbuild::TreeQuestion::kTest    ? "choice"
                                                                   : "single";
    line("{\"factor\": " + json_string(q.name) + ", \"test\": \"" + test + "\"" +
         (q.kind == kbbuild::TreeQuestion::kThreshold
              ? ", \"threshold\": " + json_string(q.threshold)
              : std::string()) +
         ", \"branches\": [");
    stack_.push_back({factor, q, 0});
  }
  void branch(std::size_t k) override {
    const Open& o = stack_.back();
    pending_ = k == 0 ? "{" : "}, {";
    if (o.question.kind == kbbuild::TreeQuestion::kThreshold) {
      pending_ += k == 0 ? "\"when\": \"<\", \"threshold\": " : "\"when\": \">=\", \"threshold\": ";
      pending_ += json_string(o.question.threshold);
      pending_ += ", ";
    } else if (o.question.kind == kbbuild::TreeQuestion::kTest) {
      pending_ += value_keys_[static_cast<std::size_t>(o.factor)][k];
    }
  }
  void results(const std::vector<std::string>& words) override {
    // A result is a word of letters, digits, "_" and "#": nothing to escape.
    d_.out.write(pending_);
    d_.out.write("\"conclusions\": [");
    for (std::size_t i = 0; i < words.size(); ++i) {
      d_.out.write(i ? ", \"" : "\"");
      d_.out.write(words[i]);
      d_.out.write("\"");
    }
    d_.out.line("]");
    pending_.clear();
  }
  void close_question() override {
    stack_.pop_back();
    d_.out.line("}]}");
  }
  // A question on a branch follows the branch's head.
  void line(const std::string& text) {
    d_.out.line(pending_.empty() ? text : pending_ + "\"node\": " + text);
    pending_.clear();
  }

 private:
  struct Open {
    int factor;
    kbbuild::TreeQuestion question;
    std::size_t k;
  };
  Dump& d_;
  std::vector<std::vector<std::string>> value_keys_;  // by factor and value: "value": name,
  std::vector<Open> stack_;
  std::string pending_;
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
  walk_tree(kb, d.master, d.console, d.rules, writer);
  d.out.line("}");
}

}  // namespace kbdump
