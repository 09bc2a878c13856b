/*
 * Turns a pointer position into hits on the graphics of one root canvas and decides which of two
 * hits lies on top. Enabled raycasters share one list, kept in instance ID order from OnEnable
 * until OnDisable or destruction. Raycast brings the layout up to date, builds one world ray and
 * walks the canvas, appending a result for a graphic that passes the target, plane, rect and mask
 * tests.
 */
#include "engine/ui/graphic_raycaster.h"

#include <algorithm>
#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_walk.h"
#include "engine/ui/ui_system.h"

namespace engine {

VEL_REGISTER_COMPONENT(GraphicRaycaster);

namespace {

std::vector<GraphicRaycaster*>& Registry() {
  static auto& raycasters = *new std::vector<GraphicRaycaster*>();  // outlives every static
  return raycasters;
}

float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Where the ray meets the plane of `t` (its local z = 0); `distance` is along the unit direction.
bool IntersectPlane(const Transform& t, Vec3 origin, Vec3 dir, Vec3& hit, float& distance) {
  const Vec3 normal = t.rotation().Rotate({0, 0, 1});
  const float denom = Dot(dir, normal);
  // A ray nearly parallel to the plane has no usable crossing, and dividing by a value this close
  // to zero would give a huge or infinite distance.
  if (std::fabs(denom) < 1e-8f) return false;
  distance = Dot(t.position() - origin, normal) / denom;
  hit = origin + dir * distance;
  return true;
}

}  // namespace

// Goes from the strongest key to the weakest: screen space before world space, higher sorting
// layer, higher order, then greater depth within one root canvas. Between different world canvases
// the nearer hit wins; screen hits carry distance 0, so they go by the higher root ID.
bool RaycastResultOnTop(const RaycastResult& a, const RaycastResult& b) {
  if (a.screenSpace != b.screenSpace) return a.screenSpace;
  if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
  if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
  if (a.rootCanvasId != b.rootCanvasId) {
    if (!a.screenSpace && a.distance != b.distance) return a.distance < b.distance;
    return a.rootCanvasId > b.rootCanvasId;
  }
  return a.depth > b.depth;
}

// Removes the pointer here too, so the list cannot keep a dead raycaster; erasing one that
// OnDisable already took out does nothing.
GraphicRaycaster::~GraphicRaycaster() { std::erase(Registry(), this); }

void GraphicRaycaster::Awake() { EnsureUISystem(); }

void GraphicRaycaster::OnEnable() {
  auto& r = Registry();
  if (std::find(r.begin(), r.end(), this) != r.end()) return;
  auto at = std::upper_bound(r.begin(), r.end(), this, [](const GraphicRaycaster* a, const GraphicRaycaster* b) {
    return a->GetInstanceID() < b->GetInstanceID();
  });
  r.insert(at, this);
}

void GraphicRaycaster::OnDisable() { std::erase(Registry(), this); }

const std::vector<GraphicRaycaster*>& GraphicRaycaster::Active() { return Registry(); }

Canvas* GraphicRaycaster::canvas() const { return GetComponent<Canvas>(); }

void GraphicRaycaster::Raycast(const PointerEventData& e, std::vector<RaycastResult>& out) const {
  Canvas* root = canvas();
  if (!root || !root->isActiveAndEnabled() || !root->isRootCanvas()) return;
  const bool screen = root->isScreenSpace();
  const Camera* cam = root->eventCamera();
  if (!screen && !cam) return;
  Canvas::ForceUpdateCanvases();  // whatever changed since the last pass
  Vec3 origin, dir;
  RectTransformUtility::ScreenPointToRay(cam, e.position, origin, dir);
  // IntersectPlane measures distance in lengths of dir, so a unit vector makes hits on different
  // world canvases comparable.
  dir = dir.Normalized();
  ui_detail::CanvasWalkState state;
  ui_detail::WalkCanvas(*root, state, [&](Graphic& g, const ui_detail::CanvasWalkState& s) {
    if (!g.raycastTarget || !s.blocksRaycasts) return;
    const RectTransform* rt = g.rectTransform();
    if (!rt) return;
    Vec3 hit;
    float distance = 0;
    if (!IntersectPlane(*rt->transform(), origin, dir, hit, distance)) return;
    if (!screen && distance < 0) return;  // behind the camera
    if (!g.HitsLocalPoint(rt->transform()->InverseTransformPoint(hit).xy())) return;
    for (const RectMask2D* m : s.masks)
      if (!m->ContainsWorldPoint(hit)) return;
    RaycastResult r;
    r.gameObject = g.gameObject();
    r.graphic = &g;
    r.module = const_cast<GraphicRaycaster*>(this);
    r.distance = screen ? 0 : distance;
    r.screenPosition = e.position;
    r.worldPosition = hit;
    r.depth = s.depth;
    r.screenSpace = screen;
    r.sortingLayer = s.sortingCanvas->sortingLayerIndex();
    r.sortingOrder = s.sortingCanvas->sortingOrder;
    r.rootCanvasId = root->GetInstanceID();
    out.push_back(r);
  });
}

}  // namespace engine
