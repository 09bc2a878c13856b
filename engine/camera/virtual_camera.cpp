/*
 * Picks one virtual camera per brain each frame and copies its computed view onto the real Camera
 * beside that brain. The rig system calls ManualUpdate on each listed brain; the brain chooses the
 * live virtual camera with the highest priority and has it run UpdateCameraState. That moves the
 * camera's own transform by its body, then applies aim or confinement and lastly noise to a
 * separate CameraState. Virtual cameras and brains enter and leave two shared lists as they are
 * enabled and disabled, and the order of the first list decides ties.
 */
#include "engine/camera/virtual_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/collider2d.h"
#include "engine/render/camera.h"

namespace engine {

VEL_REGISTER_COMPONENT(VirtualCamera);
VEL_REGISTER_COMPONENT(FramingBody);
VEL_REGISTER_COMPONENT(CameraConfiner);
VEL_REGISTER_COMPONENT(CameraNoise);
VEL_REGISTER_COMPONENT(CameraBrain);

namespace {

// Non-owning pointers in order of enabling. A camera has to be taken out before it dies, which is
// why both OnDisable and the destructor erase it.
std::vector<VirtualCamera*>& LiveList() {
  static std::vector<VirtualCamera*> v;
  return v;
}
std::vector<CameraBrain*>& BrainList() {
  static std::vector<CameraBrain*> v;
  return v;
}

// The share of the gap a damped follow closes in `dt`: 99% within `damping` seconds.
float DampShare(float damping, float dt) {
  // Without damping the gap closes at once, but a step of no time moves nothing.
  if (damping <= 0 || dt <= 0) return dt > 0 ? 1.0f : 0.0f;
  // exp(-4.6) is about 0.01. The exponential makes the result independent of frame rate: with
  // damping 1, one step of 0.5 s leaves 10% of the gap and two leave 1%, the same as a single step
  // of 1 s.
  return 1.0f - std::exp(-4.6f * dt / damping);
}

// A rotation whose +z looks along `forward` with +y as near `up` as it can be.
Quat LookRotation(Vec3 forward, Vec3 up) {
  const Vec3 f = forward.Normalized();
  // A target right at the camera gives no direction, so the default Quat is returned.
  if (f.Length() == 0) return {};
  Vec3 r = Vec3::Cross(up, f).Normalized();
  // Looking straight along up leaves the cross product zero, so a fixed sideways axis stands in.
  if (r.Length() == 0) r = {1, 0, 0};
  const Vec3 u = Vec3::Cross(f, r);
  // Columns r, u, f of the rotation matrix, to a quaternion.
  const float trace = r.x + u.y + f.z;
  Quat q;
  // Each branch divides by a value built from the largest of w, x, y and z, or from w whenever the
  // trace is positive, which keeps the divisor well away from zero.
  if (trace > 0) {
    const float s = std::sqrt(trace + 1) * 2;
    q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, s / 4};
  } else if (r.x > u.y && r.x > f.z) {
    const float s = std::sqrt(1 + r.x - u.y - f.z) * 2;
    q = {s / 4, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
  } else if (u.y > f.z) {
    const float s = std::sqrt(1 + u.y - r.x - f.z) * 2;
    q = {(u.x + r.y) / s, s / 4, (f.y + u.z) / s, (f.x - r.z) / s};
  } else {
    const float s = std::sqrt(1 + f.z - r.x - u.y) * 2;
    q = {(f.x + r.z) / s, (f.y + u.z) / s, s / 4, (r.y - u.x) / s};
  }
  return q;
}

// Smooth noise in [-1, 1]: hashed values on whole numbers, eased in between.
float Hash(int64_t i, uint32_t seed) {
  // Depends only on the whole number and the seed, so the same phase gives the same shake in every
  // run.
  uint64_t h = static_cast<uint64_t>(i) * 0x9E3779B97F4A7C15ull ^ (static_cast<uint64_t>(seed) << 32);
  h ^= h >> 31;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 29;
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x7FFFFF) - 1.0f;
}
// Floor keeps x in 0..1 for negative t as well. The easing has zero slope at both ends, so the
// curve has no kinks at whole numbers: t = 2.5 gives s = 0.5, midway between the hashes of 2 and
// 3.
float SmoothNoise(double t, uint32_t seed) {
  const double f = std::floor(t);
  const float x = static_cast<float>(t - f);
  const float s = x * x * (3 - 2 * x);
  const auto i = static_cast<int64_t>(f);
  return Hash(i, seed) + (Hash(i + 1, seed) - Hash(i, seed)) * s;
}
// The weights add up to 1, so the sum keeps the range of a single layer; the shifted seed stops
// the faster layer from repeating the slower one.
float Octaves(double t, uint32_t seed) { return 0.7f * SmoothNoise(t, seed) + 0.3f * SmoothNoise(t * 2.7, seed + 17); }

class CameraRigSystem final : public EngineSystem {
 public:
  [[nodiscard]] const char* Name() const override { return "camera rig"; }
  void LateFrame() override {
    // A copy: a camera-updated listener may switch brains on or off.
    scratch_ = BrainList();
    for (CameraBrain* b : scratch_) b->ManualUpdate();
  }

