/*
 * Shakes a virtual camera by overwriting its local position with random offsets from a saved rest
 * position. ShakeCamera saves that position and arms the timer, both update steps draw a new
 * offset while time remains, and Update alone counts down and restores. Offsets start from the
 * saved position, so they never add up.
 */
#include "game/camera/camerashake.h"

#include "engine/core/random.h"
#include "engine/core/time.h"

VEL_REGISTER_COMPONENT(CameraShake);

namespace {
// Rejection sampling: a point in the cube's corners is drawn again, which keeps the spread even
// through the sphere.
engine::Vec3 InsideUnitSphere() {
  for (;;) {
    const engine::Vec3 p{engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f),
                         engine::Random::Range(-1.0f, 1.0f)};
    if (p.Length() <= 1) return p;
  }
}
}  // namespace

void CameraShake::Reflect(engine::TypeBuilder<CameraShake>& t) {
  t.Field("shakeTimer", &CameraShake::shakeTimer)
      .Field("shakeIntensity", &CameraShake::shakeIntensity)
      .Field("isshake", &CameraShake::isshake);
}

void CameraShake::Start() {
  virtualCamera = GetComponent<engine::VirtualCamera>();
  instance = this;
}

void CameraShake::ShakeCamera(float intensity, float duration) {
  engine::VirtualCamera* vcam = virtualCamera.Get();
  if (!vcam) return;
  // For example, intensity 0.5 and duration 0.2 give 0.4 seconds of offsets up to 0.6 long.
  shakeTimer = 2 * duration;
  shakeIntensity = intensity * 1.2f;
  if (!isshake) {
    originalPos = vcam->transform()->localPosition();
    g = vcam->follow;
    vcam->follow.Reset();
  }
  isshake = true;
}

void CameraShake::Jitter() {
  if (engine::VirtualCamera* vcam = virtualCamera.Get())
    vcam->transform()->SetLocalPosition(originalPos + InsideUnitSphere() * shakeIntensity);
}

// The end of a shake puts back what its start held aside, once.
void CameraShake::Update() {
  if (shakeTimer > 0) {
    shakeTimer -= engine::Time::unscaledDeltaTime();
    Jitter();
  }
  // Tested after the countdown, so the frame that uses up the timer also undoes its own last
  // offset.
  if (shakeTimer <= 0 && isshake) {
    if (engine::VirtualCamera* vcam = virtualCamera.Get()) {
      vcam->transform()->SetLocalPosition(originalPos);
      vcam->follow = g;
    }
    isshake = false;
  }
}

void CameraShake::FixedUpdate() {
  if (shakeTimer > 0) Jitter();
}
