// The hero body's calls into the hero-team frames and the drop-through platform
// (heroes/services/platform.h). Each call is made only when its service is in the scene, so a hero
// without them still plays; this file is the one place that knows how to reach them. Internal to
// the hero body's source files.
#pragma once

#include <string>

#include "combat/body/mainbehavier.h"
#include "engine/core/scene.h"
#include "heroes/services/platform.h"
#include "heroes/team/playercontroller.h"

namespace engine {
class Image;
}

namespace controlable_services {

// --- the hero-team frames

// The object that carries the team frames; none without them.
inline engine::GameObject* TeamFramesObject() {
  if (PlayerController* pc = PlayerController::instance.Get()) return pc->gameObject();
  return nullptr;
}

// The energy fill of the active hero's frame; none without the frames.
inline engine::Image* CurrentEnergyBar() {
  if (PlayerController* pc = PlayerController::instance.Get()) return pc->GetCurrentEnergyBar();
  return nullptr;
}

inline void ReportCharacterEnergy(engine::GameObject* hero, float ratio) {
  if (PlayerController* pc = PlayerController::instance.Get()) pc->ReportCharacterEnergy(hero, ratio);
}

// The frames show the incoming hero, through the frames component on the object handed to the hero.
inline void UpdatePlayer(engine::GameObject* framesObject, engine::GameObject* hero, Mainbehavier::Element element) {
  if (framesObject)
    if (auto* pc = framesObject->GetComponent<PlayerController>()) pc->UpdatePlayer(hero, element);
}

// --- the drop-through platform on the object the hero knows

inline DropThroughPlatform* PlatformOn(engine::GameObject* o) { return o ? o->GetComponent<DropThroughPlatform>() : nullptr; }

inline void DropThrough(DropThroughPlatform* platform) { platform->through(); }

// The platform's `player` becomes `hero` when it is someone else.
inline void StandOn(DropThroughPlatform* platform, engine::GameObject* hero) {
  if (platform->Rider() != hero) platform->SetRider(hero);
}

}  // namespace controlable_services