 private:
  // Kept as a member so that its storage is reused from frame to frame.
  std::vector<CameraBrain*> scratch_;
};

}  // namespace

void LensSettings::Reflect(RecordBuilder<LensSettings>& b) {
  b.Field("orthographicSize", &LensSettings::orthographicSize)
      .Field("fieldOfView", &LensSettings::fieldOfView)
      .Field("nearClipPlane", &LensSettings::nearClipPlane)
      .Field("farClipPlane", &LensSettings::farClipPlane)
      .Field("orthographic", &LensSettings::orthographic);
}

// ------------------------------------------------------------------ virtual camera

VirtualCamera::VirtualCamera() = default;
VirtualCamera::~VirtualCamera() { std::erase(LiveList(), this); }

void VirtualCamera::Reflect(TypeBuilder<VirtualCamera>& t) {
  t.Field("priority", &VirtualCamera::priority)
      .Field("follow", &VirtualCamera::follow)
      .Field("lookAt", &VirtualCamera::lookAt)
      .Field("lens", &VirtualCamera::lens);
}

void VirtualCamera::OnEnable() {
  EnsureCameraRigSystem();
  // Erasing first prevents a double entry and moves the camera to the end of the list, where it
  // wins ties in priority. The state is seeded below so that state() matches the transform before
  // the first update.
  std::erase(LiveList(), this);
  LiveList().push_back(this);
  state_.position = transform()->position();
  state_.rotation = transform()->rotation();
  state_.lens = lens;
}

void VirtualCamera::OnDisable() { std::erase(LiveList(), this); }

const std::vector<VirtualCamera*>& VirtualCamera::Live() { return LiveList(); }

FramingBody* VirtualCamera::body() const { return GetComponent<FramingBody>(); }

// Only the body writes to the transform. Confinement and noise go into the state alone, so shake
// does not build up from frame to frame and damping goes on from the unconfined position.
void VirtualCamera::UpdateCameraState(float aspect, float deltaTime, float noiseDeltaTime) {
  FramingBody* b = body();
  if (b && b->enabled()) b->MoveTowardsTarget(*this, deltaTime);
  CameraState s;
  s.position = transform()->position();
  s.rotation = transform()->rotation();
  s.lens = lens;
  if (b && b->enabled()) s.lens.orthographicSize = b->ClampOrthoSize(s.lens.orthographicSize);
  // Aiming at lookAt applies to perspective views only, the confiner to orthographic ones only.
  if (!s.lens.orthographic) {
    if (Transform* target = lookAt.Get()) s.rotation = LookRotation(target->position() - s.position, {0, 1, 0});
  } else if (auto* confiner = GetComponent<CameraConfiner>(); confiner && confiner->enabled()) {
    // orthographicSize is half the view's height: size 5 at aspect 1.6 gives half extents of 8 by
    // 5.
    const float h = s.lens.orthographicSize;
    s.position = confiner->Confine(s.position, {h * aspect, h});
  }
  // Added after confinement, so a shake still shows when the view is held against an edge.
  if (auto* noise = GetComponent<CameraNoise>(); noise && noise->enabled()) {
    float roll = 0;
    s.position += noise->Step(noiseDeltaTime, &roll);
    if (roll != 0) s.rotation = s.rotation * Quat::AngleZ(roll);
  }
  state_ = s;
}

// ------------------------------------------------------------------ body

void FramingBody::Reflect(TypeBuilder<FramingBody>& t) {
  t.Field("cameraDistance", &FramingBody::cameraDistance)
      .Field("xDamping", &FramingBody::xDamping)
      .Field("yDamping", &FramingBody::yDamping)
      .Field("trackedObjectOffset", &FramingBody::trackedObjectOffset)
      .Field("minimumOrthoSize", &FramingBody::minimumOrthoSize)
      .Field("maximumOrthoSize", &FramingBody::maximumOrthoSize);
}

void FramingBody::ForceCameraPosition(Vec3 position, Quat rotation) {
  transform()->SetPosition(position);
  transform()->SetRotation(rotation);
}

// x and y close part of their gap by their own damping, while z is set outright to keep the camera
// exactly cameraDistance from the aim point. Without a target the transform stays put.
void FramingBody::MoveTowardsTarget(VirtualCamera& vcam, float deltaTime) {
  Transform* target = vcam.follow.Get();
  if (!target) return;
  const Vec3 aim = target->position() + trackedObjectOffset;
  const Vec3 want{aim.x, aim.y, aim.z - cameraDistance};
  Vec3 p = transform()->position();
  p.x += (want.x - p.x) * DampShare(xDamping, deltaTime);
  p.y += (want.y - p.y) * DampShare(yDamping, deltaTime);
  p.z = want.z;
  transform()->SetPosition(p);
}

