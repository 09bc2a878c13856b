/*
 * Moves a background layer each time the camera rig reports an update, at most once a frame.
 * UpdateParallax binds the camera, makes sure the layer is measured and a base position recorded,
 * then either follows in jumps or adds a share of the camera's motion since lastCameraPosition and
 * re-centres a wide layer. Start does the same preparation, and flags keep it from being repeated.
 */
#include "visuals/backgrounds/paralbackground.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"

VEL_REGISTER_COMPONENT(ParalBackground);

namespace {
// How far the camera may get from a following layer on an axis before the layer jumps onto it.
constexpr float kFollowStep = 5;
}  // namespace

void ParalBackground::Reflect(engine::TypeBuilder<ParalBackground>& t) {
  t.Field("Camera", &ParalBackground::Camera)
      .Field("parallax", &ParalBackground::parallax)
      .Field("parallay", &ParalBackground::parallay)
      .Field("disableYaxis", &ParalBackground::disableYaxis)
      .Field("isfollowing", &ParalBackground::isfollowing)
      .Field("isextention", &ParalBackground::isextention)
      .Field("FixedSize", &ParalBackground::FixedSize)
      .Field("FixedOffenset", &ParalBackground::FixedOffenset)
      .Field("autofix", &ParalBackground::autofix)
      .Field("lastCameraPosition", &ParalBackground::lastCameraPosition)
      .Field("extensionHalfWidth", &ParalBackground::extensionHalfWidth);
}

// Forgetting the camera state makes the next update record a fresh base position, so camera travel
// while the layer was disabled does not shift it. The subscription is made with `this` as owner,
// which is what OnDisable uses to remove it.
void ParalBackground::OnEnable() {
  lastUpdatedFrame = -1;
  cameraInitialized = false;
  hasInitializedCamera = false;
  engine::CameraBrain::cameraUpdated.Subscribe([this](engine::CameraBrain* brain) { UpdateParallax(brain); }, this);
}

void ParalBackground::OnDisable() { engine::CameraBrain::cameraUpdated.UnsubscribeOwner(this); }

void ParalBackground::Start() {
  InitializeExtension();
  if (TryBindCamera()) InitializeCameraPosition();
}

void ParalBackground::DisableExtension(const std::string& why) {
  engine::Log::Warning("[" + gameObject()->name() + "] " + why);
  // WrapHorizontally tests this flag first, so the layer keeps its parallax and only loses the
  // re-centring.
  isextention = false;
}

void ParalBackground::InitializeExtension() {
  if (extensionInitialized) return;
  // Set before the checks, so a layer that fails them is not measured, or warned about, again on
  // later updates.
  extensionInitialized = true;
  if (!isextention) return;
  engine::SpriteRenderer* r = GetComponent<engine::SpriteRenderer>();
  spriteRenderer = r;
  if (!r || !r->sprite()) {
    // Our own wording, in the style of the zero-width warning below.
    DisableExtension("ParalBackground 开启了横向延伸，但没有 SpriteRenderer 或 Sprite，已关闭延伸。");
    return;
  }
  if (std::abs(FixedSize) > 0) {
    extensionHalfWidth = std::abs(FixedSize);
  } else {
    const engine::Vec4 b = r->WorldBounds();
    // Half of right edge minus left edge: bounds from -10 to 14 give 12.
    extensionHalfWidth = (b.z - b.x) * 0.5f;
  }
  // Written as a negated comparison so that a width that is not a number is refused as well.
  if (!(extensionHalfWidth > 0)) DisableExtension("ParalBackground 的横向延伸宽度为 0，已关闭延伸。");
}

bool ParalBackground::TryBindCamera() {
  if (!Camera) Camera = engine::FindWithTag("Camera");
  engine::GameObject* cam = Camera.Get();
  if (!cam) {
    cameraTransform = nullptr;
    cameraInitialized = false;
    return false;
  }
  // A different camera object clears cameraInitialized, which sends the next update through
  // InitializeCameraPosition.
  if (cameraTransform.Get() != cam->transform()) {
    cameraTransform = cam->transform();
    cameraInitialized = false;
  }
  return true;
}

void ParalBackground::InitializeCameraPosition() {
  engine::Transform* cam = cameraTransform.Get();
  if (!cam) return;
  // The first binding after enabling records the position in either case; later ones do so only
  // with autofix.
  if (!hasInitializedCamera || autofix) lastCameraPosition = cam->position();
  hasInitializedCamera = true;
  cameraInitialized = true;
}

void ParalBackground::UpdateParallax(engine::CameraBrain* brain) {
  const int64_t frame = engine::Time::frameCount();
  // The frame is marked as used only after a camera is bound, so a later notification in the same
  // frame can still succeed.
  if (lastUpdatedFrame == frame || !TryBindCamera()) return;
  lastUpdatedFrame = frame;
  InitializeExtension();
  if (!cameraInitialized) InitializeCameraPosition();
  if (isfollowing) {
    FollowCameraByTiles();
    return;
  }
  const engine::Vec3 cam = cameraTransform->position();
  const engine::Vec3 d = cam - lastCameraPosition;
  // Only the motion since the last update counts: a camera step of 2 with parallax 0.25 moves the
  // layer by 0.5. Its z is left alone.
  transform()->SetPosition(transform()->position() + engine::Vec3{d.x * parallax, disableYaxis ? 0 : d.y * parallay, 0});
  lastCameraPosition = cam;
  WrapHorizontally(brain);
}

void ParalBackground::FollowCameraByTiles() {
  engine::Vec3 p = transform()->position();
  const engine::Vec3 cam = cameraTransform->position();
  // Each axis is tested alone, so a jump in x leaves y where it was.
  if (std::abs(cam.x - p.x) > kFollowStep) p.x = cam.x;
  if (std::abs(cam.y - p.y) > kFollowStep) p.y = cam.y;
  transform()->SetPosition(p);
}

void ParalBackground::WrapHorizontally(engine::CameraBrain* brain) {
  if (!isextention || !(extensionHalfWidth > 0)) return;
  const float camX = cameraTransform->position().x;
  engine::Vec3 p = transform()->position();
  const float c = GetCameraHalfWidth(brain), e = extensionHalfWidth;
  // With the layer at 0, half width 12 and a camera half width of 8, the right edge is reached
  // when the camera is at x = 4.
  const bool right = camX + c >= p.x + e, left = camX - c <= p.x - e;
  if (!right && !left) return;
  // Both edges are reached at once when the view is as wide as the layer or wider; the side the
  // camera stands on then decides.
  const float direction = right && left ? (camX >= p.x ? 1.0f : -1.0f) : (right ? 1.0f : -1.0f);
  // Never so far ahead that the view would reach the layer's other edge.
  const float shift = std::min(std::abs(FixedOffenset), std::max(e - c - 0.001f, 0.0f));
  // In the same example an offset of 3 puts the layer at 7, so its left edge at -5 still lies
  // outside the view's left edge at -4.
  p.x = camX + direction * shift;
  transform()->SetPosition(p);
}

float ParalBackground::GetCameraHalfWidth(engine::CameraBrain* brain) const {
  const engine::Camera* cam = brain ? brain->outputCamera() : nullptr;
  if (!cam && Camera) cam = Camera->GetComponent<engine::Camera>();
  if (!cam || !cam->orthographic) return 0;
  // The orthographic size is half the view's height, so a size of 5 at an aspect of 1.6 gives 8.
  return cam->orthographicSize * cam->aspect();
}
