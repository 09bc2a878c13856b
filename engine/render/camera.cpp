/*
 * Turns a camera's transform and settings into viewports, matrices and point conversions, and
 * tracks the cameras that exist. Constructors and destructors keep one shared list, which
 * GetAllCameras filters and sorts for drawing. Conversions chain from screen to viewport to world
 * and back, and they share HalfExtents, which depends on aspect and so on pixelRect unless an
 * aspect is set. Nothing derived is cached, so a change to a setting or the transform shows in the
 * next query.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/render/graphics.h"
#include "engine/render/screen.h"

namespace engine {

namespace {
// Built on first use, so a camera constructed during static initialisation finds it ready, and
// ~Camera can still erase from it at exit.
std::vector<Camera*>& CameraRegistry() {
  // Never destroyed: templates that hold cameras may outlive every other static at exit.
  static auto* all = new std::vector<Camera*>();
  return *all;
}
}  // namespace

VEL_REGISTER_COMPONENT(Camera);

void Camera::Reflect(TypeBuilder<Camera>& t) {
  t.Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("clearFlags", &Camera::clearFlags)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("cullingMask", &Camera::cullingMask)
      .Field("depth", &Camera::depth)
      .Field("rect", &Camera::rect)
      .Field("targetTexture", &Camera::targetTexture_)
      .Field("renderType", &Camera::renderType)
      .Field("rendererIndex", &Camera::rendererIndex)
      .Field("renderPostProcessing", &Camera::renderPostProcessing)
      .Field("allowMSAA", &Camera::allowMSAA)
      .Field("allowHDR", &Camera::allowHDR);
}

Camera::Camera() { CameraRegistry().push_back(this); }

Camera::~Camera() { std::erase(CameraRegistry(), this); }

const std::vector<Camera*>& Camera::Registry() { return CameraRegistry(); }

// A null texture puts the camera back on the screen.
void Camera::SetTargetTexture(std::shared_ptr<RenderTexture> rt) {
  if (!rt) {
    targetTexture_ = AssetRef<RenderTexture>();
    return;
  }
  // The name is copied first because rt is moved from in the next call, where argument order is
  // unspecified.
  std::string n = rt->name;
  targetTexture_ = AssetRef<RenderTexture>(std::move(rt), std::move(n));
}

int Camera::targetWidth() const {
  const RenderTexture* t = targetTexture();
  return t ? t->width() : Screen::pixelWidth();
}

int Camera::targetHeight() const {
  const RenderTexture* t = targetTexture();
  return t ? t->height() : Screen::pixelHeight();
}

namespace {
// Clamps the edges, not the size, so a rect partly outside the target is cut: {-0.25, 0, 0.75, 1}
// over 800 x 600 has edges 0 and 0.5 and gives {0, 0, 400, 600}. A rect wholly outside gets zero
// size.
Vec4 ViewportOver(Vec4 rect, float w, float h) {
  const float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
  const float x1 = std::clamp(rect.x + rect.z, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.w, 0.0f, 1.0f);
  return {x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
}
}  // namespace

Vec4 Camera::pixelRect() const { return ViewportOver(rect, float(targetWidth()), float(targetHeight())); }

Vec4 Camera::screenRect() const {
  if (targetTexture()) return pixelRect();
  return ViewportOver(rect, float(Screen::width()), float(Screen::height()));
}

// A positive override wins over the viewport; a viewport without height yields 1, avoiding a
// division by zero.
float Camera::aspect() const {
  if (aspectOverride_ > 0) return aspectOverride_;
  const Vec4 r = pixelRect();
  return r.w > 0 ? r.z / r.w : 1.0f;
}

// Fields are listed by hand, so a new setting must be added here too. The aspect override is
// copied along with the public settings.
void Camera::CopyFrom(const Camera& o) {
  orthographic = o.orthographic;
  orthographicSize = o.orthographicSize;
  fieldOfView = o.fieldOfView;
  nearClipPlane = o.nearClipPlane;
  farClipPlane = o.farClipPlane;
  clearFlags = o.clearFlags;
  backgroundColor = o.backgroundColor;
  cullingMask = o.cullingMask;
  depth = o.depth;
  rect = o.rect;
  targetTexture_ = o.targetTexture_;
  aspectOverride_ = o.aspectOverride_;
  cameraType = o.cameraType;
  renderType = o.renderType;
  rendererIndex = o.rendererIndex;
  renderPostProcessing = o.renderPostProcessing;
  allowMSAA = o.allowMSAA;
  allowHDR = o.allowHDR;
  allowDynamicResolution = o.allowDynamicResolution;
  antialiasing = o.antialiasing;
  requiresOpaqueTexture = o.requiresOpaqueTexture;
  requiresDepthTexture = o.requiresDepthTexture;
  cameraStack = o.cameraStack;
}

Vec3 Camera::forward() const { return transform()->rotation().Rotate({0, 0, 1}); }

Mat4 Camera::worldToCameraMatrix() const {
  // The inverse of the camera's pose (scale is ignored, as cameras do).
  const Quat inv = transform()->rotation().Inverse();
  // Inverting a rotation and move also rotates the negated position: an unrotated camera at z =
  // -10 puts the world origin at view z = 10.
  const Vec3 p = inv.Rotate(-transform()->position());
  return Mat4::TRS(p, inv, {1, 1, 1});
}

Vec2 Camera::HalfExtents(float d) const {
  const float halfH = orthographic ? orthographicSize : std::tan(fieldOfView * 0.5f * kDeg2Rad) * d;
  return {halfH * aspect(), halfH};
}

// The near and far planes must differ, since both branches divide by f - n.
Mat4 Camera::projectionMatrix() const {
  // View space looks along +z; GL clip space wants depth -1 at the near plane, +1 at the far one.
  Mat4 p;
  const float n = nearClipPlane, f = farClipPlane;
  if (orthographic) {
    const Vec2 h = HalfExtents();
    p.m[0] = 1 / h.x;
    p.m[5] = 1 / h.y;
    p.m[10] = 2 / (f - n);
    p.m[14] = -(f + n) / (f - n);
  } else {
    const float t = std::tan(fieldOfView * 0.5f * kDeg2Rad);
    p.m[0] = 1 / (t * aspect());
    p.m[5] = 1 / t;
    p.m[10] = (f + n) / (f - n);
    // Copies view z into clip w, so the GPU's divide shrinks distant things. With n = 1 and f = 3,
    // m[10] is 2 and m[14] is -3: z = 1 gives -1 / 1 = -1, and z = 3 gives 3 / 3 = 1.
    p.m[11] = 1;
    p.m[14] = -2 * f * n / (f - n);
    p.m[15] = 0;
  }
  return p;
}

// Behind a perspective camera the extents turn negative and mirror x and y, so callers should
// check that z is positive before using them.
Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  const Vec3 v = worldToCameraMatrix().MultiplyPoint(world);
  const Vec2 h = HalfExtents(orthographic ? 1.0f : v.z);
  // In perspective a point at z = 0 has no extents to divide by, so it maps to the centre.
  if (h.x == 0 || h.y == 0) return {0.5f, 0.5f, v.z};
  return {(v.x / h.x + 1) * 0.5f, (v.y / h.y + 1) * 0.5f, v.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 vp) const {
  const Vec2 h = HalfExtents(orthographic ? 1.0f : vp.z);
  const Vec3 local{(vp.x * 2 - 1) * h.x, (vp.y * 2 - 1) * h.y, vp.z};
  return transform()->position() + transform()->rotation().Rotate(local);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Vec3 v = WorldToViewportPoint(world);
  const Vec4 r = screenRect();
  return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  const Vec4 r = screenRect();
  // An empty viewport has no span to divide by; its centre is used instead.
  const float vx = r.z > 0 ? (screen.x - r.x) / r.z : 0.5f;
  const float vy = r.w > 0 ? (screen.y - r.y) / r.w : 0.5f;
  return ViewportToWorldPoint({vx, vy, screen.z});
}

bool Camera::Render() { return Graphics::RenderCamera(*this); }

Camera* Camera::main() {
  for (GameObject* o : World::Get().ObjectsWithTag("MainCamera")) {
    // An inactive object or disabled camera is passed over, so a later tagged one can still be
    // found.
    if (o->destroyed() || !o->activeInHierarchy()) continue;
    if (Camera* c = o->GetComponent<Camera>(); c && c->enabled()) return c;
  }
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  GetAllCameras(out);
  return out;
}

void Camera::GetAllCameras(std::vector<Camera*>& out) {
  out.clear();
  // The registry also holds cameras outside scenes, such as those in templates, and overlays,
  // which draw through a base camera's stack.
  for (Camera* c : CameraRegistry())
    if (c->gameObject() && c->gameObject()->scene() && c->isActiveAndEnabled() && c->renderType == CameraRenderType::Base)
      out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
    if (a->depth != b->depth) return a->depth < b->depth;
    return a->GetInstanceID() < b->GetInstanceID();
  });
}

}  // namespace engine
