#include "roster/controllers/rebound_stance.h"

#include "engine/anim/animator.h"
#include "engine/core/time.h"
#include "game/flow/gamemanager.h"
#include "heroes/input/playerkeybindings.h"
#include "heroes/modebody/playermaincode.h"

namespace rebound_stance {

namespace {

constexpr float kMaxHold = 2.5f;

void AllowSwitching(bool allowed) {
  if (gamemanager* gm = gamemanager::instance.Get()) gm->changecharacterable = allowed;
}

void SetStanceClip(玩家主要代码& body, int value) {
  if (engine::Animator* a = body.anim.Get()) a->SetInteger("abilitycount", value);
}

}  // namespace

void Step(玩家主要代码& body, int& abilitycount, float& count, bool disableFirst) {
  const bool held = body.ModeKey(PlayerKeyBindings::Action::Skill);
  if (held && body.abilityable && body.abilitycooldownnow <= 0) {
    if (abilitycount != 0) return;
    if (disableFirst) body.DisableEverything();
    SetStanceClip(body, 0);
    body.resetattackcount();
    if (engine::Animator* a = body.anim.Get()) a->SetTrigger("ability");
    body.usingskill();
    count = 0;
    abilitycount = 1;
    AllowSwitching(false);
    body.isInvincible = true;
    return;
  }
  if (abilitycount != 1) return;
  count += engine::Time::deltaTime();
  // A hit resets the body's time since its last hit, even while it is invincible.
  if (body.gethitcount > 0 && count < kMaxHold && held) return;
  body.isInvincible = false;
  body.StartAbility();
  SetStanceClip(body, 1);  // the release clip
  abilitycount = 0;
  AllowSwitching(true);
}

}  // namespace rebound_stance
