/*
 * Runs one spawned effect as a small state machine keyed by `_type`: Start prepares the kinds that
 * need it, and Update advances the shared age `frame` and then takes that kind's step. Moving
 * coins keep two velocities, the wanted one in `velocity` and the actual one in `velocitspeed`;
 * force pulls the second toward the first and move applies it to the position. Most kinds end by
 * destroying their own object.
 */
#include "combat/fx/fx.h"

#include <cmath>
#include <numbers>

#include "combat/body/mainbehavier.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"

VEL_REGISTER_COMPONENT(FX);

namespace {
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;
}

void FX::Reflect(engine::TypeBuilder<FX>& t) {
  t.Field("Target", &FX::Target)
      .Field("Owner", &FX::Owner)
      .Field("_type", &FX::_type)
      .Field("speed", &FX::speed)
      .Field("arc", &FX::arc)
      .Field("angle", &FX::angle)
      .Field("_shockWaveTime", &FX::_shockWaveTime)
      .Field("_shockWaveStrength", &FX::_shockWaveStrength)
      .Field("frame", &FX::frame)
      .Field("velocity", &FX::velocity)
      .Field("velocitspeed", &FX::velocitspeed);
}

void FX::setTarget(engine::GameObject* T) {
  Target = T;
  if (!T) {
    Tposition.Reset();
    return;
  }
  const auto* body = T->GetComponent<Mainbehavier>();
  // Without a body component, or with one whose MainBody is empty, the marker falls back to the
  // target's own transform.
  engine::GameObject* main = body ? body->MainBody.Get() : nullptr;
  Tposition = main ? main->transform() : T->transform();
}

void FX::moveto(float s, float direction) {
  const engine::Vec3 p = transform()->position();
  transform()->SetPosition({p.x + std::cos(direction) * s, p.y + std::sin(direction) * s, p.z});
}

// ------------------------------------------------------------------ start

void FX::Start() {
  switch (_type) {
    case Type::coin: StartCoin(); break;
    case Type::ShockWave:
      if (auto* r = GetComponent<engine::SpriteRenderer>()) {
        _material = r->material();
        _material->SetFloat(_waveDistanceFromCenter, 0);
      }
      // Replaces whatever strength scene data gave; the material's strength property is first
      // written when the fade begins.
      _shockWaveStrength = 0.03f;
      break;
    case Type::Following:
      if (engine::GameObject* owner = Owner.Get()) {
        // The world position must be read before parenting, since it is reused as the local
        // offset: spawned at (1, 2) under an unrotated, unscaled owner at (10, 0), the effect ends
        // up at (11, 2).
        const engine::Vec3 spawnedAt = transform()->position();
        gameObject()->SetParent(owner, true);
        transform()->SetLocalPosition(spawnedAt);
      }
      break;
    default: break;
  }
}

void FX::StartCoin() {
  target = engine::FindWithTag("Player");
  angle = static_cast<float>(engine::Random::Range(0, 360));
  arc = angle / kRadToDeg;
  // Separate factors per axis vary both the launch speed and the heading, so the coin does not
  // leave exactly along `arc`.
  const float f1 = engine::Random::Range(0.3f, 1.0f);
  const float f2 = engine::Random::Range(0.3f, 1.0f);
  velocity = {std::cos(arc) * speed * f1, std::sin(arc) * speed * f2};
  velocitspeed = velocity;
}

// ------------------------------------------------------------------ frame

void FX::Update() {
  const float dt = engine::Time::deltaTime();
  frame += dt;
  switch (_type) {
    case Type::coin: StepCoin(dt); break;
    case Type::lockUI: StepLockUI(); break;
    case Type::ShockWave: StepShockWave(dt); break;
    case Type::WarmUpFX:
      if (engine::GameObject* owner = Owner.Get()) transform()->SetPosition(owner->transform()->position());
      else engine::Destroy(gameObject());
      break;
    case Type::Burst:
      // The age was already advanced above, so it grows by twice the frame time here and reaches 1
      // after half a second.
      frame += dt;
      if (frame >= 1) engine::Destroy(gameObject());
      break;
    case Type::Following:
      if (!Owner) engine::Destroy(gameObject());
      break;
  }
}

void FX::force(float amount) {
  const float dt = engine::Time::deltaTime();
  // Each axis changes at a fixed rate whatever the gap, so the actual velocity can pass the wanted
  // one by up to dt * amount and is pulled back on the next step.
  velocitspeed.x += (velocity.x > velocitspeed.x ? 1.0f : -1.0f) * dt * amount;
  velocitspeed.y += (velocity.y > velocitspeed.y ? 1.0f : -1.0f) * dt * amount;
}

void FX::move() {
  const float dt = engine::Time::deltaTime();
  const engine::Vec3 p = transform()->position();
  transform()->SetPosition({p.x + velocitspeed.x * dt, p.y + velocitspeed.y * dt, p.z});
}

void FX::StepCoin(float dt) {
  // The pull strengthens with age, from 40 at the start to 50 after one second; it works toward
  // the `velocity` set on the previous frame, as the new heading is computed further down.
  force(40 + 10 * frame);
  move();
  engine::GameObject* to = target.Get();
  if (frame < 0.1f || !to) return;
  const engine::Vec3 d3 = to->transform()->position() - transform()->position();
  const engine::Vec2 d{d3.x, d3.y};
  angle = d.Length() < 1e-5f ? 0.0f : std::atan2(d.y, d.x) * kRadToDeg;
  arc = angle / kRadToDeg;
  velocity = {speed * std::cos(arc), speed * std::sin(arc)};
  // The arrival radius grows by one frame's travel at `speed`, so that a fast coin is less likely
  // to step across it: speed 10 with a frame of 0.02 s gives 0.7.
  if (frame >= 1 && d.Length() < 0.5f + speed * dt) engine::Destroy(gameObject());
}

void FX::StepLockUI() {
  if (engine::Transform* t = Tposition.Get()) {
    transform()->SetPosition(t->position());
    transform()->SetLocalScale(t->localScale() * 0.5f);
  }
  engine::GameObject* owner = Owner.Get();
  if (!owner || !owner->activeInHierarchy()) gameObject()->SetActive(false);
}

void FX::StepShockWave(float dt) {
  _shockWaveTime += dt;
  if (_shockWaveTime >= 0.35f) {
    // Strength drops by one per second, so the initial 0.03 is spent about 0.03 s after the fade
    // starts, near 0.38 s of age.
    _shockWaveStrength -= dt;
    if (_material) _material->SetFloat(shockWaveStrength, _shockWaveStrength);
    if (_shockWaveStrength <= 0) engine::Destroy(gameObject());
  }
  if (_material) _material->SetFloat(_waveDistanceFromCenter, _shockWaveTime);
}
