/*
 * Writes an induced tree out as description text and has kbbuild turn that text into files. The
 * text lists the factors, then the result, then the tree, printed by a recursive walk from node 0.
 * It reaches kbbuild through a file in a temporary folder that lasts just as long as the build.
 */
#include "kbinduce/knowledge_base.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "console/program_exit.h"
#include "kbbuild/kbbuild.h"
#include "kbdesc/description.h"
#include "kbdesc/escape.h"
#include "kbread/limits.h"

namespace kbinduce {
namespace {

constexpr std::size_t kHeaderSize = kbread::kHeaderSize;
constexpr std::size_t kNameField = kbread::kNameLength;

std::string name_text(const std::string& name) {
  return kbdesc::escape(name, ",=:");
}

// Branches carry no labels, so the order of the children alone tells which answer each belongs to;
// for a numeric question the side below the threshold comes first. The shared indent grows by two
// spaces for the children and is cut back after them, so the caller finds it unchanged.
void describe_node(const Examples& ex, const Tree& tree, std::uint32_t index, std::string& indent,
                   std::string& out) {
  const TreeNode& node = tree.nodes[index];
  if (node.factor < 0) {
    out += indent;
    bool first = true;
    for (const std::size_t c : leaf_results(node)) {
      if (!first) out += " & ";
      first = false;
      out += ex.result.values[c];
    }
    out += '\n';
    return;
  }
  const Column& column = ex.factors[static_cast<std::size_t>(node.factor)];
  out += indent + "? " + name_text(column.name);
  if (column.numeric) out += " < " + node.threshold.text();
  out += '\n';
  indent += "  ";
  for (const auto child : node.children) describe_node(ex, tree, child, indent, out);
  indent.resize(indent.size() - 2);
}

}  // namespace

std::size_t master_size(const Examples& examples) {
  std::size_t size = kHeaderSize + kNameField * (1 + examples.result.values.size());
  for (const auto& column : examples.factors) size += kNameField * (1 + column.values.size());
  return size;
}

std::string describe(const Examples& examples, const Tree& tree, const std::string& source) {
  std::string out = "; induced by kbinduce from " + kbdesc::escape(source) + "\n";
  const auto values_text = [](const Column& column) {
    std::string text;
    for (std::size_t v = 0; v < column.values.size(); ++v) {
      // The values at indexes 8, 16 and so on start a new line. A column without values adds
      // nothing after its name.
      text += v == 0 ? " = " : (v % 8 == 0 ? ",\n  " : ", ");
      text += name_text(column.values[v]);
    }
    return text;
  };
  for (const auto& column : examples.factors)
    out += "factor " + name_text(column.name) + values_text(column) + "\n";
  out += "result " + name_text(examples.result.name) + values_text(examples.result) + "\n";
  out += "tree\n";
  std::string indent;
  if (tree.nodes[0].factor < 0) {
    out += "? " + name_text(examples.factors[0].name) + " single\n";
    indent = "  ";
  }
  describe_node(examples, tree, 0, indent, out);
  return out;
}

int build_knowledge_base(const std::string& description, const std::string& kbname) {
  namespace fs = std::filesystem;
  // A folder of this run's own, made under a name that no folder has.
  std::mt19937 random{std::random_device{}()};
  fs::path directory;
  for (int attempt = 0;; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
    directory = fs::temp_directory_path() / (std::string("kbinduce.") + suffix);
    std::error_code error;
    // A name already taken gives false just as an error does, so either leads to another name; the
    // 101st failure throws.
    if (fs::create_directory(directory, error)) break;
    if (attempt == 100) console::throw_io_failure(directory.string(), error.value());
  }
  const fs::path file = directory / (kbname + ".kb");
  // Removes the folder on return and on a throw alike. The return value of run_kbbuild is computed
  // before this runs, so the file is there for the whole build.
  struct Removed {
    fs::path path;
    ~Removed() {
      std::error_code ignored;
      fs::remove_all(path, ignored);
    }
  } removed{directory};
  {
    std::ofstream out(file, std::ios::binary);
    out << description;
    // Closing flushes the buffer, so the test below also catches a write that fails this late.
    out.close();
    if (!out) console::throw_io_failure(file.string(), errno);
  }
  return kbbuild::run_kbbuild({file.string(), "."});
}

}  // namespace kbinduce
