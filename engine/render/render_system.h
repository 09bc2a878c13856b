// The render step of the frame: draws every camera and composes the screen (Graphics::RenderFrame).
// Only the window backend registers it, after its GL context exists; headless runs have none, so
// they never reach a GL call.
#pragma once

#include "engine/core/world.h"

namespace engine {

class RenderSystem final : public EngineSystem {
 public:
  [[nodiscard]] const char* Name() const override { return "render"; }
  void Render() override;
};

// Registers the render system with the world once; returns it.
RenderSystem* EnsureRenderSystem();

}  // namespace engine
