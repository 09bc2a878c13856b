/*
 * Sends drones out from a hero, moves them over a target, and has them fire and disappear. The
 * host supplies the kit, body, template and shots, while `Drawns` holds the squad that the group
 * commands work on. An ultimate sends the squad, repositions it with ActivateDrawns, then calls
 * CommandDrawnsToAttack, whose routine fires on, ends with lasers and destroys the squad. Routines
 * run on the kit and overlap, so they look at the list again after their long waits. The assist
 * drones stay outside the list and are destroyed by their own routine.
 */
#include "roster/drones/dronesquad.h"

#include "combat/fx/fxmanager.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "roster/drones/squaddrone.h"

namespace {

SquadDrone* DroneOn(engine::GameObject* o) { return o ? o->GetComponent<SquadDrone>() : nullptr; }

// The object must exist; callers check it or take it from a live drone.
engine::Vec2 PositionOf(const engine::GameObject* o) { return o->transform()->position().xy(); }

// +1 or -1; a body that has not turned yet (0) faces right.
float FacingOf(const Mainbehavier* body) { return body && body->direction < 0 ? -1.0f : 1.0f; }

}  // namespace

// ------------------------------------------------------------------ shared steps

engine::Vec2 DroneSquad::HeroPosition() { return host_.SquadKit()->transform()->position().xy(); }

engine::Vec2 DroneSquad::AimOf(const SquadDrone& drone) {
  Mainbehavier* body = host_.SquadBody();
  // Follows the body's current target where it is now, and falls back to the point stored when the
  // drone was sent.
  if (engine::GameObject* target = body ? body->CurrentTarget.Get() : nullptr) return PositionOf(target);
  return drone.targetposition;
}

void DroneSquad::PlayEffect(const char* name, engine::Vec2 at, float lifetime) {
  FXManager* fx = FXManager::instance.Get();
  if (!fx) return;
  if (engine::GameObject* o = fx->PlayFX(std::string(name), engine::Vec3{at.x, at.y, 0})) engine::Destroy(o, lifetime);
}

engine::GameObject* DroneSquad::PickDrawn() {
  if (Drawns.empty()) return nullptr;
  // The upper bound is exclusive. The entry picked may belong to a destroyed drone and come back
  // null, which the fire commands ignore.
  return Drawns[engine::Random::Range(0, static_cast<int>(Drawns.size()))].Get();
}

// Destroyed drones leave empty references behind, so a list with entries can still have no drone.
bool DroneSquad::AnyLive() const {
  for (const auto& d : Drawns)
    if (d) return true;
  return false;
}

// ------------------------------------------------------------------ sending and moving

engine::GameObject* DroneSquad::SendDrawn(engine::Vec2 position, engine::Vec2 targetposition) {
  engine::Template* tpl = host_.DroneTemplate();
  if (!tpl) return nullptr;
  engine::Component* kit = host_.SquadKit();
  engine::InstantiateParams params;
  // The drone appears at the hero and travels to `position`, which is stored as its destination.
  params.position = kit->transform()->position();
  params.rotation = engine::Quat{};
  engine::GameObject* o = engine::Instantiate(tpl, params);
  if (SquadDrone* drone = DroneOn(o)) {
    drone->distination = position;
    drone->targetposition = targetposition;
    const Mainbehavier* body = host_.SquadBody();
    // ATK 200 at 150 percent gives 300. Without a body the drone deals 0 and gets an empty enemy
    // tag.
    const float damage = body ? body->ATK * body->ATKpercent / 100 : 0.0f;
    drone->setattribute(damage, body ? body->Enemy : std::string(), kit->name(), kit->gameObject());
  }
  return o;
}

void DroneSquad::SendMultiDrawnToTarget(int count) {
  Mainbehavier* body = host_.SquadBody();
  engine::GameObject* target = body ? body->FindClosestTarget() : nullptr;
  const engine::Vec2 hero = HeroPosition();
  PlayEffect(kGear, hero, kGearLifetime);
  // The gear effect has already played, so a call without a foe is still seen but sends nothing.
  if (!target) return;
  for (int i = 0; i < count; ++i) {
    const float x = engine::Random::Range(-kHoverHalfWidth, kHoverHalfWidth);
    const float y = engine::Random::Range(kHoverLow, kHoverHigh);
    // New drones join those already in the list, and they share the target's position of this
    // moment while hovering at random spots of their own.
    if (engine::GameObject* d = SendDrawn(hero + engine::Vec2{x, y}, PositionOf(target))) Drawns.emplace_back(d);
  }
}

