// The hit pipeline: landing a record, the short forms, the core gethit2, shields and health, direct
// damage, vulnerability and the per-attacker protection a perfect dodge grants.
#include <algorithm>
#include <cmath>
#include <string>

#include "combat/feel/attacksense.h"
#include "combat/projectiles/bulletcode.h"
#include "combat/feedback/healthbar.h"
#include "combat/feedback/hitnumber.h"
#include "combat/body/mainbehavier.h"
#include "combat/fx/templatepool.h"
#include "combat/feedback/numberpool.h"
#include "combat/feedback/simpleflash.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/text_renderer.h"
#include "combat/services/game_state.h"

namespace {

constexpr engine::Color Rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1}; }
constexpr engine::Color kImmuneGrey = Rgb(135, 135, 135);
constexpr engine::Color kIceColour = Rgb(129, 245, 249);

// Frost shows its numbers in the ice colour rather than its own.
engine::Color NumberColour(Mainbehavier::Element e) {
  return e == Mainbehavier::Element::烈霜 ? kIceColour : Mainbehavier::getcolorcode(e);
}

// A floating text from the scene's number pool at `at`; nullptr when the scene has no pool.
engine::GameObject* TakeNumber(NumberPool::ShownBy& by, engine::Vec3 at, const std::string& text,
                               engine::Color colour) {
  NumberPool* pool = NumberPool::instance.Get();
  engine::GameObject* n = pool ? pool->GetFromPool(by) : nullptr;
  if (!n) return nullptr;
  n->transform()->SetPosition(at);
  if (auto* label = n->GetComponent<engine::TextRenderer>()) {
    label->text = text;
    label->color = colour;
  }
  return n;
}

void Summon(engine::GameObject* n, float lifetime) {
  if (auto* motion = n ? n->GetComponent<受击特效>() : nullptr) motion->Summon(lifetime);
}
void Summon(engine::GameObject* n) {
  if (auto* motion = n ? n->GetComponent<受击特效>() : nullptr) motion->Summon();
}

std::string ElementName(Mainbehavier::Element e) {
  const std::string* n = engine::EnumNames<Mainbehavier::Element>::Table().NameOf(static_cast<int>(e));
  return n ? *n : std::to_string(static_cast<int>(e));
}

}  // namespace

// ------------------------------------------------------------------ entry points

void Mainbehavier::gethit(const Attackdata& hiterstatus) {
  if (!TakesHits() || HasDodgeDamageImmunity(&hiterstatus)) return;
  gethit2(hiterstatus.selfdamage, hiterstatus.selfdirection, hiterstatus.selfstrength, hiterstatus.selfelement,
          hiterstatus.selfhm, hiterstatus.selfstrengthy, hiterstatus.selfElementattach, hiterstatus);
  OnGetHit.Raise(this);
}

void Mainbehavier::gethit(float dam, float direction, float strength, Element element) {
  if (!TakesHits()) return;
  Attackdata record;
  record.setdata(dam, strength, 1, direction, true, selfhitmode, element, AttackType::Normal);
  gethit2(dam, direction, strength, element, hitmode::q轻击, 2, true, record);
}

void Mainbehavier::gethit(float dam, float direction, float strength, Element element, hitmode hm) {
  if (!TakesHits()) return;
  Attackdata record;
  record.setdata(dam, strength, 1, direction, true, selfhitmode, element, AttackType::Normal);
  gethit2(dam, direction, strength, element, hm, 2, true, record);
}

void Mainbehavier::gethit(float dam, float direction, float strength, Element element, hitmode hm, float stry) {
  if (!TakesHits()) return;
  Attackdata record;
  record.setdata(dam, strength, 1, direction, true, hm, element, AttackType::Normal);
  gethit2(dam, direction, strength, element, hm, stry, true, record);
}

void Mainbehavier::gethit(float dam, float direction, float strength, Element element, hitmode hm, float stry,
                          bool Elementattach) {
  if (!TakesHits()) return;
  Attackdata record;
  record.setdata(dam, strength, 1, direction, true, hm, element, AttackType::Normal);
  gethit2(dam, direction, strength, element, hm, stry, Elementattach, record);
}

// ------------------------------------------------------------------ the core

