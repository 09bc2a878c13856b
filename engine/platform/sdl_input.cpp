/*
 * Sorts SDL events by type into small translators, which drop key repeats and synthesised pointer
 * events, convert the rest to engine codes and reference coordinates, and queue them in Input. One
 * static state object holds the finger ids, the last focus seen and the cursor settings last
 * applied. Focus events write to it and the cursor step reads it, so a frame's events should be
 * translated before its cursor state is applied. The state outlives a window and has to be reset
 * when a new one is made.
 */
#include "engine/platform/sdl_input.h"

#include <algorithm>
#include <map>
#include <utility>

#include "engine/input/input.h"

namespace engine::platform {
namespace {

struct KeyPair {
  SDL_Keycode sdl;
  KeyCode code;
};

// SDL keycodes outside the ASCII range (and the few ASCII ones whose SDL value differs).
constexpr KeyPair kNamedKeys[] = {
    {SDLK_CLEAR, KeyCode::Clear},
    {SDLK_PAUSE, KeyCode::Pause},
    {SDLK_KP_0, KeyCode::Keypad0},
    {SDLK_KP_1, KeyCode::Keypad1},
    {SDLK_KP_2, KeyCode::Keypad2},
    {SDLK_KP_3, KeyCode::Keypad3},
    {SDLK_KP_4, KeyCode::Keypad4},
    {SDLK_KP_5, KeyCode::Keypad5},
    {SDLK_KP_6, KeyCode::Keypad6},
    {SDLK_KP_7, KeyCode::Keypad7},
    {SDLK_KP_8, KeyCode::Keypad8},
    {SDLK_KP_9, KeyCode::Keypad9},
    {SDLK_KP_PERIOD, KeyCode::KeypadPeriod},
    {SDLK_KP_DIVIDE, KeyCode::KeypadDivide},
    {SDLK_KP_MULTIPLY, KeyCode::KeypadMultiply},
    {SDLK_KP_MINUS, KeyCode::KeypadMinus},
    {SDLK_KP_PLUS, KeyCode::KeypadPlus},
    {SDLK_KP_ENTER, KeyCode::KeypadEnter},
    {SDLK_KP_EQUALS, KeyCode::KeypadEquals},
    {SDLK_UP, KeyCode::UpArrow},
    {SDLK_DOWN, KeyCode::DownArrow},
    {SDLK_RIGHT, KeyCode::RightArrow},
    {SDLK_LEFT, KeyCode::LeftArrow},
    {SDLK_INSERT, KeyCode::Insert},
    {SDLK_HOME, KeyCode::Home},
    {SDLK_END, KeyCode::End},
    {SDLK_PAGEUP, KeyCode::PageUp},
    {SDLK_PAGEDOWN, KeyCode::PageDown},
    {SDLK_F1, KeyCode::F1},
    {SDLK_F2, KeyCode::F2},
    {SDLK_F3, KeyCode::F3},
    {SDLK_F4, KeyCode::F4},
    {SDLK_F5, KeyCode::F5},
    {SDLK_F6, KeyCode::F6},
    {SDLK_F7, KeyCode::F7},
    {SDLK_F8, KeyCode::F8},
    {SDLK_F9, KeyCode::F9},
    {SDLK_F10, KeyCode::F10},
    {SDLK_F11, KeyCode::F11},
    {SDLK_F12, KeyCode::F12},
    {SDLK_F13, KeyCode::F13},
    {SDLK_F14, KeyCode::F14},
    {SDLK_F15, KeyCode::F15},
    {SDLK_NUMLOCKCLEAR, KeyCode::Numlock},
    {SDLK_CAPSLOCK, KeyCode::CapsLock},
    {SDLK_SCROLLLOCK, KeyCode::ScrollLock},
    {SDLK_RSHIFT, KeyCode::RightShift},
    {SDLK_LSHIFT, KeyCode::LeftShift},
    {SDLK_RCTRL, KeyCode::RightControl},
    {SDLK_LCTRL, KeyCode::LeftControl},
    {SDLK_RALT, KeyCode::RightAlt},
    {SDLK_LALT, KeyCode::LeftAlt},
#ifdef __APPLE__
    {SDLK_RGUI, KeyCode::RightCommand},
    {SDLK_LGUI, KeyCode::LeftCommand},
#else
    {SDLK_RGUI, KeyCode::RightWindows},
    {SDLK_LGUI, KeyCode::LeftWindows},
#endif
    {SDLK_MODE, KeyCode::AltGr},
    {SDLK_HELP, KeyCode::Help},
    {SDLK_PRINTSCREEN, KeyCode::Print},
    {SDLK_SYSREQ, KeyCode::SysReq},
    {SDLK_MENU, KeyCode::Menu},
    {SDLK_APPLICATION, KeyCode::Menu},
};

// Physical keys of the main block, for layouts whose labels are outside our numbering.
KeyCode KeyCodeFromScancode(SDL_Scancode sc) {
  // SDL numbers these scancodes in a row, so the offset gives the letter: SDL_SCANCODE_C is 2 past
  // A and becomes 'c'.
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
    return static_cast<KeyCode>('a' + (sc - SDL_SCANCODE_A));
  // In SDL's order 0 comes after 9, not before 1, so it has its own case below.
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
    return static_cast<KeyCode>('1' + (sc - SDL_SCANCODE_1));
  switch (sc) {
    case SDL_SCANCODE_0: return KeyCode::Alpha0;
    case SDL_SCANCODE_MINUS: return KeyCode::Minus;
    case SDL_SCANCODE_EQUALS: return KeyCode::Equals;
    case SDL_SCANCODE_LEFTBRACKET: return KeyCode::LeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET: return KeyCode::RightBracket;
    case SDL_SCANCODE_BACKSLASH: return KeyCode::Backslash;
    case SDL_SCANCODE_SEMICOLON: return KeyCode::Semicolon;
    case SDL_SCANCODE_APOSTROPHE: return KeyCode::Quote;
    case SDL_SCANCODE_GRAVE: return KeyCode::BackQuote;
    case SDL_SCANCODE_COMMA: return KeyCode::Comma;
    case SDL_SCANCODE_PERIOD: return KeyCode::Period;
    case SDL_SCANCODE_SLASH: return KeyCode::Slash;
    default: return KeyCode::None;
  }
}

// SDL numbers the middle button before the right one, so subtracting 1 from its value would swap
// the two. A result of -1 makes TranslateButton drop the event.
int MouseButtonIndex(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
  }
}

// Window pixels -> reference pixels (both y down). Without a window (tests) the values pass through.
Vec2 ToReference(Uint32 windowId, int x, int y) {
  SDL_Window* w = SDL_GetWindowFromID(windowId);
  int width = 0, height = 0;
  // SDL reports the mouse in window coordinates, so the scale needs the window size and not the
  // drawable size, which can be larger on a high-DPI display.
  if (w) SDL_GetWindowSize(w, &width, &height);
  if (width <= 0 || height <= 0) return {static_cast<float>(x), static_cast<float>(y)};
  return {static_cast<float>(x) * Input::kReferenceWidth / static_cast<float>(width),
          static_cast<float>(y) * Input::kReferenceHeight / static_cast<float>(height)};
}

// SDL finger ids are arbitrary 64-bit values per touch device; the game gets small stable ids.
struct FingerTable {
  // The device is part of the key because finger ids are only told apart within one device.
  std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> ids;
  int Acquire(SDL_TouchID device, SDL_FingerID finger) {
    auto key = std::make_pair(device, finger);
    if (auto it = ids.find(key); it != ids.end()) return it->second;
    // With ids 0 and 2 held, a new finger gets 1.
    int id = 0;
    while (std::any_of(ids.begin(), ids.end(), [id](const auto& kv) { return kv.second == id; })) ++id;
    ids[key] = id;
    return id;
  }
  void Release(SDL_TouchID device, SDL_FingerID finger) { ids.erase(std::make_pair(device, finger)); }
};

// A null window means that nothing has been applied yet, which makes the next ApplyCursorState set
// both the grab and the visibility.
struct CursorApplied {
  SDL_Window* window = nullptr;
  bool grab = false;
  bool show = true;
};

struct SdlInputState {
  FingerTable fingers;
  CursorApplied cursor;
  bool focused = true;  // the window has the keyboard focus, as its last focus event said
};

SdlInputState& State() {
  static SdlInputState s;
  return s;
}

void TranslateKey(const SDL_KeyboardEvent& k) {
  // A held key sends repeated down events; dropping them leaves one press and one release in the
  // queue.
  if (k.repeat) return;
  KeyCode code = KeyCodeFromSdl(k.keysym.sym, k.keysym.scancode);
  if (code != KeyCode::None) Input::QueueKey(code, k.type == SDL_KEYDOWN);
}

void TranslateButton(const SDL_MouseButtonEvent& b) {
  if (b.which == SDL_TOUCH_MOUSEID) return;
  int index = MouseButtonIndex(b.button);
  if (index < 0) return;
  // The position goes in ahead of the button, so the click lands where it happened even if no
  // motion event came first.
  Input::QueueMouseMove(ToReference(b.windowID, b.x, b.y));
  Input::QueueMouseButton(index, b.type == SDL_MOUSEBUTTONDOWN);
}

void TranslateWheel(const SDL_MouseWheelEvent& w) {
  if (w.which == SDL_TOUCH_MOUSEID) return;
  // A flipped wheel reports both axes reversed, and the sign turns them back.
  float sign = w.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
  Input::QueueWheel(Vec2{w.preciseX, w.preciseY} * sign);
}

void TranslateFinger(const SDL_TouchFingerEvent& f) {
  if (f.touchId == SDL_MOUSE_TOUCHID) return;
  // Finger coordinates are fractions of the window, so no window size is needed: x 0.5 is the
  // middle of the reference screen.
  Vec2 pos{f.x * Input::kReferenceWidth, f.y * Input::kReferenceHeight};
  FingerTable& table = State().fingers;
  // Moves and lifts look up the id here too. A finger whose press was not seen gets an id at its
  // first event.
  int id = table.Acquire(f.touchId, f.fingerId);
  TouchPhase phase = f.type == SDL_FINGERDOWN ? TouchPhase::Began
                     : f.type == SDL_FINGERUP ? TouchPhase::Ended
                                              : TouchPhase::Moved;
  Input::QueueTouch(id, phase, pos);
  // The id is freed only after the Ended touch has been queued with it; the next finger down may
  // then take it again.
  if (phase == TouchPhase::Ended) table.Release(f.touchId, f.fingerId);
}

void TranslateWindow(const SDL_WindowEvent& w) {
  if (w.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
    // Focus is kept here for the cursor plan as well as queued, since ApplyCursorState runs apart
    // from the events.
    State().focused = true;
    Input::QueueFocus(true);
  }
  if (w.event == SDL_WINDOWEVENT_FOCUS_LOST) {
    State().focused = false;
    Input::QueueFocus(false);
  }
}

}  // namespace

