// Selvaran's parry and its counter: a parried blow enters the Parry state; the first Attack after it,
// however much later, is the counter slash, which first carries the hero in front of the attacker
// in 0.12 s of real time (neither hit-stop nor bullet time slows it).
#include <algorithm>

#include "combat/body/attackdata.h"
#include "engine/anim/animator.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "heroes/kit/controlable.h"
#include "roster/selvaran/selvaran.h"

namespace {

constexpr int kParryCounterIndex = 10;

}  // namespace

void Selvaran::ParryAttack(const Attackdata& data) {
  parriedAttackSource = data.Source;
  Controlable* body = maincode.Get();
  if (body && body->HasUpgrade(4)) AddGuanzhi(1);
  ChangeState(State::Parry);
  FaceSource(parriedAttackSource.Get());
}

void Selvaran::FaceSource(const Mainbehavier* source) {
  Controlable* body = maincode.Get();
  if (!body || !source) return;
  body->FacetoDirection(source->transform()->position().x > transform()->position().x ? 1.0f : -1.0f);
}

float Selvaran::GetParriedEnemyFacing(const Mainbehavier* source) {
  return source && source->direction < 0 ? -1.0f : 1.0f;
}

void Selvaran::EnterParryCounter() {
  Controlable* body = maincode.Get();
  if (engine::Rigidbody2D* rb = body ? body->rb.Get() : nullptr) rb->SetGravityScale(0);
  if (engine::Animator* a = animator.Get()) a->Play("Selvaranspecialattack1", -1, 0);
  isInAirMode = false;
  if (body) body->isInvincible = true;
  LogMove("Selvaranspecialattack1");
  StartParryCounterApproach();
}

// The parried attacker is used once: a later counter without a fresh parry slashes in place.
void Selvaran::StartParryCounterApproach() {
  const engine::Ref<Mainbehavier> source = parriedAttackSource;
  parriedAttackSource = {};
  Controlable* body = maincode.Get();
  if (!source.Get() || !body || !body->rb.Get()) return;
  StopRoutine(parryCounterApproachRoutine_);
  parryCounterApproachRoutine_ = StartRoutine(MoveToParriedEnemyFront(source));
}

engine::Routine Selvaran::MoveToParriedEnemyFront(engine::Ref<Mainbehavier> source) {
  Controlable* body = maincode.Get();
  const engine::Ref<engine::Rigidbody2D> rb = body ? body->rb.Get() : nullptr;
  if (!rb.Get()) co_return;
  const engine::Vec2 start = rb.Get()->position();
  const float duration = std::max(0.01f, parryCounterMoveDuration);
  auto frontOf = [this](const Mainbehavier* s) {
    const engine::Vec3 p = s->transform()->position();
    return engine::Vec2{p.x + GetParriedEnemyFacing(s) * std::max(0.0f, parryCounterTeleportDistance), p.y};
  };
  auto stillCountering = [this] { return currentState == State::Attack && attackIndex == kParryCounterIndex; };
  float elapsed = 0;
  while (elapsed < duration && source.Get() && rb.Get() && stillCountering()) {
    const engine::Vec2 target = frontOf(source.Get());
    elapsed += engine::Time::unscaledDeltaTime();
    const float s = engine::mathf::SmoothStep01(elapsed / duration);
    rb.Get()->SetPosition(start + (target - start) * s);
    rb.Get()->SetVelocity({});
    FaceSource(source.Get());
    co_await engine::NextFrame();
  }
  if (source.Get() && rb.Get() && stillCountering()) {
    rb.Get()->SetPosition(frontOf(source.Get()));
    rb.Get()->SetVelocity({});
    FaceSource(source.Get());
  }
  parryCounterApproachRoutine_ = {};
}
