// Tolvane's transformation: the Transform state (enemies frozen, the camera closing in, the costume
// changing at the end of the first clip), 30 s of the transformed form, and the EndTransform state
// that brings the normal form back, dealing the parry finisher of upgrade 6 on the way.
#include "combat/body/attackdata.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "game/camera/cameramain.h"
#include "heroes/kit/controlable.h"
#include "roster/tolvane/tolvane.h"

namespace {

constexpr float kTransformCameraSize = 1.5f;
constexpr float kEndTransformCameraSize = 1;
constexpr float kZoomExtra = 0.05f;
constexpr float kTransformZoomFrom = 0.4f;
constexpr float kTransformZoomTo = 1.5f;
constexpr float kTransformZoomTarget = 3;
constexpr float kTransformZoomShare = 0.1f;  // of the way to the target, each frame
constexpr float kTransformShake = 0.3f;
constexpr float kEndZoomDuration = 4;
constexpr float kEndZoomPerSecond = 2;
constexpr float kEndLift = 3;
constexpr float kEnergyAfterwards = 6;
constexpr float kChargeAttackBonus = 50;
constexpr int kUpgradeParryFinisher = 6;

Cameramain* Camera() { return Cameramain::instance.Get(); }

}  // namespace

void Tolvane::ZoomToTopSize(float extra) {
  if (Cameramain* camera = Camera()) camera->SetSize(camera->TopSize() + extra);
}

// ------------------------------------------------------------------ Transform

void Tolvane::EnterTransform() {
  Controlable* body = maincode.Get();
  ultParryFinisherApplied = false;
  destructionSpentThisTransform = 0;
  ultParryCount = 0;
  freeze_.Freeze();
  SetGravity(0);
  SetVelocity({0, 0});
  body->CurrentTarget = nullptr;
  if (Cameramain* camera = Camera()) camera->PushSize(kTransformCameraSize);
  ZoomToTopSize(kZoomExtra);
  FaceInput();
  body->isInvincible = true;
  Play("Tolvane变身");
  attacktype = 0;
  body->health = body->MaxHealth;
}

// The camera closes in while the hero gathers itself; at the end of the first clip the form
// changes and the entrance plays, after which the transformed hero idles.
void Tolvane::TransformStep() {
  Controlable* body = maincode.Get();
  if (timer > kTransformZoomFrom && timer < kTransformZoomTo) {
    if (Cameramain* camera = Camera()) {
      const float top = camera->TopSize();
      camera->SetTopSize(top + (kTransformZoomTarget - top) * kTransformZoomShare);
    }
    if (body) body->camerashake(kTransformShake);
  }
  if (!AnimaEnd()) return;
  if (!transformed) {
    transformed = true;
    SwitchCustume();
    engine::GameEvents::Emit("transform", {{"hero", gameObject()->name()}});
    Play("Dusthane入场");
    return;
  }
  ChangeState(State::Idle);
}

void Tolvane::ExitTransform() {
  Controlable* body = maincode.Get();
  freeze_.Thaw();
  ulttimer = kTransformDuration;
  ResetGravity();
  body->isInvincible = false;
  if (Cameramain* camera = Camera()) camera->PopSize();
  body->energy = 0;
  ChangeEnergy(kEnergyAfterwards);
}

// ------------------------------------------------------------------ the end of the transformation

bool Tolvane::EndTransformationWhenTimeIsUp() {
  Controlable* body = maincode.Get();
  if (!transformed || ulttimer > 0 || currentState == State::Transform || currentState == State::EndTransform) return false;
  if (!body || body->attacking) return false;
  body->ATK -= kChargeAttackBonus * charge;
  charge = 0;
  ChangeState(State::EndTransform);
  return true;
}

void Tolvane::EnterEndTransform() {
  Controlable* body = maincode.Get();
  SetGravity(0);
  SetVelocity({0, 0});
  body->CurrentTarget = nullptr;
  SetVelocity({0, kEndLift});
  // The camera follows the hero on the field: a benched hero's time running out leaves it alone.
  endZoomPushed_ = false;
  if (Cameramain* camera = Camera(); camera && IsCurrentHero()) {
    camera->PushSize(kEndTransformCameraSize);
    endZoomPushed_ = true;
    ZoomToTopSize(kZoomExtra);
  }
  FaceInput();
  body->isInvincible = true;
  Play("Tolvane结束变身");
  attacktype = 0;
  body->health = body->MaxHealth;
}

void Tolvane::EndTransformStep() {
  if (endZoomPushed_ && transformed && timer > 0 && timer < kEndZoomDuration)
    if (Cameramain* camera = Camera()) camera->SetTopSize(camera->TopSize() + kEndZoomPerSecond * engine::Time::deltaTime());
  if (!AnimaEnd()) return;
  if (transformed) {
    ApplyUltParryFinisherDamage();
    PopEndZoom();
    transformed = false;
    SwitchCustume();
    engine::GameEvents::Emit("transform_end", {{"hero", gameObject()->name()}});
    Play("Tolvane结束变身2");
    SetVelocity({Velocity().x, -kEndLift});
    return;
  }
  ChangeState(State::Idle);
}

void Tolvane::PopEndZoom() {
  if (!endZoomPushed_) return;
  endZoomPushed_ = false;
  if (Cameramain* camera = Camera()) camera->PopSize();
}

void Tolvane::ExitEndTransform() {
  PopEndZoom();  // left before the form changed back
  Controlable* body = maincode.Get();
  ResetGravity();
  body->isInvincible = false;
  body->energy = 0;
  ChangeEnergy(kEnergyAfterwards);
}

void Tolvane::ApplyUltParryFinisherDamage() {
  Controlable* body = maincode.Get();
  if (!body || ultParryFinisherApplied || !body->HasUpgrade(kUpgradeParryFinisher)) return;
  ultParryFinisherApplied = true;
  engine::GameObject* target = body->FindClosestTarget();
  engine::Ref<Mainbehavier> foe = target ? target->GetComponent<Mainbehavier>() : nullptr;
  const int n = ultParryCount;
  ultParryCount = 0;
  for (int i = 0; i < n && foe.Get(); ++i) {  // a blow that kills it ends the series
    Attackdata hit;
    hit.setdata(body->baseATK * ultParryDamageMultiplier, 1, 1, body->direction, false, Mainbehavier::hitmode::q轻击,
                Mainbehavier::Element::无, Mainbehavier::AttackType::Normal);
    hit.Source = body;
    foe->gethit(hit);
  }
}
