// Release and creation of GL objects owned by render assets, callable from code that includes no
// GL header. Each call does nothing without a current context, and never deletes a name made in a
// context that no longer exists.
#pragma once

namespace engine {
struct GpuObject;
class RenderTexture;
}  // namespace engine

namespace engine::gl {

void ReleaseTexture(GpuObject& o);
void ReleaseRenderTexture(RenderTexture& rt);
// Makes (or re-makes after a resize) the colour texture, depth buffer and framebuffer.
bool EnsureRenderTexture(RenderTexture& rt);

}  // namespace engine::gl
