// Components of the engine's own demo scene "EngineDemo": they turn what the engine does into game
// events, so a headless run shows clip events and trigger contacts in its --log.
#pragma once

#include <string>

#include "engine/core/scene.h"

namespace vellorin::demo {

// Logs a "clip_event" for every animation event its object's clips raise.
class DemoClipLogger : public engine::Component {
  VEL_COMPONENT(DemoClipLogger, engine::Component)
 public:
  void OnClipEvent(std::string what);
  static void Reflect(engine::TypeBuilder<DemoClipLogger>& t);
};

// Logs "trigger_enter" / "trigger_exit" for every collider that crosses its trigger.
class DemoTriggerLogger : public engine::Component {
  VEL_COMPONENT(DemoTriggerLogger, engine::Component)
 public:
  int inside = 0;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
  void OnTriggerExit2D(engine::Collider2D* other) override;
  static void Reflect(engine::TypeBuilder<DemoTriggerLogger>& t);
};

// Drops a copy of a template every `interval` seconds, `count` times, from random x positions.
class DemoSpawner : public engine::Component {
  VEL_COMPONENT(DemoSpawner, engine::Component)
 public:
  engine::AssetRef<engine::Template> prefab;
  float interval = 1.0f;
  int count = 3;
  float spread = 4.0f;
  int spawned = 0;
  void Start() override;
  static void Reflect(engine::TypeBuilder<DemoSpawner>& t);

 private:
  engine::Routine SpawnLoop();
};

}  // namespace vellorin::demo
