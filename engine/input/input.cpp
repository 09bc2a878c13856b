/*
 * Collects raw input events and turns them into one fixed snapshot per frame, which the query
 * methods then read. Feeding calls only append to a queue. At the start of a frame FrameBegin
 * expires the previous frame's edges, applies the script entries that are due, then the queued
 * events, builds the touch report and last of all raises focus changes. That order matters,
 * because each step works on what the one before it left behind. All of it lives in a single State
 * reached through S(), so Reset can drop everything with one assignment.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <array>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input_script.h"
#include "engine/input/input_system.h"
#include "engine/render/screen.h"

namespace engine {
namespace {

// A touch as reported this frame, with what the next frame still has to report.
struct TouchSlot {
  Touch touch;
  Vec2 frameStart;      // position reported last frame, for deltaPosition
  bool endPending = false;  // began and ended within one frame: the end is reported next frame
  TouchPhase endPhase = TouchPhase::Ended;
  Vec2 endPosition;
};

// One key's state within a frame. Press and release in frame 5 give held, down and upPending in
// frame 5; StartNewFrame then turns them into held false and up true for frame 6.
struct KeyState {
  bool held = false, down = false, up = false;
  bool upPending = false;  // pressed and released within one frame: the release shows next frame
};

struct State {
  std::array<KeyState, kKeyCodeLimit> keys{};
  Vec2 mouse;
  Vec2 wheel;
  std::vector<TouchSlot> slots;
  std::vector<Touch> touches;      // the frame's report, built from slots
  std::vector<Touch> touchEvents;  // raw, in arrival order
  std::vector<InputEvent> queue;
  // Losing and regaining focus within one frame leaves two entries, false then true, and both are
  // raised in that order.
  std::vector<bool> focusChanges;  // raised once the frame's state is complete
  CursorLockMode lock = CursorLockMode::None;
  bool cursorVisible = true;
  PlatformKind platform = PlatformKind::Desktop;
  bool focus = true;
  InputScript script;
  // Index of the first script entry not yet applied. It only moves forward, which relies on the
  // entries being sorted by frame.
  size_t scriptCursor = 0;
};

State& S() {
  static State s;
  return s;
}

// Returns null for codes of 0 or below and from kKeyCodeLimit up, so ApplyKey ignores such codes
// and the queries read them as not pressed.
KeyState* Key(KeyCode k) {
  int c = static_cast<int>(k);
  if (c <= 0 || c >= kKeyCodeLimit) return nullptr;
  return &S().keys[static_cast<size_t>(c)];
}

// A repeated press of a held key changes nothing, so it gives no second down edge.
void ApplyKey(KeyCode code, bool down) {
  KeyState* k = Key(code);
  if (!k) return;
  if (down) {
    if (k->upPending) {
      k->upPending = false;  // down, up, down within one frame: still held, one press
    } else if (!k->held) {
      k->held = true;
      k->down = true;
    }
    return;
  }
  // A release counts once: a key that is up, or whose release is already waiting for the next
  // frame, is left alone.
  if (!k->held || k->upPending) return;
  // The down edge is still set, so the press came in this same frame; clearing held now would hide
  // the press from code that polls GetKey.
  if (k->down) {
    k->upPending = true;
  } else {
    k->held = false;
    k->up = true;
  }
}

// Goes through ApplyKey so that each held key gets its up edge, deferred by a frame if it was
// pressed in this one. Starts at 1 because Key refuses 0.
void ReleaseAllKeys() {
  for (size_t c = 1; c < S().keys.size(); ++c) ApplyKey(static_cast<KeyCode>(c), false);
}

// The newest live (not ending) touch with this id.
TouchSlot* FindLiveTouch(int id) {
  auto& slots = S().slots;
  // One id can have two slots when a finger lifts and lands again within a frame: the ending one
  // and a newer live one. ApplyTouch adds a slot only when no live one exists, so at most one can
  // match. The pointer refers into the vector and does not survive a push_back.
  for (auto it = slots.rbegin(); it != slots.rend(); ++it) {
    bool ending = it->endPending || it->touch.phase == TouchPhase::Ended || it->touch.phase == TouchPhase::Canceled;
    if (it->touch.fingerId == id && !ending) return &*it;
  }
  return nullptr;
}

void RecordTouchEvent(int id, TouchPhase phase, Vec2 pos) {
  S().touchEvents.push_back(Touch{id, pos, {}, phase});
}

void ApplyTouch(const InputEvent& e) {
  if (e.touchId == INT_MIN) return;  // reserved by game code for "no finger"
  TouchSlot* t = FindLiveTouch(e.touchId);
  bool ending = e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled;
  // An id with no live slot starts a touch, even if the event says Moved, so a finger whose start
  // was not seen is still reported with a Began.
  if (!t) {
    if (ending || e.phase == TouchPhase::Stationary) return;  // nothing to end or hold
    TouchSlot slot;
    slot.touch = Touch{e.touchId, e.position, {}, TouchPhase::Began};
    slot.frameStart = e.position;
    S().slots.push_back(slot);
    RecordTouchEvent(e.touchId, TouchPhase::Began, e.position);
    return;
  }
  Vec2 pos = e.hasPosition ? e.position : t->touch.position;
  if (ending) {
    // Began here means the touch started this frame, since StartNewFrame changes it to Stationary.
    // Began at (100, 500) and ended at (120, 500) in one frame reports Began at (100, 500), then
    // Ended at (120, 500) with a delta of (20, 0) in the next.
    if (t->touch.phase == TouchPhase::Began) {
      t->endPending = true;
      t->endPhase = e.phase;
      t->endPosition = pos;
    } else {
      t->touch.phase = e.phase;
      t->touch.position = pos;
    }
    RecordTouchEvent(e.touchId, e.phase, pos);
    return;
  }
  if (e.phase == TouchPhase::Stationary) return;
  t->touch.position = pos;  // a second "began" for a live id is a move
  // A touch that began this frame keeps Began while its position moves on, so the start is not
  // lost to a Moved.
  if (t->touch.phase == TouchPhase::Stationary) t->touch.phase = TouchPhase::Moved;
  RecordTouchEvent(e.touchId, TouchPhase::Moved, pos);
}

void ApplyFocus(bool focused) {
  State& s = S();
  // Repeated reports of the same focus are dropped, so components hear only real changes.
  if (s.focus == focused) return;
  s.focus = focused;
  if (!focused) ReleaseAllKeys();
  s.focusChanges.push_back(focused);
}

void Apply(const InputEvent& e) {
  State& s = S();
  switch (e.kind) {
    case InputEvent::Kind::Key: ApplyKey(e.key, e.down); break;
    case InputEvent::Kind::MouseMove: s.mouse = e.position; break;
    case InputEvent::Kind::Wheel: s.wheel += e.position; break;
    case InputEvent::Kind::Touch: ApplyTouch(e); break;
    case InputEvent::Kind::Focus: ApplyFocus(e.down); break;
    case InputEvent::Kind::Platform: s.platform = e.platform; break;
  }
}

// Last frame's edges clear; last frame's deferred releases and touch ends become this frame's.
void StartNewFrame() {
  State& s = S();
  for (KeyState& k : s.keys) {
    k.down = k.up = false;
    if (k.upPending) {
      k.upPending = false;
      k.held = false;
      k.up = true;
    }
  }
  s.wheel = {};
  s.touchEvents.clear();
  // Must run before the loop below: these ends were reported last frame, while a deferred end
  // still has its report to come. Promoting first would erase deferred ends unreported.
  std::erase_if(s.slots, [](const TouchSlot& t) {
    return !t.endPending && (t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled);
  });
  for (TouchSlot& t : s.slots) {
    // Taken before a deferred end overwrites the position, so the delta of the Ended report covers
    // that last move.
    t.frameStart = t.touch.position;
    if (t.endPending) {
      t.endPending = false;
      t.touch.phase = t.endPhase;
      t.touch.position = t.endPosition;
    } else {
      t.touch.phase = TouchPhase::Stationary;
    }
  }
}

void BuildTouchReport() {
  State& s = S();
  s.touches.clear();
  for (TouchSlot& t : s.slots) {
    t.touch.deltaPosition = t.touch.phase == TouchPhase::Began ? Vec2{} : t.touch.position - t.frameStart;
    s.touches.push_back(t.touch);
  }
  // New slots go to the back, so the front is the oldest touch. This overrides mouse moves applied
  // in the same frame, and once no touch is left the mouse stays where the last one put it.
  if (s.platform == PlatformKind::Mobile && !s.touches.empty()) s.mouse = s.touches.front().position;
}

// Not an owner: EnsureInputSystem hands the system itself to World.
InputSystem* gSystem = nullptr;

}  // namespace

// ------------------------------------------------------------------ the system

InputSystem& EnsureInputSystem() {
  if (!gSystem) {
    if (auto* existing = World::Get().GetSystem<InputSystem>()) {
      gSystem = existing;
    } else {
      auto sys = std::make_unique<InputSystem>();
      // Taken before the move below, which leaves sys empty.
      gSystem = sys.get();
      World::Get().AddSystem(std::move(sys));
    }
  }
  return *gSystem;
}

void InputSystem::FrameBegin() {
  State& s = S();
  StartNewFrame();
  const auto& entries = s.script.entries();
  const int64_t frame = Time::frameCount();
  // Using <= lets late entries catch up: a script with frames 10, 40 and 60 started at frame 50
  // applies the first two at the next frame start, and 60 waits.
  while (s.scriptCursor < entries.size() && entries[s.scriptCursor].frame <= frame) {
    Apply(entries[s.scriptCursor].event);
    ++s.scriptCursor;
  }
  std::vector<InputEvent> queued;
  // Emptied before applying, so anything queued from here on waits for the next frame.
  queued.swap(s.queue);
  for (const InputEvent& e : queued) Apply(e);
  BuildTouchReport();
  std::vector<bool> focus;
  // Swapped out before the callbacks run, which by now see the frame's finished keys and touches.
  focus.swap(s.focusChanges);
  for (bool f : focus) World::Get().RaiseApplicationFocus(f);
}

void InputSystem::Reset() { S() = State{}; }

// ------------------------------------------------------------------ queries

bool Input::GetKey(KeyCode k) {
  const KeyState* s = Key(k);
  return s && s->held;
}
bool Input::GetKeyDown(KeyCode k) {
  const KeyState* s = Key(k);
  return s && s->down;
}
bool Input::GetKeyUp(KeyCode k) {
  const KeyState* s = Key(k);
  return s && s->up;
}
bool Input::anyKey() {
  return std::any_of(S().keys.begin(), S().keys.end(), [](const KeyState& k) { return k.held; });
}
bool Input::anyKeyDown() {
  return std::any_of(S().keys.begin(), S().keys.end(), [](const KeyState& k) { return k.down; });
}

Vec2 Input::mousePosition() { return S().mouse; }
// Flipped against the screen game code measures (what the UI and cameras use), so the two agree
// when a test or a setting changes the screen size.
Vec2 Input::mousePositionBottomUp() { return {S().mouse.x, float(Screen::height()) - S().mouse.y}; }
Vec2 Input::mouseScrollDelta() { return S().wheel; }

int Input::touchCount() { return static_cast<int>(S().touches.size()); }
Touch Input::GetTouch(int index) {
  if (index < 0 || index >= touchCount()) return Touch{};
  return S().touches[static_cast<size_t>(index)];
}
// Refers to the live list, which the next FrameBegin clears and refills; copy it to keep a frame's
// touches.
const std::vector<Touch>& Input::touches() { return S().touches; }
const std::vector<Touch>& Input::touchEvents() { return S().touchEvents; }

CursorLockMode Input::lockState() { return S().lock; }
void Input::SetLockState(CursorLockMode m) { S().lock = m; }
bool Input::cursorVisible() { return S().cursorVisible; }
void Input::SetCursorVisible(bool v) { S().cursorVisible = v; }

PlatformKind Input::platform() { return S().platform; }
void Input::SetPlatform(PlatformKind p) { S().platform = p; }

bool Input::hasFocus() { return S().focus; }

void Input::ResetInputAxes() {
  // Also wipes a deferred release, so unlike ReleaseAllKeys no up edge follows, now or next frame.
  for (KeyState& k : S().keys) k = KeyState{};
  S().wheel = {};
}

// ------------------------------------------------------------------ feeding

void Input::QueueEvent(const InputEvent& e) {
  // Without a registered system nothing would drain the queue.
  EnsureInputSystem();
  S().queue.push_back(e);
}

void Input::QueueKey(KeyCode code, bool down) {
  InputEvent e;
  e.kind = InputEvent::Kind::Key;
  e.key = code;
  e.down = down;
  QueueEvent(e);
}

void Input::QueueMouseMove(Vec2 position) {
  InputEvent e;
  e.kind = InputEvent::Kind::MouseMove;
  e.position = position;
  QueueEvent(e);
}

void Input::QueueWheel(Vec2 delta) {
  InputEvent e;
  e.kind = InputEvent::Kind::Wheel;
  e.position = delta;
  QueueEvent(e);
}

void Input::QueueTouch(int fingerId, TouchPhase phase, Vec2 position) {
  InputEvent e;
  e.kind = InputEvent::Kind::Touch;
  e.touchId = fingerId;
  e.phase = phase;
  e.position = position;
  QueueEvent(e);
}

void Input::QueueFocus(bool focused) {
  InputEvent e;
  e.kind = InputEvent::Kind::Focus;
  e.down = focused;
  QueueEvent(e);
}

void Input::PlayScript(InputScript script) {
  EnsureInputSystem();
  // Replaces a script already playing. Entry frames are compared with Time::frameCount(), not
  // counted from this call.
  S().script = std::move(script);
  S().scriptCursor = 0;
}

}  // namespace engine
