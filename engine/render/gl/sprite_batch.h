// Collects textured quads and draws them in as few calls as possible: consecutive quads that share
// a texture and a material go out in one draw. Quads keep the order they were added in, so the
// draw list's sorting is what the screen shows. GL half; one batch lives with the GL context.
#pragma once

#include <vector>

#include "engine/render/gl/gl_device.h"
#include "engine/render/graphics.h"
#include "engine/render/renderer.h"

namespace engine::gl {

class SpriteBatch {
 public:
  void Init();
  void Shutdown();
  // Starts a run of quads drawn with these engine values (view-projection, time, target size).
  void Begin(const FrameUniforms& frame);
  // A quad in local space, placed by `model`; `origin` reaches shaders as vel_Origin. `pass` picks
  // the pass of the material's shader. `opaque`: every fragment it shades is opaque, so it draws
  // without blending (the same result, without reading the target back).
  void Add(const RenderQuad& q, const Mat4& model, Vec3 origin, const Material* material, int pass = 0, bool opaque = false);
  // A quad with its corners already in the space of the view-projection; its centre is vel_Origin.
  void Add(const TexturedQuad& q, const Material* material, int pass = 0);
  void Flush();
  [[nodiscard]] int drawCalls() const { return drawCalls_; }
  void ResetCounters() { drawCalls_ = 0; }

 private:
  struct Vertex {
    float x, y, z, u, v, r, g, b, a, ox, oy, oz;
  };
  void EnsureIndices(size_t quads);
  // Flushes when the texture or material changes; false when the material cannot draw.
  bool Switch(const Texture* texture, const Material* material, int pass = 0, bool opaque = false);
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  size_t indexQuads_ = 0, vertexCapacity_ = 0;
  std::vector<Vertex> vertices_;
  const Texture* texture_ = nullptr;
  const Material* material_ = nullptr;
  const Shader* shader_ = nullptr;  // the pass of material_'s shader that draws
  bool opaque_ = false;
  FrameUniforms frame_;
  int drawCalls_ = 0;
};

}  // namespace engine::gl
