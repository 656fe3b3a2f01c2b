// The tree as a walk over the rule file met it, kept in memory so that a
// second walk over it reads the record instead of the file: JSON, the graph
// and code walk the tree once to refuse what they cannot show before their
// first byte, and then once more to write it. The record holds the calls
// the visitor was given (questions, branches, results), a few bytes each;
// past its limit it keeps nothing, and the second walk reads the file
// again.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "kbdesc/tree_drawing.h"
#include "kbdump/formats.h"
#include "kbdump/kbdump.h"
#include "kbdump/knowledge_base.h"
#include "kbdump/tree_walk.h"
#include "kbread/limits.h"

namespace kbdump {

class TreeRecord final : public TreeVisitor {
 public:
  // The record's memory comes in blocks of `block_size` bytes (the last
  // one smaller, to stay within the limit).
  static constexpr std::size_t kBlockSize = std::size_t{1} << 20;
  explicit TreeRecord(std::size_t limit = kTreeRecordLimit, std::size_t block_size = kBlockSize)
      : limit_(limit), block_size_(block_size) {}

  // Whether the record holds the whole walk: it never went past its limit,
  // and it was given the calls in the order a walk makes them.
  bool complete() const { return complete_; }

  void open_question(int factor, const kbdesc::TreeQuestion& q) override;
  // A branch is kept with what it holds, a question or a leaf.
  void branch(std::size_t) override { branch_open_ = true; }
  // The walk gives a leaf's words one by one (kTakesWords); results() is
  // the same for the words together.
  static constexpr bool kTakesWords = true;
  void begin_results();
  void word(std::string_view word);
  void end_results();
  void results(const Results& words) override;
  void close_question() override;

  // Makes the calls of the walk recorded, in its order, on `visitor`; the
  // record must be complete. A question's name is its factor's in `kb`, as
  // the walk gives it.
  template <typename Visitor>
  void replay(const KnowledgeBase& kb, Visitor& visitor) const;

 private:
  // An event begins with a tag byte. A question's is its kind, then its
  // factor, and a threshold's length and text; kBranch is a branch that
  // holds a question; kLeaf is a branch and its leaf, each word after its
  // length (at most a name's) up to kLeafEnd, and kOneWord the same for a
  // leaf of one word, without the end.
  static constexpr unsigned char kBranch = 4;
  static constexpr unsigned char kClose = 5;
  static constexpr unsigned char kLeaf = 6;
  static constexpr unsigned char kOneWord = 7;
  static constexpr unsigned char kLeafEnd = 13;
  static_assert(kbdesc::TreeQuestion::kSingleCorner < kBranch);
  static_assert(kbread::kNameLength < kLeafEnd);

  struct Block {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;  // of the last block, at_ says
  };
  static constexpr std::size_t kNone = ~std::size_t{0};

  // `size` bytes at the record's end, or nullptr once it is incomplete.
  [[gnu::always_inline]] char* room(std::size_t size) {
    if (size <= static_cast<std::size_t>(end_ - at_)) {
      char* at = at_;
      at_ += size;
      return at;
    }
    return new_block(size);
  }
  char* new_block(std::size_t size);
  std::size_t last_size() const {
    return static_cast<std::size_t>(at_ - blocks_.back().bytes.get());
  }
  // Ends the record: it lets its memory go and keeps nothing more.
  void give_up();
  void put_tag(unsigned char tag) {
    if (char* at = room(1)) *at = static_cast<char>(tag);
  }

