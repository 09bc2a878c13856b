// The player's input as game code reads it: keys and mouse buttons by key code, mouse position and
// wheel, touches, cursor state, platform kind and application focus.
//
// Lifecycle: backends (SDL events, the --input script) queue raw events at any time; the "input"
// engine system (input_system.h) applies them at the start of each frame (World's FrameBegin) and from then on the
// frame's state is fixed: held / went down / went up read the same in every fixed step, frame step,
// routine and late step of that frame, and the edges clear at the next frame's start. Scripted
// events due in a frame are applied before the backend's queued events of that frame.
//
// Rules worth knowing:
// - A key (or button) pressed and released between two frames is reported as went-down and held in
//   that frame and as went-up in the next, so neither edge is lost and held reads true once.
// - A touch that begins and ends between two frames is likewise reported as Began in that frame and
//   Ended (or Canceled) in the next. touchEvents() lists the raw touch events of the frame in arrival
//   order, for consumers (the UI's pointer handling) that want press and release in the same frame.
// - Touches never press mouse buttons. On the Mobile platform the mouse position follows the oldest
//   current touch, so code that reads "the pointer position" works on both kinds.
// - Losing focus releases every held key and button (their went-up edges are reported).
// - Positions are pixels of the reference screen (kReferenceWidth x kReferenceHeight), origin top
//   left, y down; mousePositionBottomUp() gives the same point with y up.
#pragma once

#include <climits>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/keycode.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
enum class CursorLockMode { None, Locked, Confined };
enum class PlatformKind { Desktop, Mobile, Console };

struct Touch {
  int fingerId = 0;  // never INT_MIN, which game code uses for "no finger"
  Vec2 position;       // reference pixels, y down
  Vec2 deltaPosition;  // since the previous frame's report (zero in the Began frame)
  TouchPhase phase = TouchPhase::Began;
};

// One raw event, from a backend or a script line.
struct InputEvent {
  enum class Kind { Key, MouseMove, Wheel, Touch, Focus, Platform };
  Kind kind = Kind::Key;
  KeyCode key = KeyCode::None;  // Key
  bool down = false;            // Key: pressed or released; Focus: gained or lost
  Vec2 position;                // MouseMove, Touch; Wheel: the scroll delta
  bool hasPosition = true;      // Touch: an end without a position keeps the last one
  int touchId = 0;              // Touch
  TouchPhase phase = TouchPhase::Began;
  PlatformKind platform = PlatformKind::Desktop;
};

class InputScript;

class Input {
 public:
  static constexpr float kReferenceWidth = 1920;
  static constexpr float kReferenceHeight = 1080;

  // --- keys and mouse buttons
  [[nodiscard]] static bool GetKey(KeyCode k);
  [[nodiscard]] static bool GetKeyDown(KeyCode k);
  [[nodiscard]] static bool GetKeyUp(KeyCode k);
  // Stored codes arrive as ints; an undefined number reads as never pressed.
  [[nodiscard]] static bool GetKey(int code) { return GetKey(static_cast<KeyCode>(code)); }
  [[nodiscard]] static bool GetKeyDown(int code) { return GetKeyDown(static_cast<KeyCode>(code)); }
  [[nodiscard]] static bool GetKeyUp(int code) { return GetKeyUp(static_cast<KeyCode>(code)); }
  // Buttons 0 left, 1 right, 2 middle (up to 6): the same state as Mouse0..Mouse6.
  [[nodiscard]] static bool GetMouseButton(int button) { return GetKey(MouseButtonKeyCode(button)); }
  [[nodiscard]] static bool GetMouseButtonDown(int button) { return GetKeyDown(MouseButtonKeyCode(button)); }
  [[nodiscard]] static bool GetMouseButtonUp(int button) { return GetKeyUp(MouseButtonKeyCode(button)); }
  [[nodiscard]] static bool anyKey();      // any key or button held
  [[nodiscard]] static bool anyKeyDown();  // any key or button went down this frame

  // --- mouse
  [[nodiscard]] static Vec2 mousePosition();
  [[nodiscard]] static Vec2 mousePositionBottomUp();
  [[nodiscard]] static Vec2 mouseScrollDelta();  // summed over the frame; y > 0 scrolls up

  // --- touches, in the order they began
  [[nodiscard]] static int touchCount();
  [[nodiscard]] static Touch GetTouch(int index);  // a default Touch outside [0, touchCount)
  [[nodiscard]] static const std::vector<Touch>& touches();
  [[nodiscard]] static const std::vector<Touch>& touchEvents();  // this frame's raw touch events

  // --- cursor: game code sets these; the windowed backend applies them each frame
  [[nodiscard]] static CursorLockMode lockState();
  static void SetLockState(CursorLockMode m);
  [[nodiscard]] static bool cursorVisible();
  static void SetCursorVisible(bool v);

  // --- platform kind (switchable for tests and from the --input script)
  [[nodiscard]] static PlatformKind platform();
  static void SetPlatform(PlatformKind p);
  [[nodiscard]] static bool IsMobilePlatform() { return platform() == PlatformKind::Mobile; }

  [[nodiscard]] static bool hasFocus();

  // Forgets every held key and button and this frame's edges (a panel taking input). A key still
  // physically held stays released until it is pressed again. Touches are not affected.
  static void ResetInputAxes();

  // --- feeding, used by backends; applied at the start of the next frame
  static void QueueKey(KeyCode code, bool down);
  static void QueueMouseButton(int button, bool down) { QueueKey(MouseButtonKeyCode(button), down); }
  static void QueueMouseMove(Vec2 position);
  static void QueueWheel(Vec2 delta);
  static void QueueTouch(int fingerId, TouchPhase phase, Vec2 position);
  static void QueueFocus(bool focused);
  static void QueueEvent(const InputEvent& e);

  // Plays a loaded --input script against Time::frameCount(); entries whose frame has already gone
  // by apply at the next frame. World::Reset drops the script, so start playing after any reset.
  static void PlayScript(InputScript script);
};

}  // namespace engine
