#include "console/key_decoder.h"

#include "console/console.h"

namespace console {
namespace {

constexpr int kEsc = 27;
constexpr int kEnter = 13;
constexpr int kKeyUp = 72;
constexpr int kKeyLeft = 75;
constexpr int kKeyRight = 77;
constexpr int kKeyDown = 80;
constexpr int kKeyInsert = 82;
constexpr int kKeyDelete = 83;
constexpr int kKeyCtrlEnd = 117;
constexpr int kKeyCtrlHome = 119;
constexpr int kKeyF1 = 59;

constexpr int kMaxParameter = 9999;

DecodedKey key(int code, std::size_t length) {
  return {DecodedKey::Status::kKey, code, 0, length};
}
DecodedKey extended(int code, std::size_t length) {
  return {DecodedKey::Status::kKey, 0, code, length};
}
DecodedKey incomplete() {
  return DecodedKey{DecodedKey::Status::kIncomplete};
}

// Code of a "CSI n ~" key, plain or with Ctrl held.
int tilde_key(int number, bool ctrl) {
  switch (number) {
    case 1:
    case 7:
      return ctrl ? kKeyCtrlHome : kKeyHome;
    case 2:
      return kKeyInsert;
    case 3:
      return kKeyDelete;
    case 4:
    case 8:
      return ctrl ? kKeyCtrlEnd : kKeyEnd;
    case 5:
      return ctrl ? kKeyCtrlPageUp : kKeyPageUp;
    case 6:
      return ctrl ? kKeyCtrlPageDown : kKeyPageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return kKeyF1 + (number - 11);
    default:
      return kKeyUnknown;
  }
}

// Code of a key whose sequence ends in a letter (CSI or SS3 form).
int letter_key(char letter, bool ctrl) {
  switch (letter) {
    case 'A':
      return kKeyUp;
    case 'B':
      return kKeyDown;
    case 'C':
      return kKeyRight;
    case 'D':
      return kKeyLeft;
    case 'H':
      return ctrl ? kKeyCtrlHome : kKeyHome;
    case 'F':
      return ctrl ? kKeyCtrlEnd : kKeyEnd;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return kKeyF1 + (letter - 'P');
    default:
      return kKeyUnknown;
  }
}

// The modifier parameter of xterm sequences is 1 + a bit set; 4 is Ctrl.
bool has_ctrl(int modifier) {
  return modifier > 1 && ((modifier - 1) & 4) != 0;
}

bool is_digit(unsigned char c) {
  return c >= '0' && c <= '9';
}

// ESC [ [ letter: the Linux console's F1 to F5.
DecodedKey linux_function_key(std::string_view bytes, bool final) {
  if (bytes.size() < 4) return final ? key(kEsc, 1) : incomplete();
  const char letter = bytes[3];
  if (letter >= 'A' && letter <= 'E') return extended(kKeyF1 + (letter - 'A'), 4);
  return extended(kKeyUnknown, 4);
}

}  // namespace

DecodedKey decode_key(std::string_view bytes, bool final) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (byte(0) != kEsc) return key(byte(0), 1);
  if (bytes.size() == 1) return final ? key(kEsc, 1) : incomplete();
  const char introducer = bytes[1];
  if (introducer != '[' && introducer != 'O') return key(kEsc, 1);  // Esc, then another key
  const bool csi = introducer == '[';
  if (csi && bytes.size() > 2 && bytes[2] == '[') return linux_function_key(bytes, final);

  // CSI: ESC [ parameters (digits, ";", ":" and the private marks "<=>?"),
  // intermediates (blank to "/"), a final byte ("@" to "~").
  // SS3: ESC O [modifier] letter.
  int params[2] = {0, 0};
  int count = 0;
  bool digits = false;
  bool foreign = false;  // a private mark, sub-parameter or intermediate: no key of ours
  bool in_subparameter = false;
  for (std::size_t i = 2; i < bytes.size(); ++i) {
    const unsigned char c = byte(i);
    if (is_digit(c)) {
      if (!in_subparameter && count < 2) {
        params[count] = params[count] * 10 + (c - '0');
        if (params[count] > kMaxParameter) params[count] = kMaxParameter;
      }
      digits = true;
      continue;
    }
    if (c == ';') {
      ++count;
      digits = false;
      in_subparameter = false;
      continue;
    }
    if (csi && c >= 0x3A && c <= 0x3F) {
      if (c == ':') {
        in_subparameter = true;
      } else {
        foreign = true;
      }
      continue;
    }
    const std::size_t length = i + 1;
    const int parameter_count = count + (digits ? 1 : 0);
    const bool ctrl = parameter_count >= 2 ? has_ctrl(params[1]) : (!csi && has_ctrl(params[0]));
    if (csi && c == '$' && parameter_count >= 1) {
      return extended(foreign ? kKeyUnknown : tilde_key(params[0], false), length);  // rxvt Shift
    }
    if (csi && c >= 0x20 && c <= 0x2F) {
      foreign = true;
      continue;
    }
    if (c < 0x40 || c > 0x7E) return key(kEsc, 1);  // not a key sequence: Esc stands alone
    if (foreign) return extended(kKeyUnknown, length);
    if (csi && c == '~') return extended(tilde_key(params[0], ctrl), length);
    // rxvt's Ctrl and Ctrl+Shift forms: ESC [ 5 ^, ESC [ 5 @.
    if (csi && (c == '^' || c == '@') && parameter_count >= 1) {
      return extended(tilde_key(params[0], true), length);
    }
    if (!csi && c == 'M') return key(kEnter, length);  // the keypad's Enter
    return extended(letter_key(static_cast<char>(c), ctrl), length);
  }
  if (final) return key(kEsc, 1);
  return incomplete();
}

}  // namespace console
