#include "engine/render/graphics.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/gl/gl_device.h"
#include "engine/render/gl/gpu_resources.h"
#include "engine/render/gl/overdraw.h"
#include "engine/render/gl/sprite_batch.h"
#include "engine/render/material.h"
#include "engine/render/pipeline/render_pipeline.h"
#include "engine/render/postfx/post_processing.h"
#include "engine/render/render_texture.h"
#include "engine/render/screen.h"

namespace engine {

namespace {

struct DeviceState {
  bool alive = false;
  uint32_t generation = 0;
  std::shared_ptr<RenderTexture> screen;
  RenderTexture* active = nullptr;  // nullptr: the screen target
  gl::SpriteBatch batch;
  std::vector<DrawItem> items;
  std::vector<WorldDrawable> drawables;  // this camera's draws that are not renderers
  std::vector<TexturedQuad> worldQuads;  // a strip renderer's quads, reused
  std::vector<RenderQuad> quads;  // one renderer's quads, reused frame after frame
  // A camera's renderer quads gathered before they are drawn, so that what later quads cover can be
  // cut from earlier ones (engine/render/gl/overdraw.h); reused frame after frame.
  struct PendingQuad {
    RenderQuad quad;
    size_t model = 0;  // into `models`
    Vec3 origin;
    const Material* material = nullptr;
    bool hidden = false;
    int firstPart = -1, partCount = 0;  // drawn as these parts of `parts` instead, when it has any
  };
  // A quad split where its texels turn fully opaque: the opaque part draws without blending.
  struct QuadPart {
    RenderQuad quad;
    bool opaque = false;
  };
  std::vector<PendingQuad> pending;
  std::vector<QuadPart> parts;
  std::vector<Mat4> models;
  std::vector<size_t> pendingOfItem;  // the first pending quad of each item, and one past the last
  std::vector<gl::Box> covers;
  std::vector<Camera*> cameras;
  std::shared_ptr<Material> blit;
  // The passes of the camera being drawn, one list per stack depth (a base camera, its overlays),
  // reused frame after frame.
  std::array<std::vector<ScriptableRenderPass*>, 2> passes;
  VolumeStack volumes;
  int drawCallsLastFrame = 0;
};

DeviceState& State() {
  static DeviceState s;
  return s;
}

RenderTexture& ScreenTarget() {
  DeviceState& s = State();
  if (!s.screen) s.screen = RenderTexture::Create(Screen::pixelWidth(), Screen::pixelHeight(), 24, RenderTextureFormat::RGBA8, "Screen");
  s.screen->Resize(Screen::pixelWidth(), Screen::pixelHeight());
  return *s.screen;
}

// Binds a target's framebuffer with a full viewport; false when it cannot be made.
bool BindTarget(RenderTexture* target) {
  RenderTexture& rt = target ? *target : ScreenTarget();
  if (!gl::EnsureRenderTexture(rt)) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, rt.framebuffer.name);
  glViewport(0, 0, rt.width(), rt.height());
  return true;
}

gl::FrameUniforms FrameFor(const Mat4& vp, int width, int height) {
  gl::FrameUniforms f;
  f.viewProjection = vp;
  const float t = Time::time();
  f.time = {t / 20, t, t * 2, t * 3};
  f.screenParams = {float(width), float(height), 1 + 1.0f / float(std::max(width, 1)), 1 + 1.0f / float(std::max(height, 1))};
  return f;
}

void ClearViewport(const Camera& cam) {
  if (cam.clearFlags == CameraClearFlags::Nothing) return;
  GLbitfield bits = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
  if (cam.clearFlags == CameraClearFlags::SolidColor) {
    const Color c = cam.backgroundColor;
    glClearColor(c.r, c.g, c.b, c.a);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  glClear(bits);
}

// The camera's renderers and the world drawables handlers add, merged in one sorting order.
void BuildCameraDrawList(const Camera& cam, DeviceState& s) {
  BuildDrawList(cam, s.items);
  s.drawables.clear();
  Graphics::collectWorldDrawables.Raise(cam, s.drawables);
  if (s.drawables.empty()) return;
  for (size_t i = 0; i < s.drawables.size(); ++i) {
    const WorldDrawable& d = s.drawables[i];
    s.items.push_back({nullptr, int(i), d.sortingLayer, d.sortingOrder, d.distance, d.creation});
  }
  std::stable_sort(s.items.begin(), s.items.end(), DrawsBefore);
}

// The extent in normalised device coordinates of the points it is given (empty until one is).
struct NdcBounds {
  const Mat4* viewProjection = nullptr;
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  void Add(Vec3 w) {
    const float* m = viewProjection->m;
    const float cw = m[3] * w.x + m[7] * w.y + m[11] * w.z + m[15];
    if (cw <= 1e-6f) {  // behind a perspective camera: no sound extent, take the whole view
      x0 = y0 = -1, x1 = y1 = 1;
      return;
    }
    const float cx = (m[0] * w.x + m[4] * w.y + m[8] * w.z + m[12]) / cw, cy = (m[1] * w.x + m[5] * w.y + m[9] * w.z + m[13]) / cw;
    x0 = std::min(x0, cx), y0 = std::min(y0, cy), x1 = std::max(x1, cx), y1 = std::max(y1, cy);
  }
  [[nodiscard]] bool empty() const { return x1 < x0 || y1 < y0; }
};

// The world rectangle an axis-aligned matrix gives a local rectangle; false when the matrix turns
// or shears it.
bool AxisAligned(const Mat4& m) { return m.m[1] == 0 && m.m[4] == 0; }

// Trims and cuts the pending quads (`s.pending`) of one camera: each big quad keeps the part of its
// texels that is not fully transparent and not covered by a fully opaque part of a quad drawn after
// it. Only an orthographic, unturned view: there a world rectangle is a screen rectangle.
void CutHiddenQuads(DeviceState& s, const Mat4& viewProjection) {
  const float* vp = viewProjection.m;
  if (!AxisAligned(viewProjection) || vp[3] != 0 || vp[7] != 0 || vp[11] != 0 || vp[0] == 0 || vp[5] == 0) return;
  // The view in world units, grown by a little so that nothing at its edges is judged on rounding.
  gl::Box view{(-1 - vp[12]) / vp[0], (-1 - vp[13]) / vp[5], (1 - vp[12]) / vp[0], (1 - vp[13]) / vp[5]};
  if (view.x0 > view.x1) std::swap(view.x0, view.x1);
  if (view.y0 > view.y1) std::swap(view.y0, view.y1);
  const float growX = (view.x1 - view.x0) * 0.01f, growY = (view.y1 - view.y0) * 0.01f;
  view = {view.x0 - growX, view.y0 - growY, view.x1 + growX, view.y1 + growY};
  const float viewArea = (view.x1 - view.x0) * (view.y1 - view.y0);
  // Quads under this share of the view are left whole; split ones under the larger share, so that
  // the cells of a tile sheet or a character's frames stay one batch (splitting costs draw calls).
  const float bigArea = viewArea / 64, splitArea = viewArea / 16;
  const Material* opaqueWriter = Material::DefaultSprite().get();
  s.covers.clear();
  s.parts.clear();
  for (size_t i = s.pending.size(); i-- > 0;) {
    DeviceState::PendingQuad& p = s.pending[i];
    RenderQuad& q = p.quad;
    const Mat4& model = s.models[p.model];
    if (!q.texture || !AxisAligned(model)) continue;
    // Where the quad's two ends lie in the world, along each axis (an axis may run backwards).
    const Vec3 a = model.MultiplyPoint({q.local.x, q.local.y, 0}), b = model.MultiplyPoint({q.local.z, q.local.w, 0});
    const gl::Box world{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    if ((world.x1 - world.x0) * (world.y1 - world.y0) < bigArea) continue;
    gl::Box visible, opaque;
    if (!gl::CoverageOf(*q.texture, q.uv, visible, opaque)) continue;
    // Fractions of the quad (0 at local.x / local.y) to world and back.
    const auto toWorld = [&](const gl::Box& f) {
      const float wx0 = a.x + (b.x - a.x) * f.x0, wx1 = a.x + (b.x - a.x) * f.x1;
      const float wy0 = a.y + (b.y - a.y) * f.y0, wy1 = a.y + (b.y - a.y) * f.y1;
      return gl::Box{std::min(wx0, wx1), std::min(wy0, wy1), std::max(wx0, wx1), std::max(wy0, wy1)};
    };
    const auto toFraction = [&](float w, float from, float to) { return (w - from) / (to - from); };
    gl::Box kept = visible.empty() ? gl::Box{} : toWorld(visible);
    kept = {std::max(kept.x0, view.x0), std::max(kept.y0, view.y0), std::min(kept.x1, view.x1), std::min(kept.y1, view.y1)};
    if (!gl::CutByCovers(kept, s.covers)) {
      p.hidden = true;
      continue;
    }
    // Back to fractions of the quad, then to its corners and texels: the same affine map, cut.
    gl::Box f{toFraction(kept.x0, a.x, b.x), toFraction(kept.y0, a.y, b.y), toFraction(kept.x1, a.x, b.x), toFraction(kept.y1, a.y, b.y)};
    if (f.x0 > f.x1) std::swap(f.x0, f.x1);
    if (f.y0 > f.y1) std::swap(f.y0, f.y1);
    f = {std::max(f.x0, 0.0f), std::max(f.y0, 0.0f), std::min(f.x1, 1.0f), std::min(f.y1, 1.0f)};
    const Vec4 local = q.local, uv = q.uv;
    const auto part = [&](const gl::Box& g) {
      const auto lerp = [](float from, float to, float t) { return from + (to - from) * t; };
      RenderQuad r = q;
      r.local = {lerp(local.x, local.z, g.x0), lerp(local.y, local.w, g.y0), lerp(local.x, local.z, g.x1), lerp(local.y, local.w, g.y1)};
      r.uv = {lerp(uv.x, uv.z, g.x0), lerp(uv.y, uv.w, g.y0), lerp(uv.x, uv.z, g.x1), lerp(uv.y, uv.w, g.y1)};
      return r;
    };
    if (f.x0 > 0 || f.y0 > 0 || f.x1 < 1 || f.y1 < 1) q = part(f);
    // Only a quad that writes its texels as they are can stand for what lies under it.
    if (opaque.empty() || q.color.a < 1 || !p.material || p.material->shader() != opaqueWriter->shader() ||
        p.material->color().a < 1)
      continue;
    // Its opaque texels less a quarter texel on each side: a pixel near the band's edge may sample
    // the texel next to it, so there the quads under it keep shading and blending still runs.
    const float quarterX = 0.25f / (std::fabs(uv.z - uv.x) * float(q.texture->width()));
    const float quarterY = 0.25f / (std::fabs(uv.w - uv.y) * float(q.texture->height()));
    const gl::Box inner{opaque.x0 + quarterX, opaque.y0 + quarterY, opaque.x1 - quarterX, opaque.y1 - quarterY};
    if (inner.empty()) continue;
    if (s.covers.size() < 8) s.covers.push_back(toWorld(inner));
    // What it keeps, split around the opaque part: that part writes without blending (the result
    // is the same, and blending reads every pixel back).
    const gl::Box o{std::max(inner.x0, f.x0), std::max(inner.y0, f.y0), std::min(inner.x1, f.x1), std::min(inner.y1, f.y1)};
    if (o.empty() || (kept.x1 - kept.x0) * (kept.y1 - kept.y0) < splitArea) continue;
    p.firstPart = int(s.parts.size());
    for (const gl::Box& g : {gl::Box{f.x0, f.y0, f.x1, o.y0}, gl::Box{f.x0, o.y1, f.x1, f.y1}, gl::Box{f.x0, o.y0, o.x0, o.y1},
                             gl::Box{o.x1, o.y0, f.x1, o.y1}})
      if (!g.empty()) s.parts.push_back({part(g), false});
    s.parts.push_back({part(o), true});
    p.partCount = int(s.parts.size()) - p.firstPart;
  }
}

// Draws the listed items with the camera's matrices; `override` (with its pass) replaces every
// renderer's material when given. With `ndcRects`, each renderer that drew adds the extent of its
// quads (x0, y0, x1, y1 in normalised device coordinates).
void DrawItems(const Camera& cam, RenderTexture& target, const std::vector<DrawItem>& items, const Material* override = nullptr,
               int overridePass = 0, std::vector<Vec4>* ndcRects = nullptr) {
  DeviceState& s = State();
  const gl::FrameUniforms frame = FrameFor(cam.projectionMatrix() * cam.worldToCameraMatrix(), target.width(), target.height());
  NdcBounds bounds;
  bounds.viewProjection = &frame.viewProjection;
  const auto addBounds = [&] {
    if (ndcRects && !bounds.empty()) ndcRects->push_back({bounds.x0, bounds.y0, bounds.x1, bounds.y1});
    bounds = NdcBounds{&frame.viewProjection};
  };
  // First every renderer's quads, so that what covers what is known before anything is drawn.
  s.pending.clear();
  s.models.clear();
  s.pendingOfItem.clear();
  for (const DrawItem& item : items) {
    s.pendingOfItem.push_back(s.pending.size());
    Renderer* r = item.renderer;
    if (!r || r->drawsWorldQuads() || !r->BuildQuads(cam, s.quads)) continue;
    const Transform* t = r->transform();
    s.models.push_back(t->localToWorldMatrix());
    const Material* material = override ? override : r->drawMaterial();
    for (const RenderQuad& q : s.quads) s.pending.push_back({q, s.models.size() - 1, t->position(), material});
  }
  s.pendingOfItem.push_back(s.pending.size());
  // An override draws a mask or a pass of its own, whose fragments are what it asks for.
  if (!override && !ndcRects) CutHiddenQuads(s, frame.viewProjection);

  s.batch.Begin(frame);
  for (size_t k = 0; k < items.size(); ++k) {
    const DrawItem& item = items[k];
    Renderer* r = item.renderer;
    const Material* material = override ? override : r ? r->drawMaterial() : nullptr;
    const int pass = override ? overridePass : 0;
    if (!r) {
      // A drawable draws on its own (it may scissor): what is batched so far goes out first.
      s.batch.Flush();
      if (const auto& draw = s.drawables[size_t(item.drawable)].draw) draw();
      s.batch.Begin(frame);
      continue;
    }
    if (r->drawsWorldQuads()) {
      s.worldQuads.clear();
      r->BuildWorldQuads(s.worldQuads);
      for (const TexturedQuad& wq : s.worldQuads) {
        s.batch.Add(wq, material, pass);
        if (ndcRects)
          for (const TexturedVertex& v : wq.vertices) bounds.Add(v.position);
      }
      addBounds();
      continue;
    }
    for (size_t i = s.pendingOfItem[k]; i < s.pendingOfItem[k + 1]; ++i) {
      const DeviceState::PendingQuad& p = s.pending[i];
      if (p.hidden) continue;
      const Mat4& model = s.models[p.model];
      for (int j = 0; j < p.partCount; ++j) {
        const DeviceState::QuadPart& part = s.parts[size_t(p.firstPart + j)];
        s.batch.Add(part.quad, model, p.origin, material, pass, part.opaque);
      }
      if (p.partCount) continue;
      const RenderQuad& q = p.quad;
      s.batch.Add(q, model, p.origin, material, pass);
      if (ndcRects)
        for (const Vec3 c : {Vec3{q.local.x, q.local.y, 0}, Vec3{q.local.z, q.local.y, 0}, Vec3{q.local.z, q.local.w, 0}, Vec3{q.local.x, q.local.w, 0}})
          bounds.Add(model.MultiplyPoint(c));
    }
    addBounds();
  }
  s.batch.Flush();
}

void DrawRenderers(const Camera& cam, RenderTexture& target) {
  DeviceState& s = State();
  BuildCameraDrawList(cam, s);
  DrawItems(cam, target, s.items);
}

// The camera's viewport over `target` in pixels: x, y, width, height.
std::array<GLint, 4> ViewportOf(const Camera& cam, const RenderTexture& target) {
  const Vec4& n = cam.rect;
  const float tw = float(target.width()), th = float(target.height());
  const float x0 = std::clamp(n.x, 0.0f, 1.0f) * tw, y0 = std::clamp(n.y, 0.0f, 1.0f) * th;
  const float x1 = std::clamp(n.x + n.z, 0.0f, 1.0f) * tw, y1 = std::clamp(n.y + n.w, 0.0f, 1.0f) * th;
  const GLint x = GLint(std::lround(x0)), y = GLint(std::lround(y0));
  return {x, y, GLint(std::lround(x1)) - x, GLint(std::lround(y1)) - y};
}

// Puts the camera's target, viewport and blending back (after a pass bound something else).
void BindCameraTarget(RenderTexture& target, const std::array<GLint, 4>& v) {
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer.name);
  glViewport(v[0], v[1], v[2], v[3]);
  glEnable(GL_BLEND);
}

void RunPasses(const std::vector<ScriptableRenderPass*>& passes, const RenderingData& data, RenderTexture& target,
               const std::array<GLint, 4>& viewport, bool afterPostProcessing) {
  for (ScriptableRenderPass* pass : passes) {
    const bool after = int(pass->renderPassEvent) >= int(RenderPassEvent::AfterRenderingPostProcessing);
    if (after != afterPostProcessing) continue;
    pass->OnCameraSetup(data);
    pass->Execute(data);
    BindCameraTarget(target, viewport);
    gl::CheckError(pass->passName.empty() ? "render pass" : pass->passName.c_str());
  }
}

// One camera's steps into `target`: clear, renderers, injected passes around post-processing,
// then (for a base camera) the overlay cameras of its stack into the same target.
void RenderCameraSteps(Camera& cam, RenderTexture& target, Camera& base, size_t depth) {
  DeviceState& s = State();
  Camera::beginCameraRendering.Raise(&cam);
  // An overlay's rect is over the base camera's target, whatever its own target would be.
  const std::array<GLint, 4> viewport = ViewportOf(cam, target);
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer.name);
  if (viewport[2] > 0 && viewport[3] > 0) {
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport[0], viewport[1], viewport[2], viewport[3]);
    ClearViewport(cam);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    DrawRenderers(cam, target);

    std::vector<ScriptableRenderPass*>& passes = s.passes[depth];
    passes.clear();
    const RenderingData data{&cam, &target, false, &base};
    if (RenderPipeline* p = RenderPipeline::current())
      if (ScriptableRenderer* r = p->RendererFor(cam)) {
        r->SetupPasses(data);
        passes.assign(r->activePasses().begin(), r->activePasses().end());
      }
    RunPasses(passes, data, target, viewport, false);
    if (cam.renderPostProcessing) {
      s.volumes.Evaluate();
      if (PostProcessing::Render(data, s.volumes)) BindCameraTarget(target, viewport);
    }
    RunPasses(passes, data, target, viewport, true);
  }
  if (depth == 0)
    for (const Ref<Camera>& overlay : cam.cameraStack) {
      Camera* o = overlay.Get();
      if (o && o != &cam && o->renderType == CameraRenderType::Overlay && o->isActiveAndEnabled())
        RenderCameraSteps(*o, target, cam, 1);
    }
  Camera::endCameraRendering.Raise(&cam);
}

