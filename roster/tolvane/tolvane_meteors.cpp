// Tolvane's meteors: the transformed skill that hangs the hero in the air calling meteors while
// energy lasts, the rain a second press calls down, and the four summons.
#include <cmath>

#include "combat/projectiles/physicsprojectile.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "game/flow/gamemanager.h"
#include "heroes/kit/controlable.h"
#include "roster/tolvane/meteorrain.h"
#include "roster/tolvane/tolvane.h"

namespace {

constexpr float kSkillLeap = 25;
constexpr float kMeteorsEvery = 0.3f;   // seconds of the skill
constexpr float kEnergyEvery = 1;       // a point of energy each second the meteors fall
constexpr float kRainCost = 4;
constexpr float kRainBudget = 2;        // 10 volleys
constexpr float kShortestSkill = 2;
constexpr float kLongestSkill = 8;
constexpr float kMeteorHeight = 20;
constexpr float kHugeMeteorHeight = 10;
constexpr int kMeteorSpread = 5;        // spawn x in [-5, 5)
constexpr int kMeteorTilt = 15;         // degrees in [-15, 15)
constexpr int kRainSpread = 15;
constexpr float kStraightDown = -90;

// Whether the skill's clock `t` has just passed a multiple of `period` (within `tolerance`).
bool Passed(float t, float period, float tolerance) { return std::fmod(t, period) < tolerance; }

}  // namespace

// ------------------------------------------------------------------ the meteor skill

void Tolvane::EnterMeteorSkill() {
  Controlable* body = maincode.Get();
  Play("DusthaneAbility");
  if (body->OnGround) SetVelocity({Velocity().x, kSkillLeap});
}

// Key phases: the press that started the skill, its release, and a second press that calls the
// rain; in between, the loop goes on while its time and the energy last.
void Tolvane::MeteorSkillStep() {
  Controlable* body = maincode.Get();
  if (!body || CheckUlting()) return;
  if (Velocity().y < 0) SetGravity(0);  // hangs in the air
  const float dt = engine::Time::deltaTime();
  if (trigger && abilitycount != 2) {
    if (Passed(timer * 10, kMeteorsEvery * 10, 10 * dt)) {
      SummonMeteorite();
      SummonSmallMeteorite();
    }
    if (Passed(timer, kEnergyEvery, dt)) ChangeEnergy(-1);
    Walk();
  }
  if (abilitycount == 0) {
    if (!body->IsAbility()) abilitycount = 1;
    return;
  }
  if (abilitycount == 1 && body->IsAbility()) {
    if (gamemanager* gm = gamemanager::instance.Get()) gm->StartRoutine(MateoriteRain(kRainBudget));
    ChangeEnergy(-kRainCost);
    engine::GameEvents::Emit("meteor_rain", {{"hero", gameObject()->name()}});
    abilitycount = 2;
    Play("DusthaneAbility3");
    return;
  }
  if (!AnimaEnd()) return;
  if (abilitycount == 2) {
    ReturnToIdle();
  } else if (timer < kShortestSkill || (timer < kLongestSkill && body->energy > 0)) {
    Play("DusthaneAbility2");
    trigger = true;
  } else {
    ReturnToIdle();
  }
}

engine::Routine Tolvane::MateoriteRain(float i) {
  engine::Ref<engine::GameObject> hero = gameObject();
  engine::Ref<Tolvane> self = this;
  return meteor_rain::Rain(hero, i, [self] {
    Tolvane* kit = self.Get();
    if (!kit) return;
    const engine::Vec3 p = kit->transform()->position();
    const int r1 = engine::Random::Range(-kRainSpread, kRainSpread);
    const int r2 = engine::Random::Range(-kRainSpread, kRainSpread);
    kit->SummonStrightMeteorite({p.x + static_cast<float>(r1), p.y});
    kit->SummonStrightMeteorite({p.x - static_cast<float>(r2), p.y});
  });
}

// ------------------------------------------------------------------ the summons

射弹移动轨迹* Tolvane::Summon(const engine::AssetRef<engine::Template>& tpl, engine::Vec2 at, float damage, const char* kind,
                          float speed, float knockback, Mainbehavier::Element element, float angle, float gravity) {
  Controlable* body = maincode.Get();
  if (!body || tpl.Empty()) return nullptr;
  engine::InstantiateParams params;
  params.position = engine::Vec3{at.x, at.y, 0};
  engine::GameObject* o = engine::Instantiate(tpl, params);
  auto* meteor = o ? o->GetComponent<射弹移动轨迹>() : nullptr;
  if (!meteor) return nullptr;
  meteor->setattribute(damage, body->Enemy, gameObject()->name(), gameObject());
  meteor->setstatus(kind, speed, knockback, body->direction, element);
  meteor->angle = angle;
  if (engine::Rigidbody2D* rb = meteor->rb.Get()) rb->SetGravityScale(gravity);
  return meteor;
}

void Tolvane::SummonMeteorite() {
  Controlable* body = maincode.Get();
  if (!body) return;
  const engine::Vec3 p = transform()->position();
  const int a = engine::Random::Range(-kMeteorSpread, kMeteorSpread);
  const int b = engine::Random::Range(-kMeteorTilt, kMeteorTilt);
  Summon(Meteorite, {p.x + static_cast<float>(a), p.y + kMeteorHeight}, 3 * body->ATK, "震地", 50, 2,
         Mainbehavier::Element::火, kStraightDown + static_cast<float>(b), 4);
}

void Tolvane::SummonSmallMeteorite() {
  Controlable* body = maincode.Get();
  if (!body) return;
  const engine::Vec3 p = transform()->position();
  const int a = engine::Random::Range(-kMeteorSpread, kMeteorSpread);
  const int b = engine::Random::Range(-kMeteorTilt, kMeteorTilt);
  射弹移动轨迹* meteor = Summon(Meteorite, {p.x + static_cast<float>(a), p.y + kMeteorHeight}, 2 * body->ATK, "震地", 100, 0,
                               Mainbehavier::Element::火, kStraightDown + static_cast<float>(b), 8);
  if (!meteor) return;
  engine::Transform* t = meteor->transform();
  const engine::Vec3 s = t->localScale();
  t->SetLocalScale({s.x / 2, s.y / 2, s.z});
}

void Tolvane::SummonStrightMeteorite(engine::Vec2 pos) {
  Controlable* body = maincode.Get();
  if (!body) return;
  Summon(Meteorite, {pos.x, pos.y + kMeteorHeight}, 3 * body->ATK, "震地", 30, 2, Mainbehavier::Element::火, kStraightDown, 4);
}

// With upgrade 2 the huge meteor grows with the energy spent in this transformation.
void Tolvane::SummonHugelMeteorite() {
  Controlable* body = maincode.Get();
  if (!body) return;
  float damage = 2 * body->ATK;
  if (body->HasUpgrade(2)) damage = 2 * (1 + destructionSpentThisTransform * meteorDamageBonusPerDestruction) * body->ATK;
  const engine::Vec3 p = transform()->position();
  Summon(HugeMateorite, {p.x, p.y + kHugeMeteorHeight}, damage, "大陨石", 12, 0, Mainbehavier::Element::无, kStraightDown, 8);
}
