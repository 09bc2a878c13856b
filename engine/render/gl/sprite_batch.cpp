/*
 * Queues quads as world-ready vertices on the CPU and draws them in one indexed call for as long
 * as texture, material, shader pass and opaque flag stay the same. Both Add overloads go through
 * Switch, which flushes the queue before taking on a different state. Init must come before the
 * first draw, Begin opens a run, and the caller must end it with Flush, since the last batch is
 * otherwise never drawn.
 */
#include "engine/render/gl/sprite_batch.h"

#include <cstddef>

#include "engine/render/material.h"

namespace engine::gl {

void SpriteBatch::Init() {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const auto stride = GLsizei(sizeof(Vertex));
  glEnableVertexAttribArray(kPosition);
  glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(kUV);
  glVertexAttribPointer(kUV, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(kColor);
  glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
  glEnableVertexAttribArray(kOrigin);
  glVertexAttribPointer(kOrigin, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, ox)));
  // The vertex array records this binding, so it has to be made while vao_ is bound; Flush then
  // only needs to bind vao_ to get the indices back.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBindVertexArray(0);
  vertices_.reserve(4 * 1024);
}

void SpriteBatch::Shutdown() {
  // The context is still current here (Graphics::ShutdownContext runs before it goes).
  if (ibo_) glDeleteBuffers(1, &ibo_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  vao_ = vbo_ = ibo_ = 0;
  // Buffers made by a later Init have no storage, so the remembered capacities must return to zero
  // for Flush to allocate again.
  indexQuads_ = vertexCapacity_ = 0;
  vertices_.clear();
}

// Needs vao_ bound, because the element buffer binding belongs to it. The pattern depends only on
// a quad's position in the queue (quad 1 is 4, 5, 6, 6, 7, 4), so the buffer is rewritten only to
// grow: 1500 quads on a first call make room for 2048.
void SpriteBatch::EnsureIndices(size_t quads) {
  if (quads <= indexQuads_) return;
  size_t n = std::max<size_t>(indexQuads_ * 2, 1024);
  while (n < quads) n *= 2;
  std::vector<GLuint> idx(n * 6);
  for (size_t q = 0; q < n; ++q) {
    const auto b = GLuint(q * 4);
    const GLuint quad[6] = {b, b + 1, b + 2, b + 2, b + 3, b};
    std::copy(quad, quad + 6, idx.begin() + std::ptrdiff_t(q * 6));
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(GLuint)), idx.data(), GL_STATIC_DRAW);
  indexQuads_ = n;
}

// Quads still queued are dropped, not drawn, so flush an earlier run first.
void SpriteBatch::Begin(const FrameUniforms& frame) {
  vertices_.clear();
  texture_ = nullptr;
  material_ = nullptr;
  shader_ = nullptr;
  opaque_ = false;
  frame_ = frame;
}

bool SpriteBatch::Switch(const Texture* texture, const Material* material, int pass, bool opaque) {
  if (!material || !material->shader()) return false;
  const Shader* shader = material->shader()->pass(pass);
  if (!shader) return false;
  // Must run before the members below change, since Flush draws the queued quads with the old
  // values. The early returns above leave the queue and its state untouched.
  if (!vertices_.empty() && (texture != texture_ || material != material_ || shader != shader_ || opaque != opaque_)) Flush();
  texture_ = texture;
  material_ = material;
  shader_ = shader;
  opaque_ = opaque;
  return true;
}

void SpriteBatch::Add(const RenderQuad& q, const Mat4& model, Vec3 origin, const Material* material, int pass, bool opaque) {
  if (!Switch(q.texture, material, pass, opaque)) return;
  const Vec3 corners[4] = {{q.local.x, q.local.y, 0}, {q.local.z, q.local.y, 0}, {q.local.z, q.local.w, 0}, {q.local.x, q.local.w, 0}};
  const float us[4] = {q.uv.x, q.uv.z, q.uv.z, q.uv.x};
  const float vs[4] = {q.uv.y, q.uv.y, q.uv.w, q.uv.w};
  for (int i = 0; i < 4; ++i) {
    const Vec3 w = model.MultiplyPoint(corners[i]);
    // Positions are transformed here rather than in the shader, so quads with different models can
    // share a draw. All four corners carry the same origin, so it does not vary across the quad.
    vertices_.push_back({w.x, w.y, w.z, us[i], vs[i], q.color.r, q.color.g, q.color.b, q.color.a, origin.x, origin.y, origin.z});
  }
}

void SpriteBatch::Add(const TexturedQuad& q, const Material* material, int pass) {
  if (!Switch(q.texture, material, pass)) return;
  Vec3 centre;
  for (const TexturedVertex& v : q.vertices) centre = centre + v.position * 0.25f;
  for (const TexturedVertex& v : q.vertices) {
    const Color& c = v.color;
    vertices_.push_back({v.position.x, v.position.y, v.position.z, v.uv.x, v.uv.y, c.r, c.g, c.b, c.a, centre.x, centre.y, centre.z});
  }
}

void SpriteBatch::Flush() {
  if (vertices_.empty()) return;
  const Material* m = material_;
  // Without a usable program nothing is drawn, but the queue is still emptied below, so those
  // quads are lost rather than joined to the next batch.
  ProgramState* p = m && shader_ ? UseProgram(*shader_) : nullptr;
  if (p) {
    glBindVertexArray(vao_);
    const size_t quads = vertices_.size() / 4;
    EnsureIndices(quads);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    if (vertices_.size() > vertexCapacity_) {
      // Counted in vertices and at least doubled: going from 16 to 20 allocates 32, so a slowly
      // growing batch seldom reallocates.
      vertexCapacity_ = std::max(vertices_.size(), vertexCapacity_ * 2);
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexCapacity_ * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertices_.size() * sizeof(Vertex)), vertices_.data());
    ApplyUniforms(*p, m, texture_, frame_);
    // Opaque quads are only batched while blending is on (a camera's renderers): back on after.
    if (opaque_) glDisable(GL_BLEND);
    glDrawElements(GL_TRIANGLES, GLsizei(quads * 6), GL_UNSIGNED_INT, nullptr);
    if (opaque_) glEnable(GL_BLEND);
    glBindVertexArray(0);
    ++drawCalls_;
  }
  vertices_.clear();
}

}  // namespace engine::gl