// Whether the first camera to draw on the screen clears all of it to a colour, depth and stencil
// too: then the frame's own clear to black would only be painted over, a whole screen of writes.
bool FirstScreenCameraClearsAll(const std::vector<Camera*>& cameras) {
  for (const Camera* cam : cameras) {
    if (cam->targetTexture()) continue;
    const Vec4& r = cam->rect;
    return cam->clearFlags == CameraClearFlags::SolidColor && r.x <= 0 && r.y <= 0 && r.x + r.z >= 1 && r.y + r.w >= 1;
  }
  return false;
}

bool RenderInto(Camera& cam) {
  DeviceState& s = State();
  RenderTexture& target = cam.targetTexture() ? *cam.targetTexture() : ScreenTarget();
  if (!gl::EnsureRenderTexture(target)) return false;
  RenderCameraSteps(cam, target, cam, 0);
  BindTarget(s.active);
  gl::CheckError("camera");
  return true;
}

void BlitToWindow() {
  RenderTexture& screen = ScreenTarget();
  if (!gl::EnsureRenderTexture(screen)) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, screen.framebuffer.name);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, screen.width(), screen.height(), 0, 0, Screen::pixelWidth(), Screen::pixelHeight(), GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace

bool Graphics::available() { return State().alive; }
uint32_t Graphics::contextGeneration() { return State().generation; }