float FramingBody::ClampOrthoSize(float size) const {
  // The lower bound stays above zero and wins over a smaller maximum, since std::clamp needs its
  // bounds in order: minimum 5 with maximum 3 gives 5.
  const float lo = std::max(minimumOrthoSize, 0.001f);
  return std::clamp(size, lo, std::max(lo, maximumOrthoSize));
}

// ------------------------------------------------------------------ confiner

void CameraConfiner::Reflect(TypeBuilder<CameraConfiner>& t) { t.Field("boundingShape2D", &CameraConfiner::boundingShape2D); }

Vec3 CameraConfiner::Confine(Vec3 position, Vec2 halfExtents) const {
  const Collider2D* shape = boundingShape2D.Get();
  if (!shape) return position;
  const Bounds2D b = shape->bounds();
  // Where the view is as wide as the shape or wider, it is centred. For a shape from 0 to 10, a
  // half extent of 6 gives 5, while a half extent of 3 limits p to 3..7.
  auto axis = [](float p, float half, float lo, float hi) {
    if (hi - lo <= 2 * half) return (lo + hi) * 0.5f;
    return std::clamp(p, lo + half, hi - half);
  };
  position.x = axis(position.x, halfExtents.x, b.min().x, b.max().x);
  position.y = axis(position.y, halfExtents.y, b.min().y, b.max().y);
  return position;
}

// ------------------------------------------------------------------ noise

void CameraNoise::Reflect(TypeBuilder<CameraNoise>& t) {
  t.Field("amplitudeGain", &CameraNoise::amplitudeGain)
      .Field("frequencyGain", &CameraNoise::frequencyGain)
      .Field("positionAmplitude", &CameraNoise::positionAmplitude)
      .Field("frequency", &CameraNoise::frequency)
      .Field("rollAmplitude", &CameraNoise::rollAmplitude);
}

Vec3 CameraNoise::Step(float deltaTime, float* rollDegrees) {
  // The phase moves on even at zero gain, and a negative step counts as none.
  phase_ += static_cast<double>(std::max(deltaTime, 0.0f)) * frequency * frequencyGain;
  if (rollDegrees) *rollDegrees = 0;
  if (amplitudeGain == 0) return {};
  const float a = positionAmplitude * amplitudeGain;
  if (rollDegrees && rollAmplitude != 0) *rollDegrees = Octaves(phase_, 3) * rollAmplitude * amplitudeGain;
  // Separate seeds for x, y and roll keep the three from moving in step.
  return {Octaves(phase_, 1) * a, Octaves(phase_, 2) * a, 0};
}

// ------------------------------------------------------------------ brain

void CameraBrain::Reflect(TypeBuilder<CameraBrain>&) {}

void CameraBrain::Awake() { EnsureCameraRigSystem(); }
void CameraBrain::OnEnable() {
  std::erase(BrainList(), this);
  BrainList().push_back(this);
}
void CameraBrain::OnDisable() { std::erase(BrainList(), this); }
const std::vector<CameraBrain*>& CameraBrain::All() { return BrainList(); }

Camera* CameraBrain::outputCamera() const { return GetComponent<Camera>(); }

void CameraBrain::ManualUpdate() {
  Camera* out = outputCamera();
  if (!out) return;
  VirtualCamera* best = nullptr;
  // With >=, the later entry wins a tie: of two cameras at priority 10, the one enabled last is
  // used. Cameras whose object has no scene are passed over.
  for (VirtualCamera* v : VirtualCamera::Live())
    if (v->gameObject()->scene() && (!best || v->priority >= best->priority)) best = v;
  active_ = best;
  // With no candidate the Camera keeps its last view and cameraUpdated is not raised.
  if (!best) return;
  // The output Camera decides the projection, and this overwrites the virtual camera's own
  // setting. It must come before the update, which branches on it.
  best->lens.orthographic = out->orthographic;
  // Noise runs on real time, so slow motion does not slow the shake, but a time scale of 0 freezes
  // it.
  const float noiseDt = Time::timeScale() > 0 ? Time::unscaledDeltaTime() : 0.0f;
  best->UpdateCameraState(out->aspect(), Time::deltaTime(), noiseDt);
  const CameraState& s = best->state();
  out->transform()->SetPosition(s.position);
  out->transform()->SetRotation(s.rotation);
  out->orthographicSize = s.lens.orthographicSize;
  out->fieldOfView = s.lens.fieldOfView;
  out->nearClipPlane = s.lens.nearClipPlane;
  out->farClipPlane = s.lens.farClipPlane;
  // Raised last, so listeners see the Camera with its new view already in place.
  cameraUpdated.Raise(this);
}

// The lookup makes repeated calls harmless: a second system would update every brain twice per
// frame.
void EnsureCameraRigSystem() {
  World& w = World::Get();
  if (!w.GetSystem<CameraRigSystem>()) w.AddSystem(std::make_unique<CameraRigSystem>());
}

VEL_STARTUP_HOOK(BeforeSceneLoad, [] { EnsureCameraRigSystem(); });

}  // namespace engine
