/*
 * Maps key codes to their names and back, and loads key codes from JSON. BuildTable makes one list
 * of every defined key, sorted by code, and IndexByCode adds an array that leads from a code
 * straight to its place in that list. Lookups by code go through Find, while lookups by name walk
 * the list. Both tables are built on first use and not changed afterwards, so the name references
 * handed out stay good for the rest of the run.
 */
#include "engine/input/keycode.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace engine {
namespace {

// A key has two names, one without spaces for use as an identifier and one for showing to people,
// such as "LeftShift" and "Left Shift". KeyCodeFromName accepts either.
struct KeyInfo {
  KeyCode code;
  std::string identifier;
  std::string display;
};

// Adds count keys with consecutive codes, numbering their names from labelStart. F1 with a count
// of 15 and a start of 1 gives "F1" to "F15". The enum values must run without gaps, since each
// code is simply first + i.
void AddRange(std::vector<KeyInfo>& t, int first, int count, const std::string& idPrefix,
              const std::string& displayPrefix, int labelStart) {
  for (int i = 0; i < count; ++i) {
    std::string label = std::to_string(labelStart + i);
    t.push_back({static_cast<KeyCode>(first + i), idPrefix + label, displayPrefix + label});
  }
}

std::vector<KeyInfo> BuildTable() {
  // The table is put together in pieces, with runs of digits, letters and numbered keys generated
  // between the literal lists. The order of the pieces does not matter, as the sort at the end
  // settles it.
  std::vector<KeyInfo> t = {
      {KeyCode::None, "None", "None"},
      {KeyCode::Backspace, "Backspace", "Backspace"},
      {KeyCode::Tab, "Tab", "Tab"},
      {KeyCode::Clear, "Clear", "Clear"},
      {KeyCode::Return, "Return", "Return"},
      {KeyCode::Pause, "Pause", "Pause"},
      {KeyCode::Escape, "Escape", "Escape"},
      {KeyCode::Space, "Space", "Space"},
      {KeyCode::Exclaim, "Exclaim", "Exclaim"},
      {KeyCode::DoubleQuote, "DoubleQuote", "Double Quote"},
      {KeyCode::Hash, "Hash", "Hash"},
      {KeyCode::Dollar, "Dollar", "Dollar"},
      {KeyCode::Percent, "Percent", "Percent"},
      {KeyCode::Ampersand, "Ampersand", "Ampersand"},
      {KeyCode::Quote, "Quote", "Quote"},
      {KeyCode::LeftParen, "LeftParen", "Left Paren"},
      {KeyCode::RightParen, "RightParen", "Right Paren"},
      {KeyCode::Asterisk, "Asterisk", "Asterisk"},
      {KeyCode::Plus, "Plus", "Plus"},
      {KeyCode::Comma, "Comma", "Comma"},
      {KeyCode::Minus, "Minus", "Minus"},
      {KeyCode::Period, "Period", "Period"},
      {KeyCode::Slash, "Slash", "Slash"},
  };
  // The display name is the bare digit, so "5" and "Alpha5" both find the same key, while the
  // keypad's digit needs "Keypad 5" or "Keypad5".
  AddRange(t, static_cast<int>(KeyCode::Alpha0), 10, "Alpha", "", 0);
  std::vector<KeyInfo> middle = {
      {KeyCode::Colon, "Colon", "Colon"},
      {KeyCode::Semicolon, "Semicolon", "Semicolon"},
      {KeyCode::Less, "Less", "Less"},
      {KeyCode::Equals, "Equals", "Equals"},
      {KeyCode::Greater, "Greater", "Greater"},
      {KeyCode::Question, "Question", "Question"},
      {KeyCode::At, "At", "At"},
      {KeyCode::LeftBracket, "LeftBracket", "Left Bracket"},
      {KeyCode::Backslash, "Backslash", "Backslash"},
      {KeyCode::RightBracket, "RightBracket", "Right Bracket"},
      {KeyCode::Caret, "Caret", "Caret"},
      {KeyCode::Underscore, "Underscore", "Underscore"},
      {KeyCode::BackQuote, "BackQuote", "Back Quote"},
  };
  t.insert(t.end(), middle.begin(), middle.end());
  // Letter keys use the lowercase character as their code but are named in uppercase: 'q' is the
  // code and "Q" both names.
  for (char c = 'a'; c <= 'z'; ++c) {
    std::string upper(1, static_cast<char>(c - 'a' + 'A'));
    t.push_back({static_cast<KeyCode>(c), upper, upper});
  }
  std::vector<KeyInfo> rest = {
      {KeyCode::LeftCurlyBracket, "LeftCurlyBracket", "Left Curly Bracket"},
      {KeyCode::Pipe, "Pipe", "Pipe"},
      {KeyCode::RightCurlyBracket, "RightCurlyBracket", "Right Curly Bracket"},
      {KeyCode::Tilde, "Tilde", "Tilde"},
      {KeyCode::Delete, "Delete", "Delete"},
  };
  t.insert(t.end(), rest.begin(), rest.end());
  AddRange(t, static_cast<int>(KeyCode::Keypad0), 10, "Keypad", "Keypad ", 0);
  std::vector<KeyInfo> high = {
      {KeyCode::KeypadPeriod, "KeypadPeriod", "Keypad Period"},
      {KeyCode::KeypadDivide, "KeypadDivide", "Keypad Divide"},
      {KeyCode::KeypadMultiply, "KeypadMultiply", "Keypad Multiply"},
      {KeyCode::KeypadMinus, "KeypadMinus", "Keypad Minus"},
      {KeyCode::KeypadPlus, "KeypadPlus", "Keypad Plus"},
      {KeyCode::KeypadEnter, "KeypadEnter", "Keypad Enter"},
      {KeyCode::KeypadEquals, "KeypadEquals", "Keypad Equals"},
      {KeyCode::UpArrow, "UpArrow", "Up Arrow"},
      {KeyCode::DownArrow, "DownArrow", "Down Arrow"},
      {KeyCode::RightArrow, "RightArrow", "Right Arrow"},
      {KeyCode::LeftArrow, "LeftArrow", "Left Arrow"},
      {KeyCode::Insert, "Insert", "Insert"},
      {KeyCode::Home, "Home", "Home"},
      {KeyCode::End, "End", "End"},
      {KeyCode::PageUp, "PageUp", "Page Up"},
      {KeyCode::PageDown, "PageDown", "Page Down"},
  };
  t.insert(t.end(), high.begin(), high.end());
  AddRange(t, static_cast<int>(KeyCode::F1), 15, "F", "F", 1);
  std::vector<KeyInfo> mods = {
      {KeyCode::Numlock, "Numlock", "Num Lock"},
      {KeyCode::CapsLock, "CapsLock", "Caps Lock"},
      {KeyCode::ScrollLock, "ScrollLock", "Scroll Lock"},
      {KeyCode::RightShift, "RightShift", "Right Shift"},
      {KeyCode::LeftShift, "LeftShift", "Left Shift"},
      {KeyCode::RightControl, "RightControl", "Right Control"},
      {KeyCode::LeftControl, "LeftControl", "Left Control"},
      {KeyCode::RightAlt, "RightAlt", "Right Alt"},
      {KeyCode::LeftAlt, "LeftAlt", "Left Alt"},
      {KeyCode::RightCommand, "RightCommand", "Right Command"},
      {KeyCode::LeftCommand, "LeftCommand", "Left Command"},
      {KeyCode::LeftWindows, "LeftWindows", "Left Windows"},
      {KeyCode::RightWindows, "RightWindows", "Right Windows"},
      {KeyCode::AltGr, "AltGr", "Alt Gr"},
      {KeyCode::Help, "Help", "Help"},
      {KeyCode::Print, "Print", "Print"},
      {KeyCode::SysReq, "SysReq", "Sys Req"},
      {KeyCode::Break, "Break", "Break"},
      {KeyCode::Menu, "Menu", "Menu"},
      {KeyCode::Mouse0, "Mouse0", "Left Mouse"},
      {KeyCode::Mouse1, "Mouse1", "Right Mouse"},
      {KeyCode::Mouse2, "Mouse2", "Middle Mouse"},
  };
  t.insert(t.end(), mods.begin(), mods.end());
  // Mouse3 to Mouse6 show their number, unlike the first three buttons, whose display names say
  // left, right and middle.
  AddRange(t, static_cast<int>(KeyCode::Mouse3), 4, "Mouse", "Mouse ", 3);
  // Sorting by code fixes the order in which AllKeyCodes lists the keys and KeyCodeFromName tries
  // them.
  std::sort(t.begin(), t.end(), [](const KeyInfo& a, const KeyInfo& b) { return a.code < b.code; });
  return t;
}

const std::vector<KeyInfo>& Table() {
  // A function-local static is built on the first call, so the table is ready even for a caller
  // that runs during static initialization.
  static const std::vector<KeyInfo> table = BuildTable();
  return table;
}

// code -> index into Table(), -1 where undefined.
const std::array<int, kKeyCodeLimit>& IndexByCode() {
  static const std::array<int, kKeyCodeLimit> index = [] {
    std::array<int, kKeyCodeLimit> a;
    // Fills the gaps between defined codes, which Find reports as undefined.
    a.fill(-1);
    const auto& t = Table();
    // The code is used as an array index without a check, so every key in the table must lie from
    // 0 to kKeyCodeLimit - 1. Adding a key beyond that means raising the limit too.
    for (size_t i = 0; i < t.size(); ++i) a[static_cast<size_t>(t[i].code)] = static_cast<int>(i);
    return a;
  }();
  return index;
}

// Returns null for a code outside the array or without a table entry. The range test has to come
// before the lookup, because callers pass in numbers straight from files.
const KeyInfo* Find(KeyCode code) {
  int c = static_cast<int>(code);
  if (c < 0 || c >= kKeyCodeLimit) return nullptr;
  int i = IndexByCode()[static_cast<size_t>(c)];
  return i < 0 ? nullptr : &Table()[static_cast<size_t>(i)];
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // Unequal lengths can't match, which also keeps the loop inside both strings.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The casts matter: std::tolower is undefined for negative values, which a plain char can hold
    // for bytes outside ASCII.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// The name functions return references, so an undefined code needs a string that outlives the
// call.
const std::string kEmpty;

}  // namespace

// None has a table entry, so its code counts as defined.
bool IsDefinedKeyCode(int code) { return Find(static_cast<KeyCode>(code)) != nullptr; }

const std::string& KeyCodeName(KeyCode code) {
  const KeyInfo* k = Find(code);
  return k ? k->display : kEmpty;
}

const std::string& KeyCodeIdentifier(KeyCode code) {
  const KeyInfo* k = Find(code);
  return k ? k->identifier : kEmpty;
}

// Tries both names of every key in code order, ignoring case but not spacing: "left shift" and
// "LEFTSHIFT" match, "left  shift" with two spaces does not. Gives nullopt when nothing matches.
std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
  for (const KeyInfo& k : Table()) {
    if (EqualsIgnoringCase(name, k.display) || EqualsIgnoringCase(name, k.identifier)) return k.code;
  }
  // "Mouse 0".."Mouse 2" alongside their "Left/Right/Middle Mouse" display names.
  for (int b = 0; b <= 2; ++b) {
    // The table has only "Mouse0" and "Left Mouse" for button 0, so the spaced form "Mouse 0" is
    // matched here. Buttons 3 to 6 have it as their display name already.
    if (EqualsIgnoringCase(name, "Mouse " + std::to_string(b))) return MouseButtonKeyCode(b);
  }
  return std::nullopt;
}

