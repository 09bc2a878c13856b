// The game manager's calls into services that other modules own: the hero-team frames, the team
// picker and the camera controller, and the switch hooks of the hero kits (heroes/body/heroswitchhooks.h).
// Each call is made only when its service is there, so a scene without one still plays; this file
// is the one place that knows how to reach them. Internal to the game manager's source files.
#pragma once

#include <vector>

#include "engine/core/scene.h"
#include "game/camera/cameramain.h"
#include "heroes/body/heroswitchhooks.h"
#include "heroes/team/heromanager.h"
#include "heroes/team/heroteamselection.h"
#include "heroes/team/playercontroller.h"

namespace gm_services {

// --- the hero-team frames

// The object that carries the team frames, handed to every hero that comes in.
inline engine::GameObject* TeamFramesObject() {
  if (PlayerController* pc = PlayerController::instance.Get()) return pc->gameObject();
  return nullptr;
}

// Keeps the leaving hero's health and energy on its frame.
inline void ReportLeavingHero(engine::GameObject* hero) {
  if (PlayerController* pc = PlayerController::instance.Get(); pc && hero) {
    pc->ReportCharacterHealth(hero);
    pc->CaptureCurrentEnergy(hero);
  }
}

inline void UpdateFrame(engine::GameObject* member) {
  if (PlayerController* pc = PlayerController::instance.Get(); pc && member) pc->UpdateCharacterFrame(member);
}

inline void RefreshFrames() {
  if (PlayerController* pc = PlayerController::instance.Get()) pc->RefreshTeamFrames(true);
}

// --- the team picker: the committed team of hero templates, in slot order

// A team chosen before the run (the command line's --team) stands in for the picker's.
inline bool TryGetSelectedTeam(std::vector<engine::AssetRef<engine::Template>>& team) {
  if (HeroManager::TryGetSelectedTeam(team)) return true;
  return HeroTeamSelection::TryGetSelectedTeam(team);
}

// --- the camera controller

inline Cameramain* CameraControllerOn(engine::GameObject* o) {
  if (o)
    if (Cameramain* c = o->GetComponent<Cameramain>()) return c;
  return Cameramain::instance.Get();
}

inline void InitializeCamera(Cameramain* c) {
  if (c) c->Inistialize();
}

inline void SnapCamera(Cameramain* c) {
  if (c) c->setPosition();
}

// The camera follows the incoming hero: the front of its follow stack is replaced.
inline void FollowFirst(engine::Transform* t) {
  if (Cameramain* c = Cameramain::instance.Get()) {
    if (!c->Tlist.empty()) c->Tlist.erase(c->Tlist.begin());
    c->Tlist.insert(c->Tlist.begin(), t);
  }
}

// --- the kit's switch hooks on the hero's object

inline void PlayFinisherBeforeSwitchOut(engine::GameObject* outgoing) {
  if (outgoing)
    if (HeroSwitchHooks* kit = outgoing->GetComponent<HeroSwitchHooks>()) kit->PlayMieBeforeSwitchOut();
}

// True when the incoming hero's own kit took the switch-parry.
inline bool StartKitSwitchParry(engine::GameObject* incoming) {
  HeroSwitchHooks* kit = incoming ? incoming->GetComponent<HeroSwitchHooks>() : nullptr;
  if (!kit || !kit->TakesSwitchParry()) return false;
  kit->StartSwitchParry();
  return true;
}

}  // namespace gm_services
