/*
 * Links a summoned ally to its body and to the game manager's reaction effects, and runs the
 * decoy's fuse. Start fills the references; the decoy's fixed step then watches health and time,
 * and both endings go through Explode, which calls EndAbility for the blast before it destroys the
 * object. Until `maincode` is set, the fixed step does nothing.
 */
#include "roster/controllers/summons.h"

#include "combat/body/mainbehavier.h"
#include "combat/feel/attacksense.h"
#include "combat/projectiles/bulletcode.h"
#include "engine/core/time.h"
#include "game/flow/gamemanager.h"

VEL_REGISTER_COMPONENT(Summons);
VEL_REGISTER_COMPONENT(Fuzzlet);

void Summons::Reflect(engine::TypeBuilder<Summons>& t) {
  t.Field("direction", &Summons::direction)
      .Field("ElementR", &Summons::ElementR)
      .Field("Gamemanager", &Summons::Gamemanager)
      .Field("GameController", &Summons::GameController)
      .Field("maincode", &Summons::maincode);
}

// A scene without a game manager, or one with fewer than three reaction effects, leaves the
// missing entries empty.
void Summons::Start() {
  maincode = GetComponent<Mainbehavier>();
  GameController = engine::FindWithTag("GameController");
  gamemanager* gm = GameController ? GameController->GetComponent<gamemanager>() : nullptr;
  Gamemanager = gm;
  if (!gm) return;
  const auto& er = gm->ElementReaction;
  // The list is stored rotated: effects 0, 1 and 2 land in slots 2, 0 and 1, and slots 3 and 4 are
  // left alone.
  if (er.size() > 1) ElementR[0] = er[1];
  if (er.size() > 2) ElementR[1] = er[2];
  if (!er.empty()) ElementR[2] = er[0];
}

void Fuzzlet::Reflect(engine::TypeBuilder<Fuzzlet>& t) {
  t.Field("time", &Fuzzlet::time).Field("explosion", &Fuzzlet::explosion).Field("maxtime", &Fuzzlet::maxtime);
}

void Fuzzlet::FixedUpdate() {
  Mainbehavier* body = maincode.Get();
  if (gone_ || !body) return;
  // Death is checked before `ai`, so a decoy that is not acting still explodes when killed.
  if (body->health <= 0) {
    Explode(kKillPause);
    return;
  }
  if (!body->ai) return;  // a decoy that does not act waits, its timer stopped
  time += engine::Time::deltaTime();
  if (time > maxtime) Explode(0);
}

void Fuzzlet::Explode(float extraPause) {
  gone_ = true;
  EndAbility();
  // A kill asks for two pauses, 5 in EndAbility and then 20 here; running out of time asks for the
  // 5 alone.
  if (extraPause > 0)
    if (AttackSense* sense = AttackSense::Instance()) sense->hitpause(extraPause);
  engine::Destroy(gameObject());
}

void Fuzzlet::EndAbility() {
  Mainbehavier* body = maincode.Get();
  if (!body) return;
  body->camerashake(2);
  if (AttackSense* sense = AttackSense::Instance()) sense->hitpause(kBlastPause);
  if (explosion.Empty()) return;
  engine::InstantiateParams p;
  p.position = transform()->position();
  engine::GameObject* o = engine::Instantiate(explosion, p);
  auto* blast = o ? o->GetComponent<BulletCode>() : nullptr;
  if (!blast) return;
  // The decoy is passed while it still exists: Explode destroys it after this call.
  blast->setattribute(body->ATK, body->Enemy, "", gameObject(), 10, Mainbehavier::hitmode::z重击);
  blast->SetElement(Mainbehavier::Element::火);
  blast->setdirection({direction, 0});
}
