/*
 * Forwards the world's render step to Graphics, and adds the render system to the world unless one
 * is already there.
 */
#include "engine/render/render_system.h"

#include "engine/render/graphics.h"

namespace engine {

void RenderSystem::Render() { Graphics::RenderFrame(); }

RenderSystem* EnsureRenderSystem() {
  if (auto* s = World::Get().GetSystem<RenderSystem>()) return s;
  auto s = std::make_unique<RenderSystem>();
  RenderSystem* raw = s.get();
  World::Get().AddSystem(std::move(s));
  return raw;
}

}  // namespace engine