void ConfigureSdlInputHints() {
  // SDL lets an environment variable take precedence over a hint set this way, so the translators
  // still filter by device id.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

// The label is tried first and the position last. On a French layout the key in the US Q position
// is labelled A, so it reads as 'a' and its scancode is not consulted.
KeyCode KeyCodeFromSdl(SDL_Keycode key, SDL_Scancode scancode) {
  for (const KeyPair& p : kNamedKeys)
    if (p.sdl == key) return p.code;
  // SDL's keycodes for printable keys are their characters, as ours are (letters lower-case).
  if (key > 0 && key < 128 && IsDefinedKeyCode(key)) return static_cast<KeyCode>(key);
  // A key labelled with the Cyrillic letter ф has keycode 1092, outside the ASCII range; it sits
  // where A is on a US keyboard, so it becomes 'a'.
  return KeyCodeFromScancode(scancode);
}

void TranslateSdlEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: TranslateKey(e.key); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: TranslateButton(e.button); break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) Input::QueueMouseMove(ToReference(e.motion.windowID, e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEWHEEL: TranslateWheel(e.wheel); break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: TranslateFinger(e.tfinger); break;
    case SDL_WINDOWEVENT: TranslateWindow(e.window); break;
    default: break;
  }
}

CursorPlan PlanCursor(CursorLockMode lock, bool visible, bool focused, bool fullscreen) {
  if (!focused) return {false, true};
  // With `visible` true and the window focused, Locked gives {false, false} in a window and {true,
  // false} in fullscreen, while Confined gives {true, true} in both.
  const bool grab = lock == CursorLockMode::Confined || (lock == CursorLockMode::Locked && fullscreen);
  return {grab, visible && lock != CursorLockMode::Locked};
}

void ApplyCursorState(SDL_Window* window) {
  if (!window) return;
  const bool fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
  const CursorPlan plan = PlanCursor(Input::lockState(), Input::cursorVisible(), State().focused, fullscreen);
  CursorApplied want{window, plan.grab, plan.show};
  CursorApplied& had = State().cursor;
  // A different window has received none of these settings, so both are sent again even when the
  // values match.
  const bool first = had.window != want.window;
  if (!first && had.grab == want.grab && had.show == want.show) return;
  if (first || had.grab != want.grab) SDL_SetWindowGrab(window, want.grab ? SDL_TRUE : SDL_FALSE);
  SDL_ShowCursor(want.show ? SDL_ENABLE : SDL_DISABLE);
  // `had` refers to the shared state, so this assignment is what lets the next call return early.
  had = want;
}

// Focus goes back to true until the next focus event says otherwise, and the null window forces
// the next cursor state to be applied in full.
void ResetSdlInputState() { State() = SdlInputState{}; }

}  // namespace engine::platform
