// Key codes: one numbering for keyboard keys and mouse buttons, the numbering the game stores in its
// settings (key bindings) and the --input script uses. The numbers never change once a build has
// stored them: none 0, control characters and printable keys by their ASCII code (letters by their
// lower-case character), keypad 256-272, navigation 273-281, F1-F15 282-296, lock and modifier keys
// 300-319, mouse buttons 323-329.
//
// Every code has a stable English display name (shown to the player when a binding has no name of
// its own) and the enumerator's identifier; both are accepted back by KeyCodeFromName.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/reflect.h"

namespace engine {

enum class KeyCode : int {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Clear = 12,
  Return = 13,
  Pause = 19,
  Escape = 27,
  Space = 32,
  Exclaim = 33,
  DoubleQuote = 34,
  Hash = 35,
  Dollar = 36,
  Percent = 37,
  Ampersand = 38,
  Quote = 39,
  LeftParen = 40,
  RightParen = 41,
  Asterisk = 42,
  Plus = 43,
  Comma = 44,
  Minus = 45,
  Period = 46,
  Slash = 47,
  Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Colon = 58,
  Semicolon = 59,
  Less = 60,
  Equals = 61,
  Greater = 62,
  Question = 63,
  At = 64,
  LeftBracket = 91,
  Backslash = 92,
  RightBracket = 93,
  Caret = 94,
  Underscore = 95,
  BackQuote = 96,
  A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  LeftCurlyBracket = 123,
  Pipe = 124,
  RightCurlyBracket = 125,
  Tilde = 126,
  Delete = 127,
  Keypad0 = 256, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
  KeypadPeriod = 266,
  KeypadDivide = 267,
  KeypadMultiply = 268,
  KeypadMinus = 269,
  KeypadPlus = 270,
  KeypadEnter = 271,
  KeypadEquals = 272,
  UpArrow = 273,
  DownArrow = 274,
  RightArrow = 275,
  LeftArrow = 276,
  Insert = 277,
  Home = 278,
  End = 279,
  PageUp = 280,
  PageDown = 281,
  F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, F13, F14, F15,
  Numlock = 300,
  CapsLock = 301,
  ScrollLock = 302,
  RightShift = 303,
  LeftShift = 304,
  RightControl = 305,
  LeftControl = 306,
  RightAlt = 307,
  LeftAlt = 308,
  RightCommand = 309,
  LeftCommand = 310,
  LeftWindows = 311,
  RightWindows = 312,
  AltGr = 313,
  Help = 315,
  Print = 316,
  SysReq = 317,
  Break = 318,
  Menu = 319,
  Mouse0 = 323, Mouse1, Mouse2, Mouse3, Mouse4, Mouse5, Mouse6,
};

// One past the largest code: per-code state arrays are this long.
inline constexpr int kKeyCodeLimit = 330;

// True for every enumerator above (None included), false for any other number.
[[nodiscard]] bool IsDefinedKeyCode(int code);
// The display name ("A", "Space", "Left Shift", "Left Mouse", "Keypad 5", "F12"); "" when undefined.
[[nodiscard]] const std::string& KeyCodeName(KeyCode code);
// The enumerator's identifier ("A", "Space", "LeftShift", "Mouse0", "Keypad5"); "" when undefined.
[[nodiscard]] const std::string& KeyCodeIdentifier(KeyCode code);
// Accepts a display name or an identifier, ignoring case ("left shift", "LeftShift", "mouse 0").
[[nodiscard]] std::optional<KeyCode> KeyCodeFromName(std::string_view name);
// Every defined code in ascending order, None and the mouse buttons included.
[[nodiscard]] const std::vector<KeyCode>& AllKeyCodes();
// Mouse button 0..6 as a key code (Mouse0 + button); None outside that range.
[[nodiscard]] KeyCode MouseButtonKeyCode(int button);

// Content writes a key code as its stored number or as a name; it is dumped as the number, the form
// the game stores.
template <>
struct FieldCodec<KeyCode> {
  static void Load(KeyCode& v, const Json& j, LoadContext& c, const std::string& p);
  static Json Dump(const KeyCode& v) { return static_cast<int>(v); }
  static void Copy(KeyCode& d, const KeyCode& s, CloneContext&) { d = s; }
};

}  // namespace engine
