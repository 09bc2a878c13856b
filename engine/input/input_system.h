// The engine system that fixes the frame's input (see input.h): at each frame's FrameBegin it
// applies the --input script's events due in that frame, then the backend's queued events, and
// raises focus changes to every component. World::Reset drops all input state and the script.
#pragma once

#include "engine/core/world.h"

namespace engine {

class InputSystem : public EngineSystem {
 public:
  [[nodiscard]] const char* Name() const override { return "input"; }
  void FrameBegin() override;
  void Reset() override;
};

// Registers the system once and returns it. main calls it before registering any other system, so
// that other systems' FrameBegin already see the frame's input; Input's feeding calls also call it.
InputSystem& EnsureInputSystem();

}  // namespace engine
