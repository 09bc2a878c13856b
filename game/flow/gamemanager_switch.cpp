// The game manager's hero switch: the switch controls, the switch itself with its switch-parry
// against a pending enemy attack, the search for the next living hero, a fallen hero's
// replacement, and passive energy for the whole team.
#include <algorithm>
#include <cmath>
#include <string>

#include "combat/body/mainbehavier.h"
#include "combat/body/parryproperty.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/colliders2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "game/flow/gamemanager.h"
#include "game/flow/gamemanager_services.h"
#include "heroes/body/heroicons.h"
#include "heroes/body/ipassiveenergyrecovery.h"
#include "heroes/body/playerscript.h"
#include "heroes/input/playerinput.h"
#include "heroes/input/playerkeybindings.h"

namespace {

Mainbehavier* BodyOf(engine::GameObject* o) { return o ? o->GetComponent<Mainbehavier>() : nullptr; }
PlayerScript* ScriptOf(engine::GameObject* o) { return o ? o->GetComponent<PlayerScript>() : nullptr; }

// Places an object, and its rigid body with it, without touching its velocity.
void MoveTo(engine::GameObject* o, engine::Vec3 p) {
  o->transform()->SetPosition(p);
  if (auto* body = o->GetComponent<engine::Rigidbody2D>()) body->SetPosition({p.x, p.y});
}

// Turns the hero's picture to its body's facing: the sign of the x scale, its size and depth kept.
void FaceOnScreen(engine::GameObject* o, float direction) {
  const engine::Vec3 s = o->transform()->localScale();
  o->transform()->SetLocalScale({std::fabs(s.x) * (direction < 0 ? -1.0f : 1.0f), s.y, s.z});
}

// The switch-parry's point lies a fixed reach in front of the attacker, which can be past a wall
// when the attacker stands near one: a hero put there is shut out of the arena, or drops off the
// end of its floor. The point is kept on the attacker's side of the first solid ground between
// them, the hero's body clear of it.
engine::Vec2 SwitchParryPointInsideWalls(const engine::Vec2 attacker, const engine::Vec2 point, engine::GameObject* hero,
                                         engine::LayerMask ground) {
  const float dx = point.x - attacker.x;
  if (std::fabs(dx) < 1e-4f || ground.value == 0) return point;
  const float side = dx > 0 ? 1.0f : -1.0f;
  // At the height of the hero's middle, above the floor the attacker stands on.
  const float height = std::max(attacker.y, point.y) + 1.0f;
  const engine::RaycastHit2D wall = engine::Physics2D::Raycast({attacker.x, height}, {side, 0}, std::fabs(dx), ground);
  if (!wall) return point;
  float halfWidth = 0.5f;
  if (const auto* body = hero->GetComponent<engine::BoxCollider2D>()) halfWidth = body->size().x * 0.5f;
  return {wall.point.x - side * (halfWidth + 0.05f), point.y};
}

bool ParryMeterAllowsSwitchParry() {
  const PlayerInput* hub = PlayerInput::instance.Get();
  return hub && hub->ParryTime >= PlayerInput::kParryCost;
}

}  // namespace

// ------------------------------------------------------------------ controls

void gamemanager::ReadSwitchControls() {
  for (int n = 1; n <= MaxSwitchKeys; ++n)
    if (engine::Input::GetKeyDown(static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::Alpha1) + n - 1)))
      adjustplayer(n);
  const float wheel = engine::Input::mouseScrollDelta().y;
  if (wheel < 0 || PlayerKeyBindings::GetKeyDown(PlayerKeyBindings::Action::SwitchNext))
    adjustplayer(FindNextAliveCharacterIndex(characterindex, +1));
  if (wheel > 0 || PlayerKeyBindings::GetKeyDown(PlayerKeyBindings::Action::SwitchPrevious))
    adjustplayer(FindNextAliveCharacterIndex(characterindex, -1));
}

// ------------------------------------------------------------------ the switch

engine::GameObject* gamemanager::Slot(int index1) const {
  if (index1 < 1 || index1 > static_cast<int>(Team.size())) return nullptr;
  return Team[index1 - 1].Get();
}

// A slot has fallen when its number is in the dead list, or when its hero's body has fallen without
// being on the field (a benched hero struck down where it stood): such a hero is never switched to.
bool gamemanager::IsDead(int index1) const {
  if (std::find(Deadcharacter.begin(), Deadcharacter.end(), index1) != Deadcharacter.end()) return true;
  const Mainbehavier* body = BodyOf(Slot(index1));
  return body && body->isdead;
}

bool gamemanager::HasLivingMember() const {
  for (int i = 1; i <= static_cast<int>(Team.size()); ++i)
    if (Slot(i) && !IsDead(i)) return true;
  return false;
}