void Mainbehavier::gethit2(float dam, float direction, float strength, Element element, hitmode hm, float stry,
                           bool Elementattach, const Attackdata& from) {
  // The entry points turn a fallen body's blows away before the overrides count or parry them;
  // this catches a caller that comes here directly.
  if (!TakesHits()) return;
  gethitcount = 0;
  if (isInvincible) return;
  float damage = dam * DamageTakenMultiplier();
  AddPoise(hm);
  TryStagger();
  // A body in hit cooldown still takes poise and may stagger, and nothing else.
  if (hitcd > 0) return;

  const bool elementCanAttach =
      element != Element::无 && element != Element::超载 && element != Element::感电;
  if (Elementattach && elementCanAttach && health > 0) ApplyElementStep(element, damage);

  if (dam != 0) {
    const bool immune = std::find(ImmuneElement.begin(), ImmuneElement.end(), element) != ImmuneElement.end();
    if (immune) damage = 0;
    damage = ReduceHealth(damage, element);
    ShowDamageText(immune, damage, element);
    hitcd = 0;
    anger = 20;
    PlayHitEffect(element, hm);
  }
  ApplyKnockback(strength, direction, stry);
  if (!isfrozen) FlashForHit(element);
  if (team == Team::Enemy) {
    if (GameState* gm = GameState::Current()) gm->damagedeal += damage;
  }
  // A projectile's hit names the projectile: a run's log then shows which kinds landed.
  const Mainbehavier* source = from.Source.Get();
  const engine::GameObject* carrier = from.carrier.Get();
  const std::string_view attacker = carrier ? std::string_view(carrier->name())
                                   : source  ? std::string_view(source->gameObject()->name())
                                             : std::string_view();
  // ... and who fired it: the projectile's owner (the attacker itself for a blow).
  std::string_view by = attacker;
  if (const auto* shot = carrier ? carrier->GetComponent<BulletCode>() : nullptr)
    if (const engine::GameObject* owner = shot->owner.Get()) by = owner->name();
  // The striking attack area is named too, so a run can tell a boss's claws from its beam.
  if (const engine::GameObject* area = from.area.Get()) {
    engine::GameEvents::Emit("hit", {{"attacker", attacker},
                                     {"source", by},
                                     {"target", gameObject()->name()},
                                     {"damage", damage},
                                     {"element", ElementName(element)},
                                     {"health", health},
                                     {"area", std::string_view(area->name())}});
  } else {
    engine::GameEvents::Emit("hit", {{"attacker", attacker},
                                     {"source", by},
                                     {"target", gameObject()->name()},
                                     {"damage", damage},
                                     {"element", ElementName(element)},
                                     {"health", health}});
  }
}

void Mainbehavier::AddPoise(hitmode hm) {
  if (hm == hitmode::z重击) {
    toughness += 6;
    if (team == Team::Player) camerashake(1);
  } else {
    toughness += 2;
  }
}

void Mainbehavier::TryStagger() {
  if (isstunked || toughness < toughnessmax) return;
  isstunked = true;
  if (attacking) StopAttacking();
  DisableEverything();
  jumpable = false;
  stiffness = toughnessmax;
  engine::Animator* a = anim.Get();
  if (a && !jumping) a->SetTrigger("gethit");
  attacking = false;
}

void Mainbehavier::ShowDamageText(bool immune, float damage, Element element) {
  const engine::Vec3 at = Position();
  if (immune) {
    // Half the size of a damage number; the summon puts the pool's size back, so it comes after.
    engine::GameObject* n = TakeNumber(shownNumbers_, at, "免疫", kImmuneGrey);
    if (!n) return;
    Summon(n, 5);
    n->transform()->SetLocalScale(n->transform()->localScale() * 0.5f);
  } else if (damage != 0 && CType != CreatureType::NoUI) {
    Summon(TakeNumber(shownNumbers_, at, std::to_string(static_cast<int>(damage)), NumberColour(element)));
  }
}

// The hit effects are children of the body and appear on it: the electro effect at the aim point,
// the others at the template's offset from the body. The common one plays on every blow, so it
// comes from the scene's pool rather than being made and dropped each time.
void Mainbehavier::PlayHitEffect(Element element, hitmode hm) {
  engine::InstantiateParams p;
  p.parent = gameObject();
  p.worldPositionStays = true;
  if (element == Element::感电) {
    const engine::Vec3 at = Position();
    p.position = engine::Vec3{at.x, at.y + pivotadjust, 0};
    if (gethiteffect[1]) engine::Instantiate(gethiteffect[1], p);
  } else if (element == Element::超载) {
    camerashake(2);
  } else {
    if (gethiteffect[0]) {
      TemplatePool* pool = TemplatePool::Of(gameObject()->scene());
      if (pool) pool->TakeOn(gethiteffect[0], gameObject());
      else engine::Instantiate(gethiteffect[0], p);
    }
    camerashake(hm == hitmode::z重击 ? 2.0f : 1.0f);
  }
}

