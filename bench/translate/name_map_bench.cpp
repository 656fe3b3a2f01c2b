// The translators' name lookups on their own: kbread::NameMap against a
// plain std::unordered_map keyed by the name, on the lookups a large tree
// makes (the same 32 names of 12 characters, as parse_question forms them,
// and the short result values that the text writer looks up at every leaf).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kbread/name_map.h"

namespace {

struct FactorEntry {
  int factor;
  long entry_offset;
};

// 32 names, padded to 12 characters (a question's field) or as they
// stand (a result value); alike in their first bytes ("FACTOR_0" ...) or
// not ("AF0", "BF1" ...).
std::vector<std::string> names(bool padded, bool common_start) {
  std::vector<std::string> all;
  for (int i = 0; i < 32; ++i) {
    std::string name =
        common_start ? "FACTOR_" + std::to_string(i)
                     : std::string(1, static_cast<char>('A' + i % 26)) + "F" + std::to_string(i);
    if (padded) name.resize(12, ' ');
    all.push_back(name);
  }
  return all;
}

// A lookup order that is not the insertion order.
std::vector<std::string> lookups(const std::vector<std::string>& keys) {
  std::vector<std::string> order;
  for (std::size_t i = 0; i < 4096; ++i) order.push_back(keys[(i * 7 + i / 5) % keys.size()]);
  return order;
}

struct ViewHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const {
    return std::hash<std::string_view>{}(name);
  }
};

void NameMapLookup(benchmark::State& state) {
  const std::vector<std::string> keys = names(state.range(0) != 0, state.range(1) != 0);
  kbread::NameMap<FactorEntry> map;
  for (std::size_t i = 0; i < keys.size(); ++i) map.insert(keys[i], {static_cast<int>(i), 0});
  const std::vector<std::string> order = lookups(keys);
  for (auto _ : state) {
    for (const std::string& name : order) benchmark::DoNotOptimize(map.find(name));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * order.size()));
}

void UnorderedMapLookup(benchmark::State& state) {
  const std::vector<std::string> keys = names(state.range(0) != 0, state.range(1) != 0);
  std::unordered_map<std::string, FactorEntry, ViewHash, std::equal_to<>> map;
  for (std::size_t i = 0; i < keys.size(); ++i)
    map.emplace(keys[i], FactorEntry{static_cast<int>(i), 0});
  const std::vector<std::string> order = lookups(keys);
  for (auto _ : state) {
    for (const std::string& name : order) {
      benchmark::DoNotOptimize(map.find(std::string_view(name)));
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * order.size()));
}

// Arguments: 1 for question fields of 12 characters (0: short result
// values); 1 for names alike in their first bytes.
BENCHMARK(NameMapLookup)->ArgsProduct({{1, 0}, {0, 1}});
BENCHMARK(UnorderedMapLookup)->ArgsProduct({{1, 0}, {0, 1}});

}  // namespace

BENCHMARK_MAIN();
