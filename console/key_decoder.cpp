#include "console/key_decoder.h"

#include "console/console.h"

namespace console {
namespace {

constexpr int kEsc = 27;
constexpr int kKeyUp = 72;
constexpr int kKeyLeft = 75;
constexpr int kKeyRight = 77;
constexpr int kKeyDown = 80;
constexpr int kKeyInsert = 82;
constexpr int kKeyDelete = 83;
constexpr int kKeyCtrlEnd = 117;
constexpr int kKeyCtrlHome = 119;
constexpr int kKeyF1 = 59;

DecodedKey key(int code, std::size_t length) { return {DecodedKey::Status::kKey, code, 0, length}; }
DecodedKey extended(int code, std::size_t length) {
  return {DecodedKey::Status::kKey, 0, code, length};
}

// Code of a "CSI n ~" key, plain or with Ctrl held.
int tilde_key(int number, bool ctrl) {
  switch (number) {
    case 1: case 7: return ctrl ? kKeyCtrlHome : kKeyHome;
    case 2: return kKeyInsert;
    case 3: return kKeyDelete;
    case 4: case 8: return ctrl ? kKeyCtrlEnd : kKeyEnd;
    case 5: return ctrl ? kKeyCtrlPageUp : kKeyPageUp;
    case 6: return ctrl ? kKeyCtrlPageDown : kKeyPageDown;
    default: return kKeyUnknown;
  }
}

// Code of a key whose sequence ends in a letter (CSI or SS3 form).
int letter_key(char letter, bool ctrl) {
  switch (letter) {
    case 'A': return kKeyUp;
    case 'B': return kKeyDown;
    case 'C': return kKeyRight;
    case 'D': return kKeyLeft;
    case 'H': return ctrl ? kKeyCtrlHome : kKeyHome;
    case 'F': return ctrl ? kKeyCtrlEnd : kKeyEnd;
    case 'P': case 'Q': case 'R': case 'S': return kKeyF1 + (letter - 'P');
    default: return kKeyUnknown;
  }
}

// The modifier parameter of xterm sequences is 1 + a bit set; 4 is Ctrl.
bool has_ctrl(int modifier) { return modifier > 1 && ((modifier - 1) & 4) != 0; }

}  // namespace

DecodedKey decode_key(std::string_view bytes, bool final) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (byte(0) != kEsc) return key(byte(0), 1);
  if (bytes.size() == 1) return final ? key(kEsc, 1) : DecodedKey{DecodedKey::Status::kIncomplete};
  const char introducer = bytes[1];
  if (introducer != '[' && introducer != 'O') return key(kEsc, 1);  // Esc, then another key

  // CSI: ESC [ parameters (digits and ;) final byte; SS3: ESC O [modifier] letter.
  int params[2] = {0, 0};
  int count = 0;
  bool digits = false;
  for (std::size_t i = 2; i < bytes.size(); ++i) {
    const unsigned char c = byte(i);
    if (c >= '0' && c <= '9') {
      if (count < 2) params[count] = params[count] * 10 + (c - '0');
      if (params[0] > 9999 || params[1] > 9999) return extended(kKeyUnknown, i + 1);
      digits = true;
      continue;
    }
    if (c == ';') {
      ++count;
      digits = false;
      continue;
    }
    const int parameter_count = count + (digits ? 1 : 0);
    const bool ctrl = parameter_count >= 2 ? has_ctrl(params[1])
                                           : (introducer == 'O' && has_ctrl(params[0]));
    if (c == '~') return extended(tilde_key(params[0], ctrl), i + 1);
    if (c >= 0x40 && c <= 0x7E) return extended(letter_key(static_cast<char>(c), ctrl), i + 1);
    // Not a key sequence after all: Esc stands alone.
    return key(kEsc, 1);
  }
  if (final) return key(kEsc, 1);
  return DecodedKey{DecodedKey::Status::kIncomplete};
}

}  // namespace console