bool Graphics::InitContext(std::string* error) {
  const int version = epoxy_gl_version();
  if (version < 33 || !epoxy_is_desktop_gl()) {
    if (error) *error = "OpenGL 3.3 core is needed; the context offers version " + std::to_string(version / 10) + "." +
                        std::to_string(version % 10);
    return false;
  }
  DeviceState& s = State();
  if (s.alive) ShutdownContext();  // a new context replaces the old one
  s.alive = true;
  ++s.generation;
  s.batch.Init();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Straight alpha for colour; alpha accumulates coverage so render textures keep it.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  s.active = nullptr;
  gl::CheckError("init");
  return true;
}

void Graphics::ShutdownContext() {
  DeviceState& s = State();
  if (!s.alive) return;
  s.batch.Shutdown();
  if (s.screen) s.screen->Release();
  s.screen.reset();
  RenderTexture::ClearTemporaries();
  s.active = nullptr;
  s.alive = false;
}

void Graphics::RenderFrame() {
  DeviceState& s = State();
  if (!s.alive) return;
  s.batch.ResetCounters();
  s.active = nullptr;
  Camera::GetAllCameras(s.cameras);
  if (BindTarget(nullptr) && !FirstScreenCameraClearsAll(s.cameras)) {
    // Each frame starts from black, whatever the cameras clear.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  }
  beforeCamerasRendered.Raise();
  for (Camera* cam : s.cameras) RenderInto(*cam);
  if (BindTarget(nullptr)) {
    afterCamerasRendered.Raise();
    BindTarget(s.active);
  }
  BlitToWindow();
  RenderTexture::EndFrameTemporaries();
  s.drawCallsLastFrame = s.batch.drawCalls();
  gl::CheckError("frame");
}

bool Graphics::RenderCamera(Camera& camera) {
  if (!available()) return false;
  return RenderInto(camera);
}

RenderTexture* Graphics::screenTarget() { return available() ? &ScreenTarget() : nullptr; }

void Graphics::SetRenderTarget(RenderTexture* target) {
  if (!available()) return;
  State().active = target;
  BindTarget(target);
}

RenderTexture* Graphics::activeRenderTarget() { return available() ? State().active : nullptr; }

void Graphics::Clear(Color c) {
  if (!available()) return;
  glClearColor(c.r, c.g, c.b, c.a);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

bool Graphics::Blit(const Texture* source, RenderTexture* dest, const Material* material, int pass) {
  const Vec4 whole{-1, -1, -1, -1};  // a negative width: the whole target
  return Blit(source, dest, material, pass, std::span<const Vec4>(&whole, 1));
}

bool Graphics::Blit(const Texture* source, RenderTexture* dest, const Material* material, int pass, std::span<const Vec4> pixelRects) {
  DeviceState& s = State();
  if (!s.alive || !source) return false;
  if (source == (dest ? dest : s.screen.get())) return false;  // reading and writing one texture is undefined
  if (!material) {
    if (!s.blit) {
      auto shader = Shader::LoadAsset("Hidden/Blit");
      if (!shader) {
        Log::Once(LogLevel::Error, "blit-shader", "The shader content/shaders/Hidden/Blit.frag is missing");
        return false;
      }
      s.blit = std::make_shared<Material>(std::move(shader), "Blit");
    }
    material = s.blit.get();
  }
  if (!material->shader() || !material->shader()->pass(pass)) return false;
  if (!BindTarget(dest)) return false;
  RenderTexture& target = dest ? *dest : ScreenTarget();
  glDisable(GL_BLEND);
  s.batch.Begin(FrameFor(Mat4{}, target.width(), target.height()));
  const float tw = float(std::max(target.width(), 1)), th = float(std::max(target.height(), 1));
  for (const Vec4& r : pixelRects) {
    RenderQuad q;
    q.texture = source;
    if (r.z < 0) {
      q.local = {-1, -1, 1, 1};
    } else {
      if (r.z <= 0 || r.w <= 0) continue;
      q.uv = {r.x / tw, r.y / th, (r.x + r.z) / tw, (r.y + r.w) / th};
      q.local = {q.uv.x * 2 - 1, q.uv.y * 2 - 1, q.uv.z * 2 - 1, q.uv.w * 2 - 1};
    }
    s.batch.Add(q, Mat4{}, {}, material, pass);
  }
  s.batch.Flush();
  glEnable(GL_BLEND);
  BindTarget(s.active);
  gl::CheckError("blit");
  return true;
}

bool Graphics::DrawQuads(std::span<const TexturedQuad> quads, const Mat4& viewProjection, const Material* material,
                         const Vec4* scissorPixels) {
  DeviceState& s = State();
  if (!s.alive) return false;
  if (!material) material = Material::DefaultSprite().get();
  if (!material || !material->shader()) return false;
  if (quads.empty()) return true;
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  glEnable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  if (scissorPixels) {
    const Vec4& r = *scissorPixels;
    const GLint x = GLint(std::lround(r.x)), y = GLint(std::lround(r.y));
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, std::max<GLsizei>(0, GLsizei(std::lround(r.x + r.z)) - x), std::max<GLsizei>(0, GLsizei(std::lround(r.y + r.w)) - y));
  }
  s.batch.Begin(FrameFor(viewProjection, viewport[2], viewport[3]));
  for (const TexturedQuad& q : quads) s.batch.Add(q, material);
  s.batch.Flush();
  if (scissorPixels) glDisable(GL_SCISSOR_TEST);
  gl::CheckError("draw quads");
  return true;
}

int Graphics::DrawRenderers(const Camera& camera, RenderTexture* dest, const FilteringSettings& filter, const DrawingSettings& drawing,
                            std::vector<Vec4>* drawnPixelRects) {
  DeviceState& s = State();
  if (!s.alive) return 0;
  // A list of its own: this runs inside a camera's passes, while the camera's list is still live.
  static std::vector<DrawItem> items;
  BuildDrawList(camera, items, filter.sortingLayerMin, filter.sortingLayerMax);
  if (items.empty()) return 0;
  RenderTexture& target = dest ? *dest : ScreenTarget();
  if (!gl::EnsureRenderTexture(target)) return 0;
  const std::array<GLint, 4> v = ViewportOf(camera, target);
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer.name);
  if (drawing.clear) {
    const Color c = drawing.clearColor;
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glViewport(v[0], v[1], v[2], v[3]);
  glEnable(GL_BLEND);
  static std::vector<Vec4> ndc;
  ndc.clear();
  DrawItems(camera, target, items, drawing.overrideMaterial, drawing.overridePass, drawnPixelRects ? &ndc : nullptr);
  if (drawnPixelRects) {
    // Whole pixels of the viewport that each renderer's quads touch; none for those outside it.
    drawnPixelRects->clear();
    const auto px = [&](float n, int origin, int size) { return float(origin) + (n * 0.5f + 0.5f) * float(size); };
    for (const Vec4& n : ndc) {
      const float x0 = std::max(std::floor(px(n.x, v[0], v[2])), float(v[0]));
      const float y0 = std::max(std::floor(px(n.y, v[1], v[3])), float(v[1]));
      const float x1 = std::min(std::ceil(px(n.z, v[0], v[2])), float(v[0] + v[2]));
      const float y1 = std::min(std::ceil(px(n.w, v[1], v[3])), float(v[1] + v[3]));
      if (x1 > x0 && y1 > y0) drawnPixelRects->push_back({x0, y0, x1 - x0, y1 - y0});
    }
  }
  BindTarget(s.active);
  gl::CheckError("draw renderers");
  return int(items.size());
}

bool Graphics::ReadPixels(const RenderTexture* source, int x, int y, int width, int height, std::vector<uint8_t>& rgba) {
  if (!available() || width <= 0 || height <= 0) return false;
  RenderTexture& rt = source ? const_cast<RenderTexture&>(*source) : ScreenTarget();
  if (x < 0 || y < 0 || x + width > rt.width() || y + height > rt.height()) return false;
  if (!gl::EnsureRenderTexture(rt)) return false;
  rgba.resize(size_t(width) * height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, rt.framebuffer.name);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  BindTarget(State().active);
  gl::CheckError("read pixels");
  return true;
}

Color Graphics::ReadPixel(const RenderTexture* source, int x, int y) {
  std::vector<uint8_t> px;
  if (!ReadPixels(source, x, y, 1, 1, px)) return Color::Clear();
  return {px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, px[3] / 255.0f};
}

int Graphics::maxTextureSize() {
  if (!available()) return 8192;  // nominal: headless logic that sizes textures still gets an answer
  GLint v = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &v);
  return v;
}

std::string Graphics::deviceName() {
  if (!available()) return "null";
  const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return r ? r : "";
}

std::string Graphics::apiName() {
  if (!available()) return "null";
  const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return std::string("OpenGL ") + (v ? v : "");
}

int Graphics::drawCallsLastFrame() { return State().drawCallsLastFrame; }

}  // namespace engine
