#include "kbcheck/report_writer.h"

#include <charconv>
#include <memory>
#include <string>

#include "console/text_file.h"
#include "kbcheck/kbcheck.h"

namespace kbcheck {
namespace {

// Text put in a buffer of a fixed size, given to `out` whenever full.
class Block {
 public:
  Block(const std::function<void(std::string_view)>& out, std::size_t size)
      : size_(size), out_(out), data_(std::make_unique_for_overwrite<char[]>(size)) {}
  [[gnu::always_inline]] void put(std::string_view text) {
    if (text.size() > size_ - used_) return spill(text);
    console::copy_bytes(data_.get() + used_, text.data(), text.size());
    used_ += text.size();
  }
  void put_number(long n) {
    constexpr std::size_t kDigits = 24;  // a long's digits and its sign
    if (kDigits > size_ - used_) flush();
    char* at = data_.get() + used_;
    used_ += static_cast<std::size_t>(std::to_chars(at, at + kDigits, n).ptr - at);
  }
  void flush() {
    if (used_ > 0) out_(std::string_view(data_.get(), used_));
    used_ = 0;
  }

 private:
  const std::size_t size_;  // at least a number's digits
  void spill(std::string_view text) {
    flush();
    if (text.size() >= size_) return out_(text);
    put(text);
  }
  const std::function<void(std::string_view)>& out_;
  std::unique_ptr<char[]> data_;
  std::size_t used_ = 0;
};

// The text as the report shows it: made printable, or the inside of a
// JSON string.
std::string shown(std::string_view text, bool json) {
  if (json) {
    const std::string quoted = json_string(text);
    return quoted.substr(1, quoted.size() - 2);
  }
  std::string out;
  append_printable(out, text);
  return out;
}

FindingTexts shown(const FindingTexts& texts, bool json) {
  FindingTexts out;
  out.factors = texts.factors;
  for (const std::string& name : texts.names) out.names.push_back(shown(name, json));
  for (const std::string& text : texts.thresholds) out.thresholds.push_back(shown(text, json));
  for (const auto& values : texts.values) {
    auto& names = out.values.emplace_back();
    for (const std::string& value : values) names.push_back(shown(value, json));
  }
  return out;
}

}  // namespace

void write_findings(const std::vector<Findings>& all, bool json,
                    const std::function<void(std::string_view)>& out, std::size_t block_size) {
  Block block(out, block_size);
  std::size_t left = 0;
  for (const Findings& found : all) left += found.size();
  const auto end_line = [&] {
    --left;
    block.put(json && left > 0 ? ",\n" : "\n");
  };
  if (json) block.put("[\n");
  for (const Findings& found : all) {
    const FindingTexts texts = shown(found.texts, json);
    // What comes before a rule finding's line number (or in place of a
    // line that is not one), and between it and the message.
    const std::string file =
        json ? "  {\"file\": " + json_string(found.rul) + ", \"line\": " : shown(found.rul, false);
    const std::string file_line = json ? file : file + ":";
    const std::string no_line = json ? file + "null" : file;
    std::string kind_texts[4];
    for (const RuleKind kind :
         {RuleKind::kAskedAgain, RuleKind::kNoAnswer, RuleKind::kCollapse, RuleKind::kRedundant}) {
      kind_texts[static_cast<std::size_t>(kind)] = std::string(json ? ", \"kind\": \"" : ": ") +
                                                   std::string(kind_name(kind)) +
                                                   (json ? "\", \"message\": \"" : ": ");
    }
    // The messages of choice factors asked again, by name and branch: a
    // large tree has a hundred thousand of a few thousand messages.
    std::vector<std::vector<std::string>> asked_again(texts.names.size());
    const auto put = [&](std::string_view piece) { block.put(piece); };
    for (const RuleFinding& f : found.rules) {
      if (f.line() > 0) {
        block.put(file_line);
        block.put_number(f.line());
      } else {
        block.put(no_line);
      }
      block.put(kind_texts[static_cast<std::size_t>(f.kind())]);
      if (f.kind() == RuleKind::kAskedAgain && f.detail >= 0) {
        auto& messages = asked_again[static_cast<std::size_t>(f.name)];
        const auto branch = static_cast<std::size_t>(f.detail);
        if (branch >= messages.size()) messages.resize(branch + 1);
        std::string& message = messages[branch];
        if (message.empty()) {
          put_message(found, texts, f, [&](std::string_view piece) { message += piece; });
        }
        block.put(message);
      } else {
        put_message(found, texts, f, put);
      }
      if (json) block.put("\"}");
      end_line();
    }
    for (const Finding& f : found.master) {
      block.put(finding_line(f, json));
      end_line();
    }
  }
  if (json) block.put("]\n");
  block.flush();
}

}  // namespace kbcheck
