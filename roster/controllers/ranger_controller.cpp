#include "roster/controllers/ranger_controller.h"

#include "combat/melee/attackarea.h"
#include "combat/projectiles/physicsprojectile.h"
#include "engine/anim/animator.h"
#include "engine/input/input.h"
#include "engine/render/sprite_renderer.h"
#include "game/flow/gamemanager.h"
#include "heroes/input/playerkeybindings.h"
#include "heroes/modebody/playermaincode.h"
#include "roster/controllers/rebound_stance.h"

VEL_REGISTER_COMPONENT(Ranger_Controller);

void Ranger_Controller::Reflect(engine::TypeBuilder<Ranger_Controller>& t) {
  using R = Ranger_Controller;
  t.Field("maincode", &R::maincode)
      .Field("abilitycount", &R::abilitycount)
      .Field("Arrow", &R::Arrow)
      .Field("abilitytype", &R::abilitytype)
      .Field("scale", &R::scale)
      .Field("count", &R::count);
  t.Method("Shooting", &R::Shooting);
}

void Ranger_Controller::Awake() {
  abilitycount = 0;
  if (玩家主要代码* body = Body())
    if (engine::Animator* a = body->anim.Get()) a->SetInteger("abilitycount", 0);
}

void Ranger_Controller::Start() {
  scale = transform()->localScale().z;
  maincode = GetComponent<玩家主要代码>();
}

void Ranger_Controller::Update() {
  if (玩家主要代码* body = Body(); body && body->ai) body->JumpMode();
}

// The player-control flag is not tested here: the body's own modes read input only when it is set.
void Ranger_Controller::FixedUpdate() {
  玩家主要代码* body = Body();
  if (!body || !body->ai) return;
  body->movement();
  FaceDirection();
  body->AttackMode();
  switch (abilitytype) {
    case AbilityType::Normal: body->AbilityMode(); break;
    case AbilityType::Bounce: ReboundAbility(); break;
    case AbilityType::Charge: break;
  }
  body->SkillMode();
  body->WalkMode();
}

void Ranger_Controller::FaceDirection() {
  玩家主要代码* body = Body();
  if (!body || !body->turnaroundable || body->direction == 0) return;
  const engine::Vec3 s{body->direction * scale, scale, scale};
  if (transform()->localScale() != s) transform()->SetLocalScale(s);  // a touched transform resyncs the body
}

void Ranger_Controller::ReboundAbility() {
  if (玩家主要代码* body = Body()) rebound_stance::Step(*body, abilitycount, count, false);
}

bool Ranger_Controller::AimAtNearest() {
  if (engine::Input::platform() != engine::PlatformKind::Desktop) return true;
  return PlayerKeyBindings::GameplayInputAllowed() && engine::Input::GetKey(engine::KeyCode::J);
}

void Ranger_Controller::Shooting() {
  玩家主要代码* body = Body();
  if (!body) return;
  engine::GameObject* o = 玩家主要代码::Spawn(Arrow, body->BodyCentre());
  auto* arrow = o ? o->GetComponent<射弹移动轨迹>() : nullptr;
  if (!arrow) return;
  arrow->setattribute(body->ATK * body->ATKpercent / 100, body->Enemy, body->gameObject()->name(), body->gameObject());
  arrow->setstatus("Arrow", 100, 5, body->direction, body->currentElement);
  engine::GameObject* area = body->attackarea.empty() ? nullptr : body->attackarea.front().Get();
  if (area) o->transform()->SetPosition(area->transform()->position());
  if (AimAtNearest()) {
    arrow->angle = body->directionfacetotarget(body->FindClosestTarget());
  } else {
    const gamemanager* gm = gamemanager::instance.Get();
    arrow->angle = body->directionfacetoPosition(gm ? gm->MousePosition : engine::Vec3{});
  }
  arrow->FaceAtAngle(arrow->angle);
  if (auto* sr = o->GetComponent<engine::SpriteRenderer>()) sr->color = Mainbehavier::getcolorcode(body->currentElement);
}
