/*
 * Runs the UI's share of each frame. Layout is rebuilt before events are processed, so pointers
 * are routed against current rectangles.
 */
#include "engine/ui/ui_system.h"

#include "engine/input/input_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_group.h"

namespace engine {

void UISystem::FrameBegin() {
  LayoutRebuilder::RebuildAll();
  Canvas::ForceUpdateCanvases();
  events_.Process();
}

void UISystem::LateFrame() {
  LayoutRebuilder::RebuildAll();
  Canvas::ForceUpdateCanvases();
}


void UISystem::Reset() { events_.Reset(); }

UISystem& EnsureUISystem() {
  static UISystem* system = nullptr;
  if (!system) {
    if (auto* existing = World::Get().GetSystem<UISystem>()) {
      system = existing;
    } else {
      // Pointer routing reads the frame's input, so the input system must come first.
      EnsureInputSystem();
      auto s = std::make_unique<UISystem>();
      // The address is taken before the move hands ownership to the world; later calls return this
      // cached pointer.
      system = s.get();
      World::Get().AddSystem(std::move(s));
    }
  }
  return *system;
}

}  // namespace engine