// A refused request (fallen, empty, current slot, cooldown) changes nothing, the cooldown included.
void gamemanager::adjustplayer(int index2) {
  const int roster = RosterSize();
  if (index2 > roster) index2 = 1;
  if (index2 <= 0) index2 = roster;
  engine::GameObject* incoming = Slot(index2);
  if (IsDead(index2) || !incoming || index2 == characterindex || cd > 0) return;

  engine::GameObject* outgoing = player.Get();
  gm_services::ReportLeavingHero(outgoing);
  const float now = engine::Time::time();
  if (characterindex >= 1 && characterindex <= static_cast<int>(characterdatas.size()))
    characterdatas[characterindex - 1].setlastchangetime(now);
  characterindex = index2;

  if (outgoing) {
    gm_services::PlayFinisherBeforeSwitchOut(outgoing);
    if (PlayerScript* script = ScriptOf(outgoing)) script->returntoIdle();
    MoveTo(incoming, outgoing->transform()->position());
    Mainbehavier* from = BodyOf(outgoing);
    Mainbehavier* to = BodyOf(incoming);
    if (from && to) to->direction = from->direction;
  }
  BringIn(incoming);
  // The incoming hero looks the way the outgoing one did, not the way it last stood.
  if (Mainbehavier* to = BodyOf(incoming); to && outgoing) FaceOnScreen(incoming, to->direction);
  if (PlayerScript* script = ScriptOf(incoming)) {
    const float away = index2 <= static_cast<int>(characterdatas.size()) ? characterdatas[index2 - 1].lastchangetime : 0;
    script->cdadjust(now - away);
  }
  cd = SwitchCooldown;
  hascamerapoint = false;
  FollowWithCamera(incoming);
  TrySwitchParry(outgoing, incoming);
  AdoptCameraPoint(incoming);
  engine::GameEvents::Emit("switch", {{"from", outgoing ? outgoing->name() : std::string()}, {"to", incoming->name()}});
}

// The incoming hero becomes the current one, gets the team frames, its set-up and its switch-in,
// and its pictures on the skill buttons (every switch comes through here: the number keys, the
// wheel and the next/previous controls, the touch buttons, a fallen hero's replacement).
void gamemanager::BringIn(engine::GameObject* hero) {
  player = hero;
  hero->SetActive(true);
  if (PlayerScript* script = ScriptOf(hero)) {
    script->playerController = gm_services::TeamFramesObject();
    script->Initialize();
    script->reset();
  }
  ShowHeroIconsOnHud(hero);
  RefreshCharacterUI();
}

void gamemanager::FollowWithCamera(engine::GameObject* hero) { gm_services::FollowFirst(hero->transform()); }

// Switching in while an enemy attack is about to land lets the incoming hero parry it from the
// attack's point. The switch spends nothing: the meter only has to hold one parry's worth.
void gamemanager::TrySwitchParry(engine::GameObject* outgoing, engine::GameObject* incoming) {
  if (!ParryProperty::HasParryProperty() || !ParryMeterAllowsSwitchParry()) return;
  const ParryProperty* window = ParryProperty::GetCurrentParryProperty();
  Mainbehavier* to = BodyOf(incoming);
  if (!window || !to) return;
  if (Mainbehavier* from = BodyOf(outgoing)) from->isInvincible = true;
  to->isInvincible = false;
  const engine::LayerMask ground = colliders.size() > 2 ? colliders[2] : engine::LayerMask{0};
  const engine::Vec2 at = SwitchParryPointInsideWalls(window->EnemyPosition, window->Position, incoming, ground);
  MoveTo(incoming, {at.x, at.y, 0});
  const float attackerX = window->EnemyPosition.x;
  if (!gm_services::StartKitSwitchParry(incoming)) to->StartParry();
  to->direction = attackerX > incoming->transform()->position().x ? 1.0f : -1.0f;
  to->faceatDirection();
  ParryProperty::ClearParryProperty();
}

// ------------------------------------------------------------------ the next living hero

int gamemanager::FindNextAliveCharacterIndex(int fromIndex, int direction) const {
  const int length = static_cast<int>(Team.size());
  if (length == 0) return fromIndex;
  for (int i = 1; i <= length; ++i) {
    const int offset = direction >= 0 ? i : -i;
    const int k = ((fromIndex - 1 + offset) % length + length) % length;
    const int candidate = k + 1;
    if (!IsDead(candidate) && Slot(candidate)) return candidate;
  }
  return fromIndex;
}

// ------------------------------------------------------------------ death

// The current hero has fallen: the next living hero comes in at once (the cooldown never blocks
// it), or the scene restarts when none is left. A roster with empty slots counts only its heroes,
// so a lone hero's fall restarts the scene instead of leaving it with nobody to play.
void gamemanager::changecharacter() {
  if (std::find(Deadcharacter.begin(), Deadcharacter.end(), characterindex) == Deadcharacter.end())
    Deadcharacter.push_back(characterindex);
  engine::Log::Debug("gamemanager: changecharacter: slot " + std::to_string(characterindex) + " fell");
  if (!HasLivingMember()) {
    Restart();
    return;
  }
  cd = 0;
  changecharacterable = true;
  adjustplayer(FindNextAliveCharacterIndex(characterindex, +1));
}

// ------------------------------------------------------------------ passive energy

// Benched heroes are inactive but still recover, at half the rate of the hero on the field.
void gamemanager::UpdateTeamPassiveEnergyRecovery() {
  const float dt = engine::Time::deltaTime();
  if (Team.empty() || dt <= 0) return;
  for (const auto& slot : Team) {
    engine::GameObject* member = slot.Get();
    if (!member) continue;
    auto* recovery = member->GetComponent<IPassiveEnergyRecovery>();
    if (!recovery) continue;
    const bool onField = player && member == player.Get();
    recovery->RecoverPassiveEnergy(dt, onField ? ForegroundEnergyRecoveryMultiplier : BackgroundEnergyRecoveryMultiplier);
  }
}
