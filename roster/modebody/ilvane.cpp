/*
 * Runs a sword hero whose skill alternates between two steps, tracked by `abilitycount`.
 * AbilityMode reads the key and either throws the stiletto or goes through Cast to StartAbility,
 * which readies the second step or ends the pair with the enchantment. `lq` carries the stiletto
 * from the throw to teleportleiqi, which takes gravity off until StopAttacking restores it.
 */
#include "roster/modebody/ilvane.h"

#include "combat/projectiles/bulletcode.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "heroes/input/playerkeybindings.h"

VEL_REGISTER_COMPONENT(Ilvane);

void Ilvane::Reflect(engine::TypeBuilder<Ilvane>& t) {
  t.Field("leiqi", &Ilvane::leiqi)
      .Field("lq", &Ilvane::lq)
      .Field("abilitycount", &Ilvane::abilitycount)
      .Field("enchanttime", &Ilvane::enchanttime);
  t.Method("teleportleiqi", &Ilvane::teleportleiqi).Method("StopAttacking", &Ilvane::StopAttacking);
}

void Ilvane::Start() {
  Initialize();
  if (DisControlable) SetGateSix(false);
  abilitycount = 1;
}

void Ilvane::Update() {
  玩家主要代码::Update();
  if (!ai || !iscontrolable) return;
  JumpMode();
  JumpAttackMode();
  AbilityMode();
  RunEnchantment();
}

void Ilvane::FixedUpdate() {
  玩家主要代码::FixedUpdate();
  if (!ai) return;
  movement();
  if (!iscontrolable) return;
  FaceDirection();
  AttackMode();
  SkillMode();
  WalkMode();
}

void Ilvane::StopAttacking() {
  玩家主要代码::StopAttacking();
  if (engine::Rigidbody2D* body = rb.Get()) body->SetGravityScale(kGravity);
}

// ------------------------------------------------------------------ the skill

void Ilvane::AbilityMode() {
  if (abilitycooldownnow > 0 || !ModeKeyDown(PlayerKeyBindings::Action::Skill)) return;
  if (jumping) {
    if (abilitycount == 1) {
      summonleiqi();
      abilitycount = 2;
    } else if (abilitycount == 2 && walkable) {
      Cast();
    }
    return;
  }
  // With the second step pending, being able to walk is enough; `abilityable` may still be off.
  if (abilityable || (abilitycount == 2 && walkable)) Cast();
}

void Ilvane::Cast() {
  attackable = false;
  usingskill();
  SetTrigger("ability");
  abilitycooldownnow = 1;
  SetFill(abilitycdimage, 0);
  // Must come last: a first step undoes the cooldown and the empty dial set above, which would
  // otherwise block the second.
  StartAbility();
}

void Ilvane::StartAbility() {
  SetInt("abilitycount", abilitycount);
  // The value before the increment decides. From 1 the counter becomes 2 and the method returns;
  // from 2 it passes through 3 and is put back to 1 below.
  const int step = abilitycount;
  abilitycount += 1;
  if (step < 2) {  // a first step on the ground: the second is ready at once
    abilitycooldownnow = 0;
    SetFill(abilitycdimage, 1);
    return;
  }
  SetBool("jumping", false);
  SetBool("falling", false);
  if (engine::Rigidbody2D* body = rb.Get()) body->SetVelocity({0, 0});
  abilitycount = 1;
  enchanttime = kEnchantTime;
  abilitycooldownnow = 1;
  SetFill(abilitycdimage, 0);
}

void Ilvane::RunEnchantment() {
  if (enchanttime <= 0) return;
  // Applied every frame, so it overrides other element changes while the time runs. The frame that
  // uses up the time clears it, unless `weaponenchant` is set.
  currentElement = Element::雷;
  enchanttime -= engine::Time::deltaTime();
  if (enchanttime <= 0 && !weaponenchant) currentElement = Element::无;
}

void Ilvane::summonleiqi() {
  const engine::Vec3 c = BodyCentre();
  engine::GameObject* o = Spawn(leiqi, {c.x, c.y - 1, 0});
  if (!o) return;
  lq = o;
  if (auto* bullet = o->GetComponent<BulletCode>()) {
    bullet->direction = {static_cast<float>(static_cast<int>(direction)), 0};
    bullet->setattribute(ATK * ATKpercent / 100, Enemy, " ", gameObject());
  }
}

// The second step's clip. With no stiletto out (a ground series never throws one) the hero stays.
void Ilvane::teleportleiqi() {
  engine::GameObject* stiletto = lq.Get();
  if (!stiletto) return;
  const engine::Vec3 p = stiletto->transform()->position();
  // The body centre goes 1 above the stiletto, mirroring the throw, which starts 1 below the
  // centre.
  PlaceCentreAt({p.x, p.y + 1, 0});
  engine::Destroy(stiletto);
  lq = nullptr;
  if (engine::Rigidbody2D* body = rb.Get()) body->SetGravityScale(0);
}

// Reads the current clip and changes nothing.
void Ilvane::animcontroller() { (void)CurrentClipName(); }
