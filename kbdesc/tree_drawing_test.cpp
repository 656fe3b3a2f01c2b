#include "kbdesc/tree_drawing.h"

#include <gtest/gtest.h>

#include <string>

namespace kbdesc {
namespace {

constexpr std::string_view kBranch = "\xC3\xC4\xC4\xC4 ";
constexpr std::string_view kLastBranch = "\xC0\xC4\xC4\xC4 ";

// The lines of a question's branches, drawn from the leads made when it
// opens, are the lines written piece by piece after its drawing: the
// connector, the label (the value's name, its number, a threshold's side,
// "any"), the result and the writer's line end; a further result's mark,
// which stops growing with the drawing at 80 bytes; and the drawing of a
// question on a branch. Drawings of every width up to past that one, on
// last branches and others.
TEST(TreeDrawing, LeadsDrawAsTheirDrawingDoes) {
  TreeQuestion test;
  TreeQuestion threshold{TreeQuestion::kThreshold, "N", "-2.5"};
  TreeQuestion single{TreeQuestion::kSingle, "A", ""};
  TreeQuestion corner{TreeQuestion::kSingleCorner, "A", ""};
  for (const std::string start : {"", "ab", "\xB3"}) {
    std::string prefix = start;
    for (std::size_t depth = 0; depth <= 20; ++depth) {
      BranchLeads leads;
      make_leads(prefix, leads);
      for (const bool last : {false, true}) {
        const std::string connector(last ? kLastBranch : kBranch);
        const std::string mark = prefix.size() >= 80 ? "  & " : last ? "       & " : "\xB3      & ";
        struct Case {
          const TreeQuestion& question;
          std::string label;
          std::size_t k;
          std::string drawn;
        };
        for (const Case& c : {Case{test, label_head("car"), 0, connector + "car: "},
                              Case{test, label_head("a:b"), 2, connector + "value3: "},
                              Case{threshold, "", 0, connector + "< -2.5: "},
                              Case{threshold, "", 1, connector + ">= -2.5: "},
                              Case{single, "", 0, std::string(kLastBranch) + "any : "},
                              Case{corner, "", 0, "      \xC0: "}}) {
          // Lines end as the writer ends them.
          for (const std::string_view end : {"\r\n", "\n", "\r\r\n"}) {
            const auto out = console::LineWriter::in_memory();
            out->set_line_end(end);
            write_branch_line(*out, prefix, leads, c.question, c.label, c.k, last, "yes");
            write_branch_head(*out, prefix, leads, c.question, c.label, c.k, last);
            out->line("yes");
            write_further_result(*out, leads, last, "no");
            const std::string line = prefix + c.drawn + "yes" + std::string(end);
            EXPECT_EQ(out->contents(), line + line + prefix + mark + "no" + std::string(end))
                << start.size() << " " << depth << " " << last << " " << c.drawn << " "
                << end.size();
          }
        }
      }
      for (const bool last : {false, true}) {
        const std::string grown = prefix.size() >= 80 ? prefix
                                  : last              ? prefix + "     "
                                                      : prefix + "\xB3    ";
        EXPECT_EQ(inner_prefix(leads, last), grown) << start.size() << " " << depth << " " << last;
      }
      prefix = std::string(inner_prefix(leads, depth % 3 == 0));
    }
  }
}

}  // namespace
}  // namespace kbdesc
