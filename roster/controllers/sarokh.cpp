#include "roster/controllers/sarokh.h"

#include "engine/anim/animator.h"
#include "engine/render/particle_system.h"
#include "game/flow/gamemanager.h"
#include "heroes/input/playerkeybindings.h"
#include "heroes/modebody/playermaincode.h"

VEL_REGISTER_COMPONENT(Sarokh);

void Sarokh::Reflect(engine::TypeBuilder<Sarokh>& t) {
  t.Field("MaxAbilityCount", &Sarokh::MaxAbilityCount).Field("flame", &Sarokh::flame);
  t.Method("StartAttacking", &Sarokh::StartAttacking)
      .Method("KeeepAttacking", &Sarokh::KeeepAttacking)
      .Method("Praticle", &Sarokh::Praticle);
}

void Sarokh::Start() {
  Melee_Controller::Start();
  abilitycount = 1;
  MaxAbilitycount = MaxAbilityCount;
}

void Sarokh::FixedUpdate() { Melee_Controller::FixedUpdate(); }

void Sarokh::MutiAbility() { Melee_Controller::MutiAbility(); }

void Sarokh::SkillMode() {
  玩家主要代码* body = Body();
  if (!body || !body->ModeKey(PlayerKeyBindings::Action::Ultimate) || !body->abilityable ||
      body->Skillcooldownnow > 0)
    return;
  body->PlaySound(body->DeterminSound(Audio::Type::skill));
  if (engine::Animator* a = body->anim.Get()) a->SetBool("falling", false);
  body->DisableEverything();
  body->isInvincible = true;
  body->DashAble = false;
  if (gamemanager* gm = gamemanager::instance.Get()) gm->changecharacterable = false;
  body->resetattackcount();
  body->StartSkill();
  body->Skillcooldownnow = 1;
  玩家主要代码::SetFill(body->cdimage, 0);
}

void Sarokh::Praticle() {
  if (engine::ParticleSystem* f = flame.Get()) f->Play();
}
