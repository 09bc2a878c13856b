#include "roster/controllers/melee_controller.h"

#include "engine/anim/animator.h"
#include "game/flow/gamemanager.h"
#include "heroes/input/playerkeybindings.h"
#include "heroes/modebody/playermaincode.h"
#include "roster/controllers/rebound_stance.h"

VEL_REGISTER_COMPONENT(Melee_Controller);

void Melee_Controller::Reflect(engine::TypeBuilder<Melee_Controller>& t) {
  using M = Melee_Controller;
  t.Field("maincode", &M::maincode)
      .Field("abilitycount", &M::abilitycount)
      .Field("MaxAbilitycount", &M::MaxAbilitycount)
      .Field("abilitytype", &M::abilitytype)
      .Field("skilltype", &M::skilltype)
      .Field("scale", &M::scale)
      .Field("count", &M::count);
}

玩家主要代码* Melee_Controller::Body() const { return maincode.Get(); }

void Melee_Controller::Awake() {
  abilitycount = 0;
  if (玩家主要代码* body = Body())
    if (engine::Animator* a = body->anim.Get()) a->SetInteger("abilitycount", 0);
}

void Melee_Controller::Start() {
  abilitycount = 0;
  scale = transform()->localScale().z;
  maincode = GetComponent<玩家主要代码>();
}

void Melee_Controller::Update() {
  玩家主要代码* body = Body();
  if (!body) return;
  if (body->ai && body->iscontrolable) body->JumpMode();
  body->JumpAttackMode();
}

void Melee_Controller::FixedUpdate() {
  玩家主要代码* body = Body();
  if (!body || !body->ai) return;
  body->movement();
  if (!body->iscontrolable) return;
  FaceDirection();
  body->AttackMode();
  switch (abilitytype) {
    case AbilityType::Muti: MutiAbility(); break;
    case AbilityType::Bounce: ReboundAbility(); break;
    case AbilityType::Normal: body->AbilityMode(); break;
    case AbilityType::Charge: break;
  }
  if (skilltype == SkillType::Special) SkillMode();
  else body->SkillMode();
  body->WalkMode();
}

void Melee_Controller::FaceDirection() {
  玩家主要代码* body = Body();
  if (!body || !body->turnaroundable || body->direction == 0) return;
  const engine::Vec3 s{body->direction * scale, scale, scale};
  if (transform()->localScale() != s) transform()->SetLocalScale(s);  // a touched transform resyncs the body
}

void Melee_Controller::ReboundAbility() {
  if (玩家主要代码* body = Body()) rebound_stance::Step(*body, abilitycount, count, true);
}

void Melee_Controller::MutiAbility() {
  玩家主要代码* body = Body();
  if (!body || !body->ModeKey(PlayerKeyBindings::Action::Skill) || !body->abilityable ||
      body->abilitycooldownnow > 0)
    return;
  body->DisableEverything();
  body->resetattackcount();
  body->usingskill();
  if (gamemanager* gm = gamemanager::instance.Get()) gm->changecharacterable = false;
  if (engine::Animator* a = body->anim.Get()) {
    a->SetInteger("abilitycount", abilitycount);
    a->SetTrigger("ability");
  }
  abilitycount += 1;
  body->PlaySound(body->DeterminSound(Audio::Type::ability));
  if (abilitycount > MaxAbilitycount) {
    abilitycount = 1;
    body->abilitycooldownnow = 1;
    玩家主要代码::SetFill(body->abilitycdimage, 0);
  } else {
    body->abilitycooldownnow = 0;  // the next cast is ready at once
    玩家主要代码::SetFill(body->abilitycdimage, 1);
  }
}

void Melee_Controller::SkillMode() {}
