#include <charconv>
#include <cstdio>
#include <string>

#include "console/cp437.h"
#include "kbdump/formats.h"
#include "kbdump/tree_record.h"
#include "kbread/name_map.h"

namespace kbdump {
namespace {

// Fill colours of the first result values' leaves.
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

// The fill of result value v (from 0): the list, then light colours of a
// grid of 7 levels a channel (none of them in the list), taken in a
// scrambled order so that neighbours differ, each at most once.
std::string fill_colour(std::size_t v) {
  if (v < std::size(kFills)) return std::string(kFills[v]);
  constexpr std::size_t kLevels = 7;
  constexpr std::size_t kPoints = kLevels * kLevels * kLevels;  // more than 255
  std::size_t n = (v - std::size(kFills)) * 97 % kPoints;       // 97 is prime to 7
  char out[8] = "#";
  for (int channel = 0; channel < 3; ++channel, n /= kLevels)
    std::snprintf(out + 1 + 2 * channel, 3, "%02x",
                  static_cast<unsigned>(0x9c + 0x10 * (n % kLevels)));
  return out;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
  return out;
}

class GraphWriter final : public TreeVisitor {
 public:
  explicit GraphWriter(Dump& d) : d_(d) {
    for (int n = 0; static_cast<std::size_t>(n) < d.kb.factor_count(); ++n) {
      const Factor& f = d.kb.factor(n);
      const std::string tooltip = f.text != nullptr ? joined(f.text->lines) : f.name;
      question_attributes_.push_back(" [label=" + quoted(f.name) + ", tooltip=" + quoted(tooltip) +
                                     "];");
      edge_labels_.emplace_back();
      for (const auto& v : f.values)
        edge_labels_.back().push_back(" [label=" + quoted(v.name) + "]");
    }
    const auto& results = d.kb.factors.back().values;
    // The first value of a name gives its colour, as a lookup by name would.
    for (std::size_t v = 0; v < results.size(); ++v) colours_.push_back(fill_colour(v));
    for (std::size_t v = 0; v < results.size(); ++v) fills_.insert(results[v].name, colours_[v]);
  }
  void open_question(int factor, const kbdesc::TreeQuestion& q) override {
    const std::string id = "q" + std::to_string(++questions_);
    d_.out.write("  ");
    d_.out.write(id);
    d_.out.line(question_attributes_[static_cast<std::size_t>(factor)]);
    edge_to(id);
    Open o{id, factor, q.kind, {}, {}};
    if (q.kind == kbdesc::TreeQuestion::kThreshold) {
      o.below = " [label=" + quoted("< " + q.threshold) + "]";
      o.above = " [label=" + quoted(">= " + q.threshold) + "]";
    }
    stack_.push_back(std::move(o));
  }
  void branch(std::size_t k) override { stack_.back().k = k; }
  void results(const Results& words) override {
    char number[64] = "r";
    const auto end = std::to_chars(number + 1, number + sizeof number, ++leaves_).ptr;
    const std::string_view id(number, static_cast<std::size_t>(end - number));
    const std::string_view* fill = fills_.find(words[0]);
    d_.out.write("  ");
    d_.out.write(id);
    d_.out.write(" [shape=box, style=\"rounded,filled\", fillcolor=\"");
    d_.out.write(fill == nullptr ? std::string_view("#ffffff") : *fill);
    d_.out.write("\", label=\"");
    // Results are words of letters, digits, "_" and "#": nothing to escape.
    for (std::size_t i = 0; i < words.size(); ++i) {
      if (i > 0) d_.out.write("\\n");
      d_.out.write(words[i]);
    }
    d_.out.line("\"];");
    edge_to(id);
  }
  void close_question() override { stack_.pop_back(); }

 private:
  struct Open {
    std::string id;
    int factor;
    kbdesc::TreeQuestion::Kind kind;
    std::string below;  // the edge labels of a threshold's two sides
    std::string above;
    std::size_t k = 0;  // the branch being walked
  };
  void edge_to(std::string_view id) {
    if (stack_.empty()) return;
    const Open& o = stack_.back();
    d_.out.write("  ");
    d_.out.write(o.id);
    d_.out.write(" -> ");
    d_.out.write(id);
    if (o.kind == kbdesc::TreeQuestion::kThreshold) {
      d_.out.write(o.k == 0 ? o.below : o.above);
    } else if (o.kind == kbdesc::TreeQuestion::kTest) {
      d_.out.write(edge_labels_[static_cast<std::size_t>(o.factor)][o.k]);
    }
    d_.out.line(";");
  }
  Dump& d_;
  std::vector<std::string> question_attributes_;       // by factor
  std::vector<std::vector<std::string>> edge_labels_;  // by factor and value
  std::vector<std::string> colours_;                   // by result value
  kbread::NameMap<std::string_view> fills_;            // into colours_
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
  walk_dump_tree(d, writer);
  d.out.line("}");
}

}  // namespace kbdump
