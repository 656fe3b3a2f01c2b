/*
 * Checks decode_key() against tables of byte sequences, with no terminal involved. The first test
 * passes bytes that can be decided at once and compares status, codes and length. The second
 * passes prefixes of sequences twice, first with `final` false and then true, as a caller does
 * whose wait brought no more bytes. The checks are EXPECTs, so a failing case is reported and the
 * rest still run.
 */
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"

namespace console {
namespace {

constexpr int kEsc = 27;
using Status = DecodedKey::Status;

struct KeyCase {
  const char* name;
  // A hex escape takes in every hex digit after it, so a case with Esc before a digit or a letter
  // a-f needs a split literal.
  std::string bytes;
  int first;
  int second;
  // Bytes the key takes up, which may be fewer than `bytes` holds: "\x1b[6~p" gives 4 and leaves
  // the p for the next call.
  std::size_t length;
};

TEST(DecodeKey, KeysOfTheTerminals) {
  // The modifier parameter is 1 plus Shift 1, Alt 2 and Ctrl 4: 5, 6 and 7 contain Ctrl and give
  // the Ctrl key, while 2 and 3 do not and give the plain one.
  const KeyCase cases[] = {
      // Plain bytes stand for themselves.
      {"Enter", "\r", 13, 0, 1},
      {"P", "P", 'P', 0, 1},
      {"p", "p", 'p', 0, 1},
      {"byte 255", "\xFF", 255, 0, 1},
      {"only the first byte", "ab", 'a', 0, 1},
      // CSI n ~ forms (xterm, tmux, the Linux console, VT220).
      {"PgUp", "\x1b[5~", 0, kKeyPageUp, 4},
      {"PgDn", "\x1b[6~", 0, kKeyPageDown, 4},
      {"Home 1~", "\x1b[1~", 0, kKeyHome, 4},
      {"Home 7~ (rxvt)", "\x1b[7~", 0, kKeyHome, 4},
      {"End 4~", "\x1b[4~", 0, kKeyEnd, 4},
      {"End 8~ (rxvt)", "\x1b[8~", 0, kKeyEnd, 4},
      {"Ctrl+PgUp", "\x1b[5;5~", 0, kKeyCtrlPageUp, 6},
      {"Ctrl+PgDn", "\x1b[6;5~", 0, kKeyCtrlPageDown, 6},
      {"Ctrl+Shift+PgUp", "\x1b[5;6~", 0, kKeyCtrlPageUp, 6},
      {"Ctrl+Alt+PgDn", "\x1b[6;7~", 0, kKeyCtrlPageDown, 6},
      {"Shift+PgUp is PgUp", "\x1b[5;2~", 0, kKeyPageUp, 6},
      {"Alt+PgDn is PgDn", "\x1b[6;3~", 0, kKeyPageDown, 6},
      {"Ctrl+Home 1;5~", "\x1b[1;5~", 0, 119, 6},
      {"Insert", "\x1b[2~", 0, 82, 4},
      {"Delete", "\x1b[3~", 0, 83, 4},
      {"F1 11~", "\x1b[11~", 0, 59, 5},
      // rxvt's modifier forms.
      {"rxvt Ctrl+PgUp", "\x1b[5^", 0, kKeyCtrlPageUp, 4},
      {"rxvt Ctrl+PgDn", "\x1b[6^", 0, kKeyCtrlPageDown, 4},
      {"rxvt Ctrl+Shift+PgUp", "\x1b[5@", 0, kKeyCtrlPageUp, 4},
      {"rxvt Shift+PgDn", "\x1b[6$", 0, kKeyPageDown, 4},
      // Letter forms, CSI and SS3, with modifiers.
      {"Home CSI H", "\x1b[H", 0, kKeyHome, 3},
      {"End CSI F", "\x1b[F", 0, kKeyEnd, 3},
      {"Home SS3 H", "\x1bOH", 0, kKeyHome, 3},
      {"End SS3 F", "\x1bOF", 0, kKeyEnd, 3},
      {"Ctrl+Home CSI 1;5H", "\x1b[1;5H", 0, 119, 6},
      {"Ctrl+End CSI 1;5F", "\x1b[1;5F", 0, 117, 6},
      {"Ctrl+End SS3 5F", "\x1bO5F", 0, 117, 4},
      {"Up", "\x1b[A", 0, 72, 3},
      {"Down SS3", "\x1bOB", 0, 80, 3},
      {"F1 SS3 P", "\x1bOP", 0, 59, 3},
      {"keypad Enter SS3 M", "\x1bOM", 13, 0, 3},
      {"Linux console F1", "\x1b[[A", 0, 59, 4},
      // What no program acts on is one unknown key, whole.
      {"unknown tilde number", "\x1b[99~", 0, kKeyUnknown, 5},
      {"unknown letter", "\x1b[Z", 0, kKeyUnknown, 3},
      {"private mark", "\x1b[?5~", 0, kKeyUnknown, 5},
      {"mouse report", "\x1b[<0;10;5M", 0, kKeyUnknown, 10},
      {"intermediate", "\x1b[5 q", 0, kKeyUnknown, 5},
      {"huge parameter", "\x1b[99999999999~", 0, kKeyUnknown, 14},
      {"sub-parameter ignored", "\x1b[5;5:1~", 0, kKeyCtrlPageUp, 8},
      // Esc before something that is no sequence: Esc alone.
      {"Esc then a letter (Alt+x)", "\x1bx", kEsc, 0, 1},
      {"Esc then Esc", "\x1b\x1b", kEsc, 0, 1},
      {"Esc [ then a control byte", "\x1b[\r", kEsc, 0, 1},
      {"a sequence and more", "\x1b[6~p", 0, kKeyPageDown, 4},
  };
  for (const KeyCase& c : cases) {
    // With `final` false, a kKey answer also shows that the decoder does not wait for bytes it has
    // no need of.
    const DecodedKey key = decode_key(c.bytes, false);
    EXPECT_EQ(key.status, Status::kKey) << c.name;
    EXPECT_EQ(key.first, c.first) << c.name;
    // `second` has a meaning only after a first of 0; for other keys the table's 0 is a filler.
    if (c.first == 0) {
      EXPECT_EQ(key.second, c.second) << c.name;
    }
    EXPECT_EQ(key.length, c.length) << c.name;
  }
}

TEST(DecodeKey, UnfinishedSequencesWaitAndThenGiveEsc) {
  const char* const unfinished[] = {"\x1b",  "\x1b[",  "\x1b[5", "\x1b[5;", "\x1b[5;5",
                                    "\x1bO", "\x1bO5", "\x1b[[", "\x1b[?"};
  for (const char* bytes : unfinished) {
    // The message starts past the Esc, so that a failure does not send a raw escape sequence to
    // the terminal.
    EXPECT_EQ(decode_key(bytes, false).status, Status::kIncomplete) << bytes + 1;
    const DecodedKey key = decode_key(bytes, true);
    EXPECT_EQ(key.status, Status::kKey) << bytes + 1;
    EXPECT_EQ(key.first, kEsc) << bytes + 1;
    // Only the Esc is taken: after "\x1b[5" the bytes [ and 5 remain to be decoded as keys of
    // their own.
    EXPECT_EQ(key.length, 1u) << bytes + 1;
  }
}

}  // namespace
}  // namespace console
