// The SDL half of input: turns SDL events into the engine's queued input events and applies the
// game's cursor state to the window. The windowed backend calls ConfigureSdlInputHints before
// SDL_Init, TranslateSdlEvent for every polled event, and ApplyCursorState once per frame.
//
// Keys are mapped by SDL keycode (the key's label in the user's layout), falling back to the
// physical position (scancode, US layout) for keys whose label has no code of ours, so that every
// letter key reads as a letter on any layout. Mouse positions are scaled from window pixels to the
// reference screen; touches from SDL's normalised coordinates. Touch fingers get small ids (the
// lowest free id from 0) for as long as they are down. SDL's mouse events synthesised from touches
// (and touches synthesised from the mouse) are ignored, so one finger is never also a mouse.
#pragma once

#include <SDL.h>

#include "engine/input/input.h"
#include "engine/input/keycode.h"

namespace engine::platform {

// Turns off SDL's touch->mouse and mouse->touch synthesis. Call before SDL_Init.
void ConfigureSdlInputHints();

// Queues the input carried by `event` (keys, mouse buttons, motion, wheel, fingers, window focus).
// Other events are ignored.
void TranslateSdlEvent(const SDL_Event& event);

// The engine code for an SDL key; KeyCode::None for keys that have none.
[[nodiscard]] KeyCode KeyCodeFromSdl(SDL_Keycode key, SDL_Scancode scancode);

// What the window does with the pointer: whether it is kept inside the window (a grab) and shown.
struct CursorPlan {
  bool grab = false;
  bool show = true;
};
// The player can always leave a window: Locked hides the pointer over the window but keeps it
// inside only when the window is fullscreen (a windowed title bar, and its close button, stay in
// reach); Confined keeps it inside. A window without the focus never holds or hides the pointer.
[[nodiscard]] CursorPlan PlanCursor(CursorLockMode lock, bool visible, bool focused, bool fullscreen);

// Applies Input::lockState() and cursorVisible() by PlanCursor, with the focus the window's last
// focus event gave (the absolute position keeps updating, since the game aims with it). Cheap to
// call every frame: SDL is only called when something changed.
void ApplyCursorState(SDL_Window* window);

// Forgets the finger-id table and the last applied cursor state (a new window, tests).
void ResetSdlInputState();

}  // namespace engine::platform
