// The UI's place in the frame, as one engine system ("ui"):
// - FrameBegin (registered after the input system, so it runs after the frame's input is fixed):
//   the layout groups and fitters rebuild, a layout pass, then the event system routes the frame's
//   pointers;
// - LateFrame (after every LateUpdate): the same rebuild and layout pass, so rendering and the next
//   frame's pointer rays see what game code changed this frame;
// - Render (windowed runs only): the UI renderer draws the canvases;
// - Reset: the event system forgets pointers and selection.
// The first Canvas, GraphicRaycaster or EventSystem::current() call registers it.
#pragma once

#include "engine/core/world.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_renderer.h"

namespace engine {

class UISystem final : public EngineSystem {
 public:
  [[nodiscard]] const char* Name() const override { return "ui"; }
  void FrameBegin() override;
  void LateFrame() override;
  void Reset() override;

  [[nodiscard]] EventSystem& eventSystem() { return events_; }
  [[nodiscard]] UIRenderer& renderer() { return renderer_; }

 private:
  EventSystem events_;
  UIRenderer renderer_;
};

// Registers the UI system once (the input system first) and returns it.
UISystem& EnsureUISystem();

}  // namespace engine
