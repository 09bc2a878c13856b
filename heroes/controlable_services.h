// The hero body's calls into services that other modules own and that may not be part of the build
// yet: the hero-team frames and the drop-through platform. Each call is made only when its service
// is there, so a hero without them still plays; this file is the one place that knows how to reach
// them. Internal to the hero body's source files.
#pragma once

#include <string>

#include "combat/mainbehavier.h"
#include "engine/core/scene.h"

namespace engine {
class Image;
}

#if __has_include("heroes/playercontroller.h")
#include "heroes/playercontroller.h"
#define VEL_HERO_HAS_PLAYERCONTROLLER 1
#endif
#if __has_include("game/onewayplatform.h")
#include "game/onewayplatform.h"
#define VEL_HERO_HAS_ONEWAYPLATFORM 1
#endif

namespace controlable_services {

// --- the hero-team frames

// The object that carries the team frames; none without them.
inline engine::GameObject* TeamFramesObject() {
#ifdef VEL_HERO_HAS_PLAYERCONTROLLER
  if (PlayerController* pc = PlayerController::instance.Get()) return pc->gameObject();
#endif
  return nullptr;
}

// The energy fill of the active hero's frame; none without the frames.
inline engine::Image* CurrentEnergyBar() {
#ifdef VEL_HERO_HAS_PLAYERCONTROLLER
  if (PlayerController* pc = PlayerController::instance.Get()) return pc->GetCurrentEnergyBar();
#endif
  return nullptr;
}

inline void ReportCharacterEnergy(engine::GameObject* hero, float ratio) {
#ifdef VEL_HERO_HAS_PLAYERCONTROLLER
  if (PlayerController* pc = PlayerController::instance.Get()) pc->ReportCharacterEnergy(hero, ratio);
#endif
  (void)hero;
  (void)ratio;
}

// The frames show the incoming hero, through the frames component on the object handed to the hero.
inline void UpdatePlayer(engine::GameObject* framesObject, engine::GameObject* hero, Mainbehavier::Element element) {
#ifdef VEL_HERO_HAS_PLAYERCONTROLLER
  if (framesObject)
    if (auto* pc = framesObject->GetComponent<PlayerController>()) pc->UpdatePlayer(hero, element);
#endif
  (void)framesObject;
  (void)hero;
  (void)element;
}

// --- the drop-through platform on the object the hero knows
//
// Until the platform's class is part of the build, a platform is any component registered as
// "OneWayPlatform"; the request reaches it by name and its `player` is left to the platform.

inline engine::Component* PlatformOn(engine::GameObject* o) {
  if (!o) return nullptr;
#ifdef VEL_HERO_HAS_ONEWAYPLATFORM
  return o->GetComponent<::OneWayPlatform>();
#else
  const engine::TypeInfo* type = engine::TypeInfo::Find("OneWayPlatform");
  return type ? o->GetComponentByType(*type) : nullptr;
#endif
}

inline void DropThrough(engine::Component* platform) {
#ifdef VEL_HERO_HAS_ONEWAYPLATFORM
  static_cast<::OneWayPlatform*>(platform)->through();
#else
  platform->CallMethod("through");
#endif
}

// The platform's `player` becomes `hero` when it is someone else.
inline void StandOn(engine::Component* platform, engine::GameObject* hero) {
#ifdef VEL_HERO_HAS_ONEWAYPLATFORM
  auto* p = static_cast<::OneWayPlatform*>(platform);
  if (p->player.Get() != hero) p->player = hero;
#endif
  (void)platform;
  (void)hero;
}

}  // namespace controlable_services