// Unlike the group version, the drone is not put in `Drawns`: the caller receives it, and clearing
// the squad does not destroy it.
engine::GameObject* DroneSquad::SendDrawnToTarget() {
  Mainbehavier* body = host_.SquadBody();
  engine::GameObject* target = body ? body->FindClosestTarget() : nullptr;
  const engine::Vec2 hero = HeroPosition();
  PlayEffect(kGear, hero, kGearLifetime);
  if (!target) return nullptr;
  const float x = engine::Random::Range(-kHoverHalfWidth, kHoverHalfWidth);
  const float y = engine::Random::Range(kHoverLow, kHoverHigh);
  return SendDrawn(hero + engine::Vec2{x, y}, PositionOf(target));
}

void DroneSquad::ActivateDrawns(const DroneList& list) {
  for (const auto& ref : list) {
    SquadDrone* drone = DroneOn(ref.Get());
    if (!drone) continue;
    const float x = engine::Random::Range(-kStrikeHalfWidth, kStrikeHalfWidth);
    const float y = engine::Random::Range(kStrikeLow, kStrikeHigh);
    // The new spot is placed around the stored target point, so a foe that has moved since the
    // sending is not followed here.
    drone->distination = drone->targetposition + engine::Vec2{x, y};
    drone->StartNewTrail(PositionOf(drone->gameObject()), drone->distination, drone->controlPoint);
  }
}

// ------------------------------------------------------------------ firing

void DroneSquad::CommandDrawnsToAttack() {
  const engine::Vec2 hero = HeroPosition();
  for (const auto& ref : Drawns) {
    SquadDrone* drone = DroneOn(ref.Get());
    if (!drone) continue;
    const engine::Vec2 at = PositionOf(drone->gameObject());
    // The first argument points from drone to target, the second is the drone's offset from the
    // hero. With the hero at (0, 0), the drone at (2, 3) and the target at (6, 1), they are (4,
    // -2) and (2, 3).
    host_.ShootDroneBullet(drone->targetposition - at, at - hero, kBulletFactor);
    PlayEffect(kImpact, at, kShotLifetime);
  }
  // The opening salvo above uses the stored points; the routine's later shots go through AimOf and
  // follow a live target.
  host_.SquadKit()->StartRoutine(DrawnsShootBullet(kFinaleBudget));
}

void DroneSquad::CommandDrawnToAttack(engine::GameObject* o) {
  SquadDrone* drone = DroneOn(o);
  if (!drone) return;
  const engine::Vec2 at = PositionOf(o);
  host_.ShootDroneBullet(AimOf(*drone) - at, at - HeroPosition(), kBulletFactor);
  PlayEffect(kImpact, at, kShotLifetime);
}

void DroneSquad::CommandDrawnToLaser(engine::GameObject* o) {
  SquadDrone* drone = DroneOn(o);
  if (!drone) return;
  const engine::Vec2 at = PositionOf(o);
  host_.ShootDroneLaser(AimOf(*drone) - at, at - HeroPosition(), kLaserFactor);
  PlayEffect(host_.DroneLaserEffect(), at, kShotLifetime);
}

