// The per-scene game manager: the scene's shared combat assets, the game mode that lets creatures
// act, the paused flag, the battle counters and the one gate through which gameplay writes the
// time scale. Reached through the static `instance`; the newest manager wins and destroys the older
// one's object, and it survives scene loads.
//
// Lifecycle: Awake makes it the instance (detached, kept across loads, game mode Normal, 60 fps
// target); each fixed step adds to the clear time.
//
// This is the part of the manager the creature bodies and the combat services read today. The hero
// team, switching, restart, cutscene mode and the battle summary join it with the game-flow work;
// until then `changecharacter` and `ShowBattleSummary` have nothing to drive and do nothing.
#pragma once

#include <vector>

#include "combat/audio.h"
#include "engine/core/scene.h"
#include "engine/render/material.h"

class gamemanager : public engine::Component {
  VEL_COMPONENT(gamemanager, engine::Component)

 public:
  // GamePlay while a cutscene plays, DialogueMoment while a cutscene waits on a line, Normal for
  // free play; creatures act only in Normal.
  enum class GameMode { GamePlay = 0, DialogueMoment = 1, Normal = 2 };

  static inline engine::Ref<gamemanager> instance;

  // --- shared scene assets, read by creature bodies, effects and bullets
  std::vector<engine::AssetRef<engine::Template>> ElementReaction;
  std::vector<engine::AssetRef<engine::Template>> Particle;
  std::vector<Audio> sounds;
  engine::AssetRef<engine::Material> ice;
  std::vector<engine::LayerMask> colliders;  // 0 water, 1 a second mask, 2 ground

  // --- the current hero and switching
  engine::Ref<engine::GameObject> player;
  bool changecharacterable = false;

  // --- battle counters
  float gethitcount = 0;
  float damagedeal = 0;
  float timecost = 0;
  float avoidhitcount = 0;

  bool gameStatus = false;  // paused
  GameMode gameMode = GameMode::Normal;

  // A game manager exists and its paused flag is set.
  [[nodiscard]] static bool IsGameplayPaused();
  // The only way gameplay writes the time scale: 0 while paused or for a negative value.
  static void SetGameplayTimeScale(float value);

  // The current hero has died (a delayed call by name from the creature body).
  void changecharacter();
  // A boss's delayed death event asks for the battle summary.
  void ShowBattleSummary();

  void Awake() override;
  void FixedUpdate() override;

  static void Reflect(engine::TypeBuilder<gamemanager>& t);
};

VEL_ENUM(gamemanager::GameMode, {"GamePlay", 0}, {"DialogueMoment", 1}, {"Normal", 2});
