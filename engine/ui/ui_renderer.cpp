#include "engine/ui/ui_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_texture.h"
#include "engine/render/screen.h"

namespace engine {

namespace {

TexturedQuad ToTextured(const UIDrawQuad& q) {
  TexturedQuad t;
  t.texture = q.texture;
  for (size_t i = 0; i < 4; ++i) t.vertices[i] = {q.corners[i], q.uv[i], q.color};
  return t;
}

bool SameClip(const UIDrawQuad& a, const UIDrawQuad& b) {
  return a.clipped == b.clipped && (!a.clipped || a.clipRect == b.clipRect);
}

Vec4 OutwardBox(float x0, float y0, float x1, float y1) {
  x0 = std::floor(x0);
  y0 = std::floor(y0);
  return {x0, y0, std::ceil(x1) - x0, std::ceil(y1) - y0};
}

}  // namespace

// The events are statics that may be destroyed before the world (and its UI system) at exit, so
// the renderer never unsubscribes: handlers made once forward to the renderer alive now.
UIRenderer*& UIRenderer::Current() {
  static UIRenderer* current = nullptr;
  return current;
}

UIRenderer::UIRenderer() {
  static const bool subscribed = [] {
    Graphics::beforeCamerasRendered.Subscribe([] {
      if (UIRenderer* r = Current()) r->BeforeCameras();
    });
    Graphics::afterCamerasRendered.Subscribe([] {
      if (UIRenderer* r = Current()) r->AfterCameras();
    });
    Graphics::collectWorldDrawables.Subscribe([](const Camera& c, std::vector<WorldDrawable>& out) {
      if (UIRenderer* r = Current()) r->CollectWorldBatches(c, out);
    });
    return true;
  }();
  (void)subscribed;
  Current() = this;
}

UIRenderer::~UIRenderer() {
  if (Current() == this) Current() = nullptr;
}

void UIRenderer::BeforeCameras() {
  inFrame_ = true;
  list_.Build();
}

void UIRenderer::AfterCameras() {
  DrawScreenBatches();
  inFrame_ = false;
}


template <class ScissorOf>
void UIRenderer::DrawBatch(const UIDrawBatch& batch, const Mat4& viewProjection, ScissorOf scissorOf) {
  const std::vector<UIDrawQuad>& quads = batch.quads;
  // Areas are measured in device coordinates, which needs a view without perspective.
  const bool affine = viewProjection.At(3, 0) == 0 && viewProjection.At(3, 1) == 0 && viewProjection.At(3, 2) == 0 && viewProjection.At(3, 3) == 1;
  for (size_t begin = 0; begin < quads.size();) {
    size_t end = begin + 1;
    while (end < quads.size() && SameClip(quads[begin], quads[end])) ++end;
    // One material and one set of engine values for the whole run: quads of one texture come
    // together where their areas show that no pixel changes (a row of portraits over their frames).
    runs_.clear();
    textures_.clear();
    for (size_t i = begin; i < end; ++i) {
      const UIDrawQuad& q = quads[i];
      DrawRun run;
      const auto known = std::find(textures_.begin(), textures_.end(), q.texture);
      run.key = int(known - textures_.begin());
      if (known == textures_.end()) textures_.push_back(q.texture);
      run.movable = affine;
      run.x0 = run.y0 = INFINITY;
      run.x1 = run.y1 = -INFINITY;
      for (const Vec3& c : q.corners) {
        const Vec3 n = viewProjection.MultiplyPoint(c);
        run.x0 = std::min(run.x0, n.x), run.y0 = std::min(run.y0, n.y);
        run.x1 = std::max(run.x1, n.x), run.y1 = std::max(run.y1, n.y);
      }
      runs_.push_back(run);
    }
    OrderForBatching(runs_, order_);
    scratch_.clear();
    for (const int i : order_) scratch_.push_back(ToTextured(quads[begin + size_t(i)]));
    const UIDrawQuad& first = quads[begin];
    if (first.clipped) {
      const Vec4 box = scissorOf(first.clipRect, first.corners[0].z);
      Graphics::DrawQuads(scratch_, viewProjection, nullptr, &box);
    } else {
      Graphics::DrawQuads(scratch_, viewProjection);
    }
    begin = end;
  }
}

void UIRenderer::DrawScreenBatches() {
  const RenderTexture* screen = Graphics::screenTarget();
  if (!screen) return;
  const int w = screen->width(), h = screen->height();
  const Mat4 vp = OverlayProjection();
  for (const UIDrawBatch& batch : list_.batches())
    if (batch.screenSpace) DrawBatch(batch, vp, [w, h](const Rect& clip, float) { return ScissorPixels(clip, w, h); });
}

void UIRenderer::CollectWorldBatches(const Camera& camera, std::vector<WorldDrawable>& out) {
  if (!inFrame_) list_.Build();  // a render request between frames shows the UI as it is now
  const Vec3 eye = camera.transform()->position();
  const Vec3 fwd = camera.forward();
  const std::span<const UIDrawBatch> batches = list_.batches();
  // Sized before any span into it is handed out; the camera draws before the next one collects.
  if (worldQuads_.size() < batches.size()) worldQuads_.resize(batches.size());
  for (size_t i = 0; i < batches.size(); ++i) {
    const UIDrawBatch& batch = batches[i];
    const Canvas* canvas = batch.canvas.Get();
    if (batch.screenSpace || !canvas || !camera.Sees(canvas->gameObject()->layer())) continue;
    const Vec3 d = canvas->transform()->position() - eye;
    WorldDrawable drawable{batch.sortingLayer, batch.sortingOrder, d.x * fwd.x + d.y * fwd.y + d.z * fwd.z, canvas->GetInstanceID(), {}, {}};
    const bool scissored = std::any_of(batch.quads.begin(), batch.quads.end(), [](const UIDrawQuad& q) { return q.clipped; });
    if (!scissored) {
      // Plain quads: they join the camera's batch, so a crowd's bars do not cost a draw each.
      std::vector<TexturedQuad>& quads = worldQuads_[i];
      quads.clear();
      for (const UIDrawQuad& q : batch.quads) quads.push_back(ToTextured(q));
      drawable.quads = quads;
    } else {
      // The list is not rebuilt before the camera's draws run, so the batch outlives the call.
      drawable.draw = [this, &batch, &camera] {
        const Mat4 vp = camera.projectionMatrix() * camera.worldToCameraMatrix();
        DrawBatch(batch, vp, [&camera](const Rect& clip, float z) { return WorldScissorPixels(clip, z, camera); });
      };
    }
    out.push_back(std::move(drawable));
  }
}

Mat4 UIRenderer::OverlayProjection() {
  return Mat4::Ortho(0, float(Screen::width()), 0, float(Screen::height()), -1000, 1000);
}

Vec4 UIRenderer::ScissorPixels(const Rect& clip, int targetWidth, int targetHeight) {
  const float sx = float(targetWidth) / float(Screen::width());
  const float sy = float(targetHeight) / float(Screen::height());
  return OutwardBox(clip.xMin() * sx, clip.yMin() * sy, clip.xMax() * sx, clip.yMax() * sy);
}

Vec4 UIRenderer::WorldScissorPixels(const Rect& clip, float z, const Camera& camera) {
  const Mat4 vp = camera.projectionMatrix() * camera.worldToCameraMatrix();
  const Vec4 view = camera.pixelRect();
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (const Vec2 corner : {clip.min(), Vec2{clip.xMax(), clip.yMin()}, clip.max(), Vec2{clip.xMin(), clip.yMax()}}) {
    const Vec3 p = vp.MultiplyPoint({corner.x, corner.y, z});
    const float w = vp.At(3, 0) * corner.x + vp.At(3, 1) * corner.y + vp.At(3, 2) * z + vp.At(3, 3);
    const float nx = w != 0 ? p.x / w : p.x, ny = w != 0 ? p.y / w : p.y;
    const float px = view.x + (nx + 1) * 0.5f * view.z, py = view.y + (ny + 1) * 0.5f * view.w;
    x0 = std::min(x0, px);
    y0 = std::min(y0, py);
    x1 = std::max(x1, px);
    y1 = std::max(y1, py);
  }
  return OutwardBox(x0, y0, x1, y1);
}

}  // namespace engine
