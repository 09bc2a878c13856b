// The boss's clones: made hidden, taken from the front of the pool, sent back to its end; a killed
// clone hurts its boss and is replaced one frame later.
#include <string>

#include "combat/fx/fxmanager.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "enemies/kaltheri/kaltheri.h"

namespace {

constexpr const char* kCloneName = "Kaltheri分身";
constexpr int kNameRange = 100000;

// A hidden copy of the clone template, marked as a copy before anything of it runs (see the
// header), owned by `owner`; null when the template is missing or carries no Kaltheri.
Kaltheri* MakeCopy(Kaltheri& owner, const char* name) {
  engine::InstantiateParams p;
  p.active = false;
  p.position = owner.transform()->position();
  if (name) p.name = name + std::to_string(engine::Random::Range(0, kNameRange));
  engine::GameObject* o = engine::Instantiate(owner.Clone, p);
  if (!o) return nullptr;
  auto* clone = o->GetComponent<Kaltheri>();
  if (!clone || !o->GetComponent<::Enemy>()) {
    engine::Destroy(o);
    return nullptr;
  }
  clone->iscopy = true;
  clone->Owner = &owner;
  // A copy of the boss, even one made from her own template, is never a boss itself: the HUD's
  // bar, the boss's health scaling and the battle summary at its fall are hers alone.
  o->GetComponent<::Enemy>()->enemyType = ::Enemy::EnemyType::Normal;
  return clone;
}

}  // namespace

Kaltheri* Kaltheri::SetNewClone() {
  ::Enemy* boss = maincode.Get();
  if (!boss) return nullptr;
  Kaltheri* clone = MakeCopy(*this, kCloneName);
  if (!clone) return nullptr;
  clone->gameObject()->SetTag(gameObject()->tag());
  clone->SetUp();
  ::Enemy* body = clone->maincode.Get();
  body->team = boss->team;
  body->MaxHealth = body->health = boss->MaxHealth * kCloneHealthShare;
  body->Start();  // the body's own set-up, now: the clone is hidden until it is first used
  return clone;
}

// The clip's clone: its health given, made and hidden like the pool's, keeping the template's
// name, tag and team; it waits in the pool with the others.
void Kaltheri::SetNewClone(float health) {
  Kaltheri* clone = MakeCopy(*this, nullptr);
  if (!clone) return;
  clone->SetUp();
  ::Enemy* body = clone->maincode.Get();
  body->MaxHealth = body->health = health;
  body->Start();
  ClonePool.emplace_back(clone);
}

Kaltheri* Kaltheri::Get() {
  Kaltheri* clone = nullptr;
  while (!clone && !ClonePool.empty()) {
    clone = ClonePool.front().Get();  // null: destroyed while it waited
    ClonePool.pop_front();
  }
  if (!clone) clone = SetNewClone();
  if (!clone) return nullptr;
  clone->gameObject()->SetActive(true);
  engine::GameEvents::Emit("clone", {{"boss", gameObject()->name()}, {"clone", clone->gameObject()->name()}});
  return clone;
}

Kaltheri* Kaltheri::SummonClone(engine::Vec3 position) {
  Kaltheri* clone = Get();
  if (!clone) return nullptr;
  if (::Enemy* body = clone->maincode.Get()) body->health = body->MaxHealth;
  clone->transform()->SetPosition({position.x, position.y, 0});
  clone->turnaroundable = true;
  return clone;
}

void Kaltheri::ReturnToPool(Kaltheri* clone) {
  if (!clone) return;
  clone->gameObject()->SetActive(false);
  ClonePool.emplace_back(clone);
}

// The clones waiting in the pool are stood down and queued again, each once: they are taken out
// before they go back, so none is queued twice and handed out while it is already out. Clones
// that are out are not reached (the pool does not track them).
void Kaltheri::RecallAllClone() {
  for (size_t n = ClonePool.size(); n > 0; --n) {
    Kaltheri* clone = ClonePool.front().Get();
    ClonePool.pop_front();
    if (!clone) continue;
    clone->SwitchState(State::Idle);
    ReturnToPool(clone);
  }
}

engine::Routine Kaltheri::DelayClone() {
  co_await engine::NextFrame();
  if (destroyed) co_return;
  if (Kaltheri* clone = SetNewClone()) ClonePool.emplace_back(clone);
}

// A body at 0 health has fallen, once. A fallen clone costs its boss twice its maximum health and
// is replaced; a boss that has fallen or gone is not touched.
void Kaltheri::HandleCloneDeath(::Enemy& body) {
  if (destroyed || body.health > 0) return;
  destroyed = true;
  if (!iscopy || !OwnerStands()) return;
  Kaltheri* owner = Owner.Get();
  OwnerBody()->getdamage(kKillCost * body.MaxHealth, Mainbehavier::Element::Umbrane);
  owner->StartRoutine(owner->DelayClone());
  owner->PlayEffect(owner->Position());
  if (owner->currentState == State::Charging) ++owner->destroycount;
}

// A clone whose boss has fallen or gone has no pool to go back to.
void Kaltheri::Vanish() {
  destroyed = true;
  SpawnEffect(Position(), false);
  engine::Destroy(gameObject());
}

engine::GameObject* Kaltheri::SpawnEffect(engine::Vec3 position, bool attach) {
  FXManager* fx = FXManager::instance.Get();
  engine::GameObject* o = fx ? fx->PlayFX(Effect, position) : nullptr;
  if (o && attach) o->transform()->SetParent(transform(), true);
  return o;
}

void Kaltheri::PlayEffect() {
  engine::Transform* child = FirstChild();
  SpawnEffect(child ? child->position() : Position(), true);
}

void Kaltheri::PlayEffect(engine::Vec3 position) { SpawnEffect(position, true); }
