/*
 * Keeps the list of enabled canvases and answers, by climbing the object hierarchy, which canvas
 * is the root, whose sorting applies, and what scale and event camera follow. Enabling a canvas
 * lists it and marks its rect for layout; disabling or destroying it takes it off the list.
 * MarkChangedRoots compares each listed root with the mode, screen size and scale recorded when it
 * was last marked, and dirties the rect only when one differs. That scale comes from the
 * CanvasScaler arithmetic at the end.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

VEL_REGISTER_COMPONENT(Canvas);
VEL_REGISTER_COMPONENT(CanvasScaler);

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
  t.Field("renderMode", &Canvas::renderMode)
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("sortingLayerName", &Canvas::sortingLayerName)
      .Field("overrideSorting", &Canvas::overrideSorting)
      .Field("worldCamera", &Canvas::worldCamera);
}

void CanvasScaler::Reflect(TypeBuilder<CanvasScaler>& t) {
  t.Field("uiScaleMode", &CanvasScaler::uiScaleMode)
      .Field("scaleFactor", &CanvasScaler::scaleFactor)
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

namespace {

std::vector<Canvas*>& Registry() {
  static auto& canvases = *new std::vector<Canvas*>();  // outlives every static: templates may hold canvases
  return canvases;
}

// Erasing a canvas that is not listed does nothing, so the destructor can call this again after
// OnDisable.
void Unlist(Canvas* c) { std::erase(Registry(), c); }

void LayOutTree(GameObject* obj) {
  if (RectTransform* rt = obj->GetComponent<RectTransform>()) rt->ApplyLayout();
  for (size_t i = 0; i < obj->children().size(); ++i) LayOutTree(obj->children()[i].get());
}

}  // namespace

// ------------------------------------------------------------------ canvas

Canvas::~Canvas() { Unlist(this); }

void Canvas::Awake() { EnsureUISystem(); }

void Canvas::OnEnable() {
  // The canvas may drive its object's rect now, and its tree's marked rects are due.
  RectTransform::UnparkBelow(gameObject());
  if (RectTransform* rt = rectTransform()) rt->SetLayoutDirty();
  auto& r = Registry();
  if (std::find(r.begin(), r.end(), this) != r.end()) return;
  // The list is sorted by instance id, not by time of enabling: with ids 3 and 9 listed, enabling
  // 5 puts it between them.
  auto at = std::upper_bound(r.begin(), r.end(), this,
                             [](const Canvas* a, const Canvas* b) { return a->GetInstanceID() < b->GetInstanceID(); });
  r.insert(at, this);
}

void Canvas::OnDisable() { Unlist(this); }

const std::vector<Canvas*>& Canvas::Active() { return Registry(); }

bool Canvas::isRootCanvas() const {
  for (GameObject* o = gameObject()->parent(); o; o = o->parent())
    if (o->GetComponent<Canvas>()) return false;
  return true;
}

Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  // Keeps climbing after a match, so the topmost canvas wins. With none above, the canvas is its
  // own root, and the result is never null.
  for (GameObject* o = gameObject()->parent(); o; o = o->parent())
    if (Canvas* c = o->GetComponent<Canvas>()) root = c;
  return root;
}

const Canvas* Canvas::sortingCanvas() const {
  if (overrideSorting) return this;
  // Asks only the nearest canvas above, which repeats the same test, so the search ends at the
  // first overriding canvas or at the topmost one.
  for (GameObject* o = gameObject()->parent(); o; o = o->parent())
    if (const Canvas* c = o->GetComponent<Canvas>()) return c->sortingCanvas();
  return this;
}

int Canvas::sortingLayerIndex() const {
  const int i = ProjectSettings::Get().SortingLayerIndex(sortingLayerName);
  if (i >= 0) return i;
  // The key holds the layer name and not the canvas, so canvases naming the same unknown layer
  // share one key.
  Log::Once(
      LogLevel::Warning, "canvas-sorting-layer:" + sortingLayerName,
      "canvas \"" + name() + "\" names an unknown sorting layer \"" + sortingLayerName + "\"; it sorts as Default");
  return 0;
}

float Canvas::scaleFactor() const {
  const Canvas* root = rootCanvas();
  if (!root->isScreenSpace()) return 1;
  const CanvasScaler* scaler = root->GetComponent<CanvasScaler>();
  if (!scaler || !scaler->enabled()) return 1;
  return scaler->ComputeScaleFactor({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
}

Camera* Canvas::eventCamera() const {
  const Canvas* root = rootCanvas();
  if (root->isScreenSpace()) return nullptr;
  // The root's worldCamera counts, even when a nested canvas is asked and has its own set.
  if (Camera* c = root->worldCamera.Get()) return c;
  return Camera::main();
}

RectTransform* Canvas::rectTransform() const { return GetComponent<RectTransform>(); }

void Canvas::LayOut() { LayOutTree(gameObject()); }

void Canvas::ForceUpdateCanvases() { RectTransform::LayOutChanged(); }

void Canvas::MarkChangedRoots() {
  const Vec2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  for (Canvas* c : Registry()) {
    const bool screenSpace = c->isScreenSpace();
    // A canvas last recorded as screen space still gets through after a switch to world space, so
    // its rect is marked once more; recording false below ends that.
    if (!screenSpace && !c->laidOutScreenSpace_) continue;  // world canvases keep their own size
    if (!c->isRootCanvas()) continue;
    const float scale = screenSpace ? c->scaleFactor() : 0;
    // laidOutScreenSpace_ starts false, so a new root screen canvas differs here and is marked the
    // first time.
    if (screenSpace == c->laidOutScreenSpace_ && screen == c->laidOutScreen_ && scale == c->laidOutScale_) continue;
    c->laidOutScreenSpace_ = screenSpace;
    c->laidOutScreen_ = screen;
    c->laidOutScale_ = scale;
    if (RectTransform* rt = c->rectTransform()) rt->SetLayoutDirty();
  }
}

// ------------------------------------------------------------------ scaler

float CanvasScaler::ComputeScaleFactor(Vec2 screen) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
  const float refW = std::max(referenceResolution.x, 1.0f);
  const float refH = std::max(referenceResolution.y, 1.0f);
  const float sx = screen.x / refW, sy = screen.y / refH;
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
      // For a 1600x1200 screen and a 1920x1080 reference, sx is 0.833 and sy 1.111. Expand takes
      // 0.833, so the whole reference area fits; Shrink takes 1.111, so the canvas is never larger
      // than the reference.
      return std::min(sx, sy);
    case ScreenMatchMode::Shrink:
      return std::max(sx, sy);
    case ScreenMatchMode::MatchWidthOrHeight:
      break;
  }
  // Blending on a log scale keeps a width-doubling and a height-halving symmetric.
  const float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // For a 3840x1080 screen and a 1920x1080 reference, sx is 2 and sy 1. At t 0.5 their logs, 1 and
  // 0, blend to 0.5, which gives a scale of about 1.414.
  const float logScale = std::log2(sx) + (std::log2(sy) - std::log2(sx)) * t;
  return std::exp2(logScale);
}

}  // namespace engine
