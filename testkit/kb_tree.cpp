#include "testkit/kb_tree.h"

#include <sstream>
#include <utility>

namespace testkit {
namespace {

using Items = std::vector<std::pair<std::size_t, std::string>>;  // indent, text

std::string trim(std::string_view s) {
  const auto begin = s.find_first_not_of(' ');
  if (begin == std::string_view::npos) return {};
  return std::string(s.substr(begin, s.find_last_not_of(' ') - begin + 1));
}

std::unique_ptr<TreeNode> parse_node(const Items& items, std::size_t& at) {
  auto node = std::make_unique<TreeNode>();
  const auto [indent, text] = items.at(at++);
  if (text.rfind("? ", 0) != 0) {
    std::string rest = text;
    for (std::size_t amp; (amp = rest.find(" & ")) != std::string::npos;
         rest = rest.substr(amp + 3)) {
      node->results.push_back(trim(rest.substr(0, amp)));
    }
    node->results.push_back(trim(rest));
    return node;
  }
  std::string question = text.substr(2);
  if (const auto lt = question.find(" < "); lt != std::string::npos) {
    node->numeric = true;
    node->threshold = std::stod(question.substr(lt + 3));
    question.resize(lt);
  } else if (const auto single = question.find(" single"); single != std::string::npos) {
    node->single = true;
    question.resize(single);
  }
  node->factor = trim(question);
  while (at < items.size() && items[at].first == indent + 2) {
    node->branches.push_back(parse_node(items, at));
  }
  return node;
}

}  // namespace

std::unique_ptr<TreeNode> read_tree(std::string_view description) {
  Items items;
  std::istringstream lines{std::string(description)};
  bool in_tree = false;
  for (std::string line; std::getline(lines, line);) {
    if (line == "tree") {
      in_tree = true;
    } else if (in_tree && !trim(line).empty() && trim(line)[0] != ';') {
      const std::size_t indent = line.find_first_not_of(' ');
      items.emplace_back(indent, line.substr(indent));
    }
  }
  std::size_t at = 0;
  return parse_node(items, at);
}

}  // namespace testkit