// Knockback is divided by resistance + 1. A resistance of -1 would divide by zero and hand the
// physics an infinite velocity, so a push that does not come out finite is left out.
void Mainbehavier::ApplyKnockback(float strength, float direction, float stry) {
  const float k = strength * direction / (restriction + 1);
  const float vy = stry / ((restriction + 1) / 1.5f);
  if (!std::isfinite(k) || !std::isfinite(vy)) return;
  Force = k;
  if (engine::Rigidbody2D* body = rb.Get()) body->SetVelocity({body->velocity().x + k, vy});
}

void Mainbehavier::FlashForHit(Element element) {
  SimpleFlash* f = flasheffect.Get();
  if (!f) return;
  f->Color = getcolorcode(element);
  f->Flash();
}

// ------------------------------------------------------------------ shields and health

float Mainbehavier::ReduceHealth(float currentdamage, Element E) {
  float damage = currentdamage;
  HealthBar* bar = healthbar.Get();
  if (AllShield.empty()) {
    health -= damage;
    // The bar drops with the blow itself, not a physics step later.
    if (bar) bar->setHealth(health);
    ReportTeamHealth();
    return damage;
  }
  for (auto& s : AllShield) {
    // Elemental shields resist physical hits and take elemental ones by the last reaction's ratio.
    if (s->IsElemental()) {
      if (E != Element::无) damage *= 2 * newreaction.Consumed();
      else damage /= 5;
    }
    if (damage < s->shieldAmount()) {
      s->SetShieldAmount(s->shieldAmount() - damage);
      damage = 0;
    } else {
      damage -= s->shieldAmount();
      s->SetShieldAmount(0);
    }
    if (bar) bar->setShield(s->shieldAmount());
  }
  if (damage > 0) {
    health -= damage;
    if (bar) bar->setHealth(health);
  }
  ReportTeamHealth();
  return damage;
}

std::shared_ptr<Shield> Mainbehavier::addShield(float a, Element E, float d) {
  if (!healthbar) ShowHealthBar();
  auto s = std::make_shared<Shield>(a, E, d);
  AllShield.push_back(s);
  if (HealthBar* bar = healthbar.Get()) {
    bar->setMaxShield(a);
    bar->setShield(a);
    if (engine::Image* fill = bar->shieldfill.Get()) fill->color = getcolorcode(E);
  }
  return s;
}

void Mainbehavier::getdamage(float dam, Element element) {
  if (!TakesHits()) return;
  const float damage = dam * DamageTakenMultiplier();
  if (team == Team::Enemy) {
    if (GameState* gm = GameState::Current()) gm->damagedeal += damage;
  }
  health -= damage;
  ReportTeamHealth();
  const engine::Vec3 p = Position();
  Summon(TakeNumber(shownNumbers_, {p.x, p.y + 2, p.z}, std::to_string(static_cast<int>(damage)),
                    NumberColour(element)),
         1);
}

// ------------------------------------------------------------------ vulnerability

float Mainbehavier::DamageTakenMultiplier() const {
  return vulnerabilityTimeRemaining > 0 ? 1 + vulnerabilityBonus : 1.0f;
}

void Mainbehavier::ApplyVulnerability(float bonus, float duration) {
  if (bonus <= 0 || duration <= 0) return;
  vulnerabilityBonus = std::max(vulnerabilityBonus, bonus);
  vulnerabilityTimeRemaining = std::max(vulnerabilityTimeRemaining, duration);
}

// ------------------------------------------------------------------ dodge immunity (real time)

void Mainbehavier::GrantDodgeDamageImmunity(Mainbehavier* damageSource, float unscaledDuration) {
  if (!damageSource || damageSource == this || unscaledDuration <= 0) return;
  const double end = engine::Time::realtimeAsDouble() + unscaledDuration;
  auto [it, added] = dodgeDamageImmunityUntil.try_emplace(damageSource->GetInstanceID(), end);
  if (!added) it->second = std::max(it->second, end);
}

bool Mainbehavier::HasDodgeDamageImmunity(const Attackdata* attackData) {
  const Mainbehavier* source = attackData ? attackData->Source.Get() : nullptr;
  if (!source) return false;
  auto it = dodgeDamageImmunityUntil.find(source->GetInstanceID());
  if (it == dodgeDamageImmunityUntil.end()) return false;
  if (engine::Time::realtimeAsDouble() <= it->second) return true;
  dodgeDamageImmunityUntil.erase(it);
  return false;
}