// Lists the codes in ascending order, None included, so a caller offering keys to choose from has
// to skip that one itself.
const std::vector<KeyCode>& AllKeyCodes() {
  static const std::vector<KeyCode> all = [] {
    std::vector<KeyCode> v;
    for (const KeyInfo& k : Table()) v.push_back(k.code);
    return v;
  }();
  return all;
}

KeyCode MouseButtonKeyCode(int button) {
  // Buttons outside 0 to 6 become None instead of running on into whatever codes follow. Within
  // the range, the sum relies on Mouse0 to Mouse6 being consecutive: button 2 gives Mouse2.
  if (button < 0 || button > 6) return KeyCode::None;
  return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button);
}

// Accepts the stored number or either name, with the same checks a script's "down" and "up"
// entries get. A number with a fraction, such as 32.5, counts as neither form and reaches the last
// Fail.
void FieldCodec<KeyCode>::Load(KeyCode& v, const Json& j, LoadContext& c, const std::string& p) {
  if (j.is_number_integer()) {
    int code = 0;
    if (!JsonNumberFits(j, code) || !IsDefinedKeyCode(code)) c.Fail(p, "a defined key code (got " + detail::JsonValueText(j) + ")");
    v = static_cast<KeyCode>(code);
    return;
  }
  if (j.is_string()) {
    if (auto k = KeyCodeFromName(j.get<std::string>())) {
      v = *k;
      return;
    }
    c.Fail(p, "a key name such as \"Space\" or \"Left Shift\" (got \"" + j.get<std::string>() + "\")");
  }
  c.Fail(p, "a key code number or key name");
}

}  // namespace engine
