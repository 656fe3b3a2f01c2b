#include <string>

#include "console/cp437.h"
#include "kbdump/formats.h"

namespace kbdump {
namespace {

// Fill colours of the leaves, one per result value (the list repeats).
constexpr std::string_view kFills[] = {"#a6cee3", "#b2df8a", "#fb9a99", "#fdbf6f",
                                       "#cab2d6", "#ffff99", "#8dd3c7", "#bebada",
                                       "#fccde5", "#d9d9d9", "#ccebc5", "#ffed6f"};

// A label in double quotes: quotes and backslashes escaped, braces and
// the ampersand as character references (a label may be read as a record
// or hold entities), code page 437 in UTF-8, each line ended by "\l" or
// joined by "\n".
std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      (out += '\\') += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '{') {
      out += "&#123;";
    } else if (c == '}') {
      out += "&#125;";
    } else if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == '|') {
      out += "&#124;";
    } else if (b == 0) {
      out += ' ';
    } else if (b < 32 || b >= 127) {
      out += console::cp437_to_utf8(std::string_view(&c, 1));
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
  return out;
}

class GraphWriter final : public TreeVisitor {
 public:
  explicit GraphWriter(Dump& d) : d_(d) {}
  void open_question(int factor, const kbbuild::TreeQuestion& q) override {
    const std::string id = "q" + std::to_string(++questions_);
    const Factor& f = d_.kb.factors[static_cast<std::size_t>(factor)];
    const std::string tooltip = f.text != nullptr ? joined(f.text->lines) : f.name;
    d_.out.line("  " + id + " [label=" + quoted(q.name) + ", tooltip=" + quoted(tooltip) + "];");
    edge_to(id);
    stack_.push_back({id, factor, q, std::string()});
  }
  void branch(std::size_t k) override {
    Open& o = stack_.back();
    if (o.question.kind == kbbuild::TreeQuestion::kThreshold) {
      o.label = (k == 0 ? "< " : ">= ") + o.question.threshold;
    } else if (o.question.kind == kbbuild::TreeQuestion::kTest) {
      o.label = d_.kb.factors[static_cast<std::size_t>(o.factor)].values[k].name;
    } else {
      o.label.clear();
    }
  }
  void results(const std::vector<std::string>& words) override {
    const std::string id = "r" + std::to_string(++leaves_);
    const auto& results = d_.kb.factors.back().values;
    std::size_t colour = 0;
    for (std::size_t v = 0; v < results.size(); ++v)
      if (results[v].name == words[0]) colour = v + 1;
    std::string fill =
        colour == 0 ? "#ffffff" : std::string(kFills[(colour - 1) % std::size(kFills)]);
    d_.out.line("  " + id + " [shape=box, style=\"rounded,filled\", fillcolor=\"" + fill +
                "\", label=" + quoted(joined(words)) + "];");
    edge_to(id);
  }
  void close_question() override { stack_.pop_back(); }

 private:
  struct Open {
    std::string id;
    int factor;
    kbbuild::TreeQuestion question;
    std::string label;
  };
  void edge_to(const std::string& id) {
    if (stack_.empty()) return;
    const Open& o = stack_.back();
    d_.out.line("  " + o.id + " -> " + id +
                (o.label.empty() ? "" : " [label=" + quoted(o.label) + "]") + ";");
  }
  Dump& d_;
  std::vector<Open> stack_;
  long questions_ = 0;
  long leaves_ = 0;
};

}  // namespace

void dump_dot(Dump& d) {
  d.out.line("digraph " + std::string("\"") + "kb" + "\" {");
  d.out.line("  graph [charset=\"UTF-8\", fontname=\"Helvetica\", label=" + quoted(d.kb.name) +
             ", labelloc=t];");
  d.out.line("  node [shape=ellipse, fontname=\"Helvetica\"];");
  d.out.line("  edge [fontname=\"Helvetica\"];");
  GraphWriter writer(d);
  walk_tree(d.kb, d.master, d.console, d.rules, writer);
  d.out.line("}");
}

}  // namespace kbdump
