/*
 * Drives a held sword skill through the animator's "attacking" bool: the physics step sets it and
 * times the hold, and clearing it lets the clip go on to its release. The clip calls back into
 * WindSword and WindSwordrelease, which both strike through the first attack area. The element
 * chosen for a hold lives in touchelement, currentElement and the area's Aelement; animcontroller
 * resets the first and the last once the skill clip is over.
 */
#include "roster/modebody/traveler.h"

#include "combat/melee/attackarea.h"
#include "combat/projectiles/tornado.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "heroes/input/playerkeybindings.h"

VEL_REGISTER_COMPONENT(Traveler);

void Traveler::Reflect(engine::TypeBuilder<Traveler>& t) {
  t.Field("windsword", &Traveler::windsword)
      .Field("tornado", &Traveler::tornado)
      .Field("abilityenergy", &Traveler::abilityenergy)
      .Field("tornado2", &Traveler::tornado2)
      .Field("touchelement", &Traveler::touchelement);
  t.Method("WindSword", &Traveler::WindSword)
      .Method("WindSwordrelease", &Traveler::WindSwordrelease)
      .Method("ReleaseTornado", &Traveler::ReleaseTornado);
}

// Goes straight to Mainbehavier, so setup placed in a Start of 玩家主要代码 would not run for this hero.
void Traveler::Start() { Mainbehavier::Start(); }

void Traveler::Update() {
  玩家主要代码::Update();
  if (!ai) return;
  JumpMode();
  JumpAttackMode();
}

void Traveler::FixedUpdate() {
  玩家主要代码::FixedUpdate();
  if (ai) {
    movement();
    FaceDirection();
    AttackMode();
    SkillMode();
    AbilityMode();
    WalkMode();
  }
  // Runs without control too, so the element is still given back when ai goes off in mid-skill.
  animcontroller();
}

::attackarea* Traveler::FirstArea() const {
  // Null when the list is empty, its first reference is empty or the object lacks the component;
  // callers check for it.
  engine::GameObject* o = attackarea.empty() ? nullptr : attackarea.front().Get();
  return o ? o->GetComponent<::attackarea>() : nullptr;
}

// ------------------------------------------------------------------ the held skill

void Traveler::AbilityMode() {
  using Action = PlayerKeyBindings::Action;
  if (ModeKey(Action::Skill) && abilityable && abilitycooldownnow <= 0) {
    touchelement = false;
    attackable = false;
    abilityenergy = 0;
    resetattackcount();
    StartAbility();
    SetBool("attacking", true);
  }
  if (!GetBool("attacking")) return;
  // The step that starts the skill already counts towards the hold. The test comes before the
  // addition, so the total ends just past kMaxHold.
  if (ModeKey(Action::Skill) && abilityenergy <= kMaxHold) {
    abilityenergy += engine::Time::deltaTime();
    return;
  }
  SetBool("attacking", false);  // the clip moves on to its release
}

// The skill pose and the clip: the cooldown starts at the release hit.
void Traveler::StartAbility() {
  usingskill();
  SetTrigger("ability");
}

void Traveler::animcontroller() {
  ::attackarea* area = FirstArea();
  if (CurrentClipName() == kSkillClip) {
    if (area) SpinBlade(*area);
    return;
  }
  if (touchelement) {
    touchelement = false;
    if (area) area->Aelement = Element::无;
  }
}

void Traveler::SpinBlade(::attackarea& area) {
  const engine::Vec3 p = area.transform()->position();
  engine::GameObject* blade = Spawn(windsword, {p.x, p.y, 0});
  if (blade) {
    const auto angle = [] { return static_cast<float>(engine::Random::Range(0, 360)); };
    const float x = angle(), y = angle(), z = angle();
    blade->transform()->SetRotation(engine::Quat::Euler(x, y, z));
  }
  // The pull does not depend on the blade: enemies are gathered even when nothing was spawned.
  area.gather(0, 1);
  if (!blade) return;
  const engine::Color c = getcolorcode(currentElement);
  if (auto* sr = blade->GetComponent<engine::SpriteRenderer>()) {
    sr->color = c;
    sr->material()->SetColor("_Color", c);
  }
}

void Traveler::TakeElement(::attackarea& area) {
  if (touchelement) return;
  if (Elist[0] == Element::无) {
    area.getelement();
    if (area.Aelement == Element::无) return;  // nothing touched: the next blow tries again
    touchelement = true;
    currentElement = area.Aelement;
    return;
  }
  // The area strikes with the transformed element, while currentElement, which tints the blades,
  // keeps the aura's own.
  area.Aelement = elementtransform(Elist[0]);
  touchelement = true;
  currentElement = Elist[0];
}

void Traveler::WindSword() {
  ::attackarea* area = FirstArea();
  if (!area) return;
  TakeElement(*area);
  // With ATK 200 and ATKpercent 150 the blow deals 300.
  area->setDamageData(ATK * ATKpercent / 100, 0.1f, strengthy, Element::风, selfhitmode, AttackType::Spread);
  area->attack();
}

void Traveler::WindSwordrelease() {
  // Cooldown and hold are reset before the area is looked up, so a missing area costs the blow but
  // not the cooldown.
  abilitycooldownnow = 1;
  SetFill(abilitycdimage, 0);
  abilityenergy = 0;
  ::attackarea* area = FirstArea();
  if (!area) return;
  area->setDamageData(ATK * ATKpercent / 100, 12, strengthy, Element::风, selfhitmode, AttackType::Spread);
  area->attack();
}

// ------------------------------------------------------------------ the ultimate

void Traveler::ReleaseTornado() {
  const engine::Vec3 c = BodyCentre();
  engine::GameObject* o = Spawn(tornado, {c.x + 1.5f * direction, c.y - 2, 0});
  if (!o) return;
  tornado2 = o;
  if (auto* t = o->GetComponent<::tornado>()) {
    // Reduced to a sign; a direction of 0 counts as right.
    t->direction = direction < 0 ? -1 : 1;
    t->damage = ATK * ATKpercent / 100;
  }
}
