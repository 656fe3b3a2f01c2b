// The knowledge bases and test vectors of the agreement tests, for the
// tests of further targets (agreement_targets_test.cpp).
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace kbconsult::agreement {

// The examples (chunk -1) or chunk c of the generated knowledge bases
// (0 to chunks() - 1): their base names and descriptions.
std::vector<std::pair<std::string, std::string>> knowledge_bases(int chunk);
int chunks();

struct VectorRow {
  std::string text;                                          // as kbconsult --vectors writes it
  std::vector<std::pair<std::string, std::string>> answers;  // in the order asked
};
// The vectors of the knowledge base written in `dir`.
std::vector<VectorRow> vector_rows(const std::filesystem::path& dir, const std::string& name);

}  // namespace kbconsult::agreement