engine::Routine DroneSquad::DrawnsShootBullet(float time) {
  while (time > 0 && !Drawns.empty()) {
    const float dt = engine::Time::deltaTime();
    if (dt > 0) {  // paused: the budget would not fall, so nothing fires
      // One frame's time is taken per shot although the loop waits two frames, so the firing lasts
      // about twice the budget: at 0.02 s a frame, a budget of 1 gives about 50 shots over 2 s.
      time -= dt;
      CommandDrawnToAttack(PickDrawn());
    }
    co_await engine::WaitFrames(2);
  }
  if (Drawns.empty()) co_return;

  // Another finale may destroy the squad while this one waits; then there is nothing left to fire
  // or to close, and this one ends with it.
  co_await engine::WaitSeconds(kBeforeLasers);
  if (!AnyLive()) {
    // Nothing is left to destroy here, but the call empties the list of dead references.
    KillDrawns();
    co_return;
  }
  // The two picks are independent, so the same drone may fire both lasers.
  CommandDrawnToLaser(PickDrawn());
  CommandDrawnToLaser(PickDrawn());

  co_await engine::WaitSeconds(kBeforeClosing);
  if (!AnyLive()) {
    KillDrawns();
    co_return;
  }
  Mainbehavier* body = host_.SquadBody();
  if (engine::GameObject* target = body ? body->CurrentTarget.Get() : nullptr) {
    PlayEffect(kLargeGear, PositionOf(target), kGearLifetime);
  } else {
    // Without a target, the first drone still alive supplies the point for the closing effect.
    for (const auto& ref : Drawns)
      if (SquadDrone* first = DroneOn(ref.Get())) {
        PlayEffect(kLargeGear, first->targetposition, kGearLifetime);
        break;
      }
  }

  co_await engine::WaitSeconds(kBeforeKill);
  KillDrawns();
}

void DroneSquad::KillDrawns(DroneList& list) {
  for (const auto& ref : list)
    if (engine::GameObject* o = ref.Get()) engine::Destroy(o);
  // An empty list is also the signal that ends the firing loop of another finale still running.
  list.clear();
}

// ------------------------------------------------------------------ Ravelle启行's own moves

void RavelleSquad::RavelleSendDrawn() {
  const engine::Vec2 hero = HeroPosition();
  const float f = FacingOf(host_.SquadBody());
  const engine::Vec2 ahead = hero + engine::Vec2{kAssistReach * f, kAssistHeight};
  const engine::Vec2 behind = hero + engine::Vec2{-kAssistReach * f, kAssistHeight};
  // Each drone is placed at the far end of its crossing before its start takes the curve.
  engine::GameObject* a = SendDrawn(ahead, ahead);
  if (a) a->transform()->SetPosition({behind.x, behind.y, 0});
  engine::GameObject* b = SendDrawn(behind, behind);
  if (b) b->transform()->SetPosition({ahead.x, ahead.y, 0});
  engine::Component* kit = host_.SquadKit();
  // The routine holds a reference, not a plain pointer: a drone that was not made or is destroyed
  // early ends its loop.
  kit->StartRoutine(DrawnAttack(kAssistVolleys, engine::Ref<engine::GameObject>(a)));
  kit->StartRoutine(DrawnAttack(kAssistVolleys, engine::Ref<engine::GameObject>(b)));
}

engine::Routine RavelleSquad::DrawnAttack(int time, engine::Ref<engine::GameObject> drone) {
  // Facing is read once, so the volleys keep their side even if the hero turns meanwhile.
  const float d = FacingOf(host_.SquadBody());
  const int t0 = time;
  while (time > 0 && drone) {
    const engine::Vec2 offset = PositionOf(drone.Get()) - HeroPosition();
    ravelle_.ShootDroneBullet({2 * d, -5}, offset, kAssistBulletFactor);
    ravelle_.ShootDroneHomingBullet(offset, kAssistHomingFactor);
    PlayEffect(kMuzzle, PositionOf(drone.Get()), kShotLifetime);
    // Divides by the starting count, since `time` shrinks: 4 volleys come 0.5 s apart, and the
    // whole run takes 2 s for whatever count. A count of 0 does not get here.
    co_await engine::WaitSeconds(2.0f / static_cast<float>(t0));
    --time;
  }
  if (engine::GameObject* o = drone.Get()) engine::Destroy(o);
}

engine::Routine RavelleSquad::RavelleUlt() {
  SendMultiDrawnToTarget(kSquadSize);
  if (!Drawns.empty()) {
    co_await engine::WaitSeconds(0.5f);
    ActivateDrawns();
    co_await engine::WaitSeconds(0.5f);
    CommandDrawnsToAttack();
    co_await engine::WaitSeconds(1);
  }
  // Reached with or without a squad, otherwise an ultimate without a foe would leave the hero in
  // the move. With a squad it comes 2 s after the start and does not wait for the finale routine.
  ravelle_.ReturnToIdle();
}
