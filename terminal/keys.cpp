#include "terminal/keys.h"

#include <string>
#include <string_view>
#include <utility>

#include "keys/key_names.h"

namespace quire {

namespace {

constexpr uint8_t esc_byte = 0x1B;

KeyEvent named(std::string_view name) { return key_by_name(name).value_or(KeyEvent{}); }

// A grey key (arrows, paging, editing) and its Ctrl form, where the PC has one.
struct GreyKey {
  KeyEvent plain;
  std::optional<KeyEvent> ctrl;
};

GreyKey grey(std::string_view name, bool has_ctrl) {
  std::string ctrl_name = "ctrl+" + std::string(name);
  return {named(name), has_ctrl ? std::optional(named(ctrl_name)) : std::nullopt};
}

// xterm's modifier parameter: 1 plus Shift 1, Alt 2, Ctrl 4, Meta 8.
enum class Modifier { none, ctrl, other };

Modifier modifier_of(int parameter) {
  if (parameter <= 1) return Modifier::none;
  int bits = parameter - 1;
  if (bits & (2 | 8)) return Modifier::other;  // the PC's keyboard read drops Alt+grey keys
  if (bits & 4) return Modifier::ctrl;
  return Modifier::none;  // Shift does not change a grey key on the PC
}

std::optional<KeyEvent> with_modifier(const GreyKey& key, Modifier m) {
  if (m == Modifier::none) return key.plain;
  if (m == Modifier::ctrl) return key.ctrl;
  return std::nullopt;
}

bool is_letter(uint8_t b) { return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z'); }

}  // namespace

struct KeyDecoder::Keys {
  GreyKey up = grey("up", true), down = grey("down", true);
  GreyKey left = grey("left", true), right = grey("right", true);
  GreyKey home = grey("home", true), end = grey("end", true);
  GreyKey page_up = grey("pgup", true), page_down = grey("pgdn", true);
  GreyKey ins = grey("ins", false), del = grey("del", false);
  std::array<KeyEvent, 12> f{named("f1"), named("f2"), named("f3"), named("f4"),
                             named("f5"), named("f6"), named("f7"), named("f8"),
                             named("f9"), named("f10"), named("f11"), named("f12")};
  std::array<KeyEvent, 10> keypad{named("kp0"), named("kp1"), named("kp2"), named("kp3"),
                                  named("kp4"), named("kp5"), named("kp6"), named("kp7"),
                                  named("kp8"), named("kp9")};
  KeyEvent keypad_dot = named("kp."), keypad_plus = named("kp+"), keypad_minus = named("kp-");
  KeyEvent keypad_enter = named("kpenter");
  KeyEvent esc = named("esc"), enter = named("enter"), tab = named("tab");
  KeyEvent backspace = named("backspace");
};

const KeyDecoder::Keys& KeyDecoder::key_table() {
  static const Keys keys;
  return keys;
}

KeyDecoder::KeyDecoder(CodePage page) : keys_(key_table()), page_(page) {}

std::optional<KeyEvent> KeyDecoder::feed(uint8_t byte) {
  switch (state_) {
    case State::ground: return ground(byte);
    case State::escape: return after_escape(byte);
    case State::csi:
    case State::csi_linux: return in_csi(byte);
    case State::ss3: return in_ss3(byte);
    case State::utf8:
      if (byte >= 0x80 && byte <= 0xBF) {
        utf8_char_ = utf8_char_ << 6 | (byte & 0x3F);
        if (--utf8_left_ > 0) return std::nullopt;
        state_ = State::ground;
        if (std::exchange(alt_character_, false)) return std::nullopt;  // no PC key is Alt with it
        std::optional<uint8_t> typed = code_page_byte(page_, utf8_char_);
        if (!typed || *typed < 0x80) return std::nullopt;
        return KeyEvent{0, *typed};
      }
      state_ = State::ground;  // a broken character: the byte stands on its own
      alt_character_ = false;
      return ground(byte);
  }
  return std::nullopt;
}

std::optional<KeyEvent> KeyDecoder::time_out() {
  State was = state_;
  bool meta = meta_;
  state_ = State::ground;
  meta_ = false;
  if (meta) return std::nullopt;
  if (was == State::escape) return keys_.esc;
  // Esc O and Esc [ with nothing after them are Alt+O and Alt+[ typed by hand.
  if (was == State::ss3 && params_.count == 0) return KeyEvent{letter_scan('o'), 0};
  return std::nullopt;
}

std::optional<KeyEvent> KeyDecoder::ground(uint8_t byte) {
  if (byte == esc_byte) {
    state_ = State::escape;
    meta_ = false;
    return std::nullopt;
  }
  if (byte == 0x0D || byte == 0x0A) return keys_.enter;
  if (byte == 0x09) return keys_.tab;
  if (byte == 0x08 || byte == 0x7F) return keys_.backspace;
  if (byte >= 0x01 && byte <= 0x1A)
    return KeyEvent{letter_scan(static_cast<char>('a' + byte - 1)), byte};
  if (byte >= 0x20 && byte <= 0x7E) return key_for_char(static_cast<char>(byte));
  // A character beyond ASCII: its bytes are gathered, and it is typed if the page has it.
  int more = byte >= 0xF0 && byte <= 0xF7 ? 3 : byte >= 0xE0 && byte <= 0xEF ? 2
             : byte >= 0xC0 && byte <= 0xDF ? 1 : 0;
  if (more > 0) {
    state_ = State::utf8;
    utf8_left_ = more;
    utf8_char_ = byte & (0x3F >> more);
  }
  return std::nullopt;  // NUL, Ctrl+\ ] ^ _, stray continuation bytes
}

std::optional<KeyEvent> KeyDecoder::after_escape(uint8_t byte) {
  if (byte == '[') {
    start_sequence(State::csi);
    return std::nullopt;
  }
  if (byte == 'O') {
    start_sequence(State::ss3);
    return std::nullopt;
  }
  if (byte == esc_byte) {  // Esc Esc: Alt and whatever comes next
    meta_ = true;
    return std::nullopt;
  }
  state_ = State::ground;
  if (is_letter(byte)) return finish(KeyEvent{letter_scan(static_cast<char>(byte)), 0});
  meta_ = false;
  // Alt with anything but a letter has no PC key; a character beyond ASCII is still
  // taken whole.
  if (byte >= 0x80) {
    ground(byte);
    alt_character_ = state_ == State::utf8;
  }
  return std::nullopt;
}

void KeyDecoder::start_sequence(State state) {
  state_ = state;
  params_ = Params{};
}

// Parameter bytes: digits and ';' make the numbers; ':' and the private markers < = > ?
// belong to reports and keys quire does not know.
void KeyDecoder::take_param_byte(uint8_t byte) {
  if (params_.count == 0) params_.count = 1;
  if (byte >= '0' && byte <= '9') {
    if (params_.count <= max_params) {
      int& v = params_.value[static_cast<size_t>(params_.count - 1)];
      if (v < 10000) v = v * 10 + (byte - '0');
    }
  } else if (byte == ';') {
    ++params_.count;
  } else {
    params_.odd = true;
  }
}

int KeyDecoder::param(int k, int absent) const {
  if (k >= params_.count || k >= max_params) return absent;
  int v = params_.value[static_cast<size_t>(k)];
  return v == 0 ? absent : v;
}

// One key's sequence has ended: the key, unless Alt came with it.
std::optional<KeyEvent> KeyDecoder::finish(std::optional<KeyEvent> key) {
  state_ = State::ground;
  bool meta = meta_;
  meta_ = false;
  return meta ? std::nullopt : key;
}

std::optional<KeyEvent> KeyDecoder::in_csi(uint8_t byte) {
  if (state_ == State::csi_linux) {  // the Linux console's F1 to F5: Esc [ [ A to E
    if (byte >= 'A' && byte <= 'E') return finish(keys_.f[static_cast<size_t>(byte - 'A')]);
    if (byte >= 0x40 && byte <= 0x7E) return finish(std::nullopt);
  } else if (byte == '[' && params_.count == 0 && !params_.odd) {
    state_ = State::csi_linux;
    return std::nullopt;
  } else if (byte >= 0x30 && byte <= 0x3F) {
    take_param_byte(byte);
    return std::nullopt;
  } else if (byte == '$' && params_.count > 0 && !params_.odd) {
    return finish(csi_key(byte));  // rxvt ends a shifted key with '$'
  } else if (byte >= 0x20 && byte <= 0x2F) {
    params_.odd = true;
    return std::nullopt;
  } else if (byte >= 0x40 && byte <= 0x7E) {
    return finish(params_.odd ? std::nullopt : csi_key(byte));
  }
  // A byte that cannot belong to a sequence ends it unread and stands on its own.
  state_ = State::ground;
  meta_ = false;
  return ground(byte);
}

std::optional<KeyEvent> KeyDecoder::in_ss3(uint8_t byte) {
  if (byte >= '0' && byte <= '9') {  // some terminals put the modifier here
    take_param_byte(byte);
    return std::nullopt;
  }
  if (byte >= 0x40 && byte <= 0x7E) return finish(ss3_key(byte, param(0, 1)));
  state_ = State::ground;
  meta_ = false;
  return ground(byte);
}

std::optional<KeyEvent> KeyDecoder::csi_key(uint8_t final_byte) const {
  const Keys& k = keys_;
  if (final_byte == '~' || final_byte == '^' || final_byte == '$' || final_byte == '@') {
    if (params_.count > 2) return std::nullopt;
    int modifier = param(1, 1);
    if (final_byte == '^') modifier = 5;  // rxvt: Ctrl
    if (final_byte == '$') modifier = 2;  // rxvt: Shift
    if (final_byte == '@') modifier = 6;  // rxvt: Ctrl+Shift
    return tilde_key(param(0, 0), modifier);
  }
  // Letter finals carry no number of their own: Esc [ A, or Esc [ 1 ; 5 A with a modifier.
  if (params_.count > 2 || param(0, 1) != 1) return std::nullopt;
  Modifier m = modifier_of(param(1, 1));
  if (is_cursor_final(final_byte)) return cursor_key(final_byte, param(1, 1));
  switch (final_byte) {
    case 'a': return k.up.plain;  // rxvt: Shift and an arrow
    case 'b': return k.down.plain;
    case 'c': return k.right.plain;
    case 'd': return k.left.plain;
    case 'P': case 'Q': case 'R': case 'S':
      if (m != Modifier::none || param(1, 1) != 1) return std::nullopt;
      return k.f[static_cast<size_t>(final_byte - 'P')];
    default: return std::nullopt;
  }
}

// The arrows, Home and End end both Esc [ and Esc O sequences with the same letters.
bool KeyDecoder::is_cursor_final(uint8_t final_byte) {
  return (final_byte >= 'A' && final_byte <= 'D') || final_byte == 'H' || final_byte == 'F';
}

std::optional<KeyEvent> KeyDecoder::cursor_key(uint8_t final_byte, int modifier) const {
  const Keys& k = keys_;
  Modifier m = modifier_of(modifier);
  switch (final_byte) {
    case 'A': return with_modifier(k.up, m);
    case 'B': return with_modifier(k.down, m);
    case 'C': return with_modifier(k.right, m);
    case 'D': return with_modifier(k.left, m);
    case 'H': return with_modifier(k.home, m);
    case 'F': return with_modifier(k.end, m);
    default: return std::nullopt;
  }
}

// The numbered keys of Esc [ N ~ (VT220 and xterm), with an optional modifier.
std::optional<KeyEvent> KeyDecoder::tilde_key(int code, int modifier) const {
  const Keys& k = keys_;
  Modifier m = modifier_of(modifier);
  switch (code) {
    case 1: case 7: return with_modifier(k.home, m);
    case 2: return with_modifier(k.ins, m);
    case 3: return with_modifier(k.del, m);
    case 4: case 8: return with_modifier(k.end, m);
    case 5: return with_modifier(k.page_up, m);
    case 6: return with_modifier(k.page_down, m);
    default: break;
  }
  // F keys with any modifier are keys the table does not have.
  if (modifier != 1) return std::nullopt;
  if (code >= 11 && code <= 15) return k.f[static_cast<size_t>(code - 11)];
  if (code >= 17 && code <= 21) return k.f[static_cast<size_t>(code - 12)];
  if (code == 23 || code == 24) return k.f[static_cast<size_t>(code - 13)];
  return std::nullopt;
}

// Esc O: application cursor keys, F1 to F4 and the keypad in application mode.
std::optional<KeyEvent> KeyDecoder::ss3_key(uint8_t final_byte, int modifier) const {
  const Keys& k = keys_;
  Modifier m = modifier_of(modifier);
  if (final_byte >= 'p' && final_byte <= 'y')
    return m == Modifier::none ? std::optional(k.keypad[static_cast<size_t>(final_byte - 'p')])
                               : std::nullopt;
  if (is_cursor_final(final_byte)) return cursor_key(final_byte, modifier);
  switch (final_byte) {
    case 'a': return k.up.ctrl;  // rxvt: Ctrl and an arrow
    case 'b': return k.down.ctrl;
    case 'c': return k.right.ctrl;
    case 'd': return k.left.ctrl;
    default: break;
  }
  if (m != Modifier::none || modifier != 1) return std::nullopt;
  switch (final_byte) {
    case 'P': case 'Q': case 'R': case 'S': return k.f[static_cast<size_t>(final_byte - 'P')];
    case 'M': return k.keypad_enter;
    case 'k': return k.keypad_plus;
    case 'm': return k.keypad_minus;
    case 'n': return k.keypad_dot;
    default: return std::nullopt;  // KP* KP/ KP= and the rest have no entry
  }
}

}  // namespace quire