  std::size_t limit_;
  std::size_t block_size_;
  std::size_t used_ = 0;  // the blocks' capacity, never more than limit_
  bool complete_ = true;
  bool branch_open_ = false;  // a branch given and not yet kept
  // Where the leaf being recorded begins in the last block (kNone between
  // leaves): a new block takes the leaf whole, so that no event is cut
  // between two blocks. Its words so far.
  std::size_t leaf_start_ = kNone;
  std::size_t leaf_words_ = 0;
  std::vector<Block> blocks_;
  char* at_ = nullptr;  // the free bytes of the last block
  char* end_ = nullptr;
};

inline void TreeRecord::open_question(int factor, const kbdesc::TreeQuestion& q) {
  if (branch_open_) put_tag(kBranch);
  branch_open_ = false;
  const bool threshold = q.kind == kbdesc::TreeQuestion::kThreshold;
  const std::size_t length = threshold ? q.threshold.size() : 0;
  char* at = room(1 + sizeof factor + (threshold ? sizeof length + length : 0));
  if (at == nullptr) return;
  *at++ = static_cast<char>(q.kind);
  std::memcpy(at, &factor, sizeof factor);
  if (!threshold) return;
  at += sizeof factor;
  std::memcpy(at, &length, sizeof length);
  std::memcpy(at + sizeof length, q.threshold.data(), length);
}

inline void TreeRecord::close_question() {
  put_tag(kClose);
}

inline void TreeRecord::begin_results() {
  // A leaf's tag stands for its branch: a leaf without one is not a walk's.
  if (!branch_open_) give_up();
  branch_open_ = false;
  char* at = room(1);
  if (at == nullptr) return;
  *at = static_cast<char>(kLeaf);
  leaf_start_ = last_size() - 1;
  leaf_words_ = 0;
}

inline void TreeRecord::word(std::string_view word) {
  ++leaf_words_;
  const std::size_t n = std::min(word.size(), kbread::kNameLength);
  if (char* at = room(1 + n)) {
    *at = static_cast<char>(n);
    std::memcpy(at + 1, word.data(), n);
  }
}

inline void TreeRecord::end_results() {
  if (leaf_words_ == 1 && leaf_start_ != kNone) {
    // Mostly a leaf has one word, which then needs no end.
    blocks_.back().bytes[leaf_start_] = static_cast<char>(kOneWord);
  } else {
    put_tag(kLeafEnd);
  }
  leaf_start_ = kNone;
}

inline void TreeRecord::results(const Results& words) {
  begin_results();
  for (std::size_t i = 0; i < words.size(); ++i) word(words[i]);
  end_results();
}

inline void TreeRecord::give_up() {
  complete_ = false;
  blocks_.clear();
  blocks_.shrink_to_fit();
  at_ = end_ = nullptr;
  leaf_start_ = kNone;
}

inline char* TreeRecord::new_block(std::size_t size) {
  if (!complete_) return nullptr;
  const std::size_t carried = leaf_start_ == kNone ? 0 : last_size() - leaf_start_;
  // The last block takes what the limit leaves.
  const std::size_t capacity = std::max(carried + size, std::min(block_size_, limit_ - used_));
  if (capacity > limit_ - used_) {
    give_up();
    return nullptr;
  }
  used_ += capacity;
  Block block;
  block.bytes = std::make_unique_for_overwrite<char[]>(capacity);
  char* const start = block.bytes.get();
  if (!blocks_.empty()) {
    at_ -= carried;
    std::memcpy(start, at_, carried);
    blocks_.back().size = last_size();
  }
  if (carried > 0) leaf_start_ = 0;
  blocks_.push_back(std::move(block));
  at_ = start + carried + size;
  end_ = start + capacity;
  return start + carried;
}

template <typename Visitor>
void TreeRecord::replay(const KnowledgeBase& kb, Visitor& visitor) const {
  // The branch being walked of each open question, counted as the walk
  // counts them.
  std::vector<std::size_t> branches;
  Results words;
  kbdesc::TreeQuestion q;
  for (const Block& block : blocks_) {
    const char* at = block.bytes.get();
    const char* const end = &block == &blocks_.back() ? at_ : at + block.size;
    while (at < end) {
      const auto tag = static_cast<unsigned char>(*at++);
      if (tag == kOneWord) {
        visitor.branch(branches.back()++);
        const auto n = static_cast<unsigned char>(*at++);
        words.clear();
        words.add(std::string_view(at, n));
        at += n;
        visitor.results(words);
      } else if (tag == kLeaf) {
        visitor.branch(branches.back()++);
        words.clear();
        for (auto n = static_cast<unsigned char>(*at++); n != kLeafEnd;
             n = static_cast<unsigned char>(*at++)) {
          words.add(std::string_view(at, n));
          at += n;
        }
        visitor.results(words);
      } else if (tag == kBranch) {
        visitor.branch(branches.back()++);
      } else if (tag == kClose) {
        branches.pop_back();
        visitor.close_question();
      } else {
        int factor = 0;
        std::memcpy(&factor, at, sizeof factor);
        at += sizeof factor;
        q.kind = static_cast<kbdesc::TreeQuestion::Kind>(tag);
        q.name = kb.factor(factor).name;
        q.threshold.clear();
        if (q.kind == kbdesc::TreeQuestion::kThreshold) {
          std::size_t length = 0;
          std::memcpy(&length, at, sizeof length);
          q.threshold.assign(at + sizeof length, length);
          at += sizeof length + length;
        }
        branches.push_back(0);
        visitor.open_question(factor, q);
      }
    }
  }
}

// The walk of a format over the tree: the record of the walk before it
// when that holds the whole tree, the rule file otherwise.
template <typename Visitor>
void walk_dump_tree(Dump& d, Visitor& visitor) {
  if (d.tree != nullptr && d.tree->complete()) return d.tree->replay(d.kb, visitor);
  walk_tree_with(d.kb, d.master, d.console, d.rules, visitor);
}

}  // namespace kbdump
