// What the fighting bodies, their projectiles and combat feel share with the game that runs around
// the fight: the current hero, whether switching heroes is allowed, the cutscene mode, the paused
// flag, the battle counters, the scene's shared combat assets, the two calls a falling body makes
// (the current hero's replacement, the battle summary after a boss), and the one gate through
// which gameplay writes the time scale.
//
// The game manager (game/flow/gamemanager.h) is the implementation: it derives from this class (by
// way of heroes/services/team_state.h) and installs itself as `Current()`, so these fields are its
// own, under the names scene data and state dumps use. The class is abstract and content never names
// it; it is registered only so that GetComponent<GameState>() finds the manager by type.
//
// Lifecycle: the state lives and goes with the game manager's object. Without a manager (a scene
// built for a test, a menu) Current() is nullptr and every caller returns early.
#pragma once

#include <vector>

#include "combat/audio/audio.h"
#include "engine/core/scene.h"
#include "engine/core/service.h"
#include "engine/render/material.h"

namespace engine {
class Sprite;
}

class GameState : public engine::Component, public engine::Service<GameState> {
  VEL_COMPONENT(GameState, engine::Component)

 public:
  // GamePlay while a cutscene plays, DialogueMoment while a cutscene waits on a line, Normal for
  // free play; creatures act only in Normal.
  enum class GameMode { GamePlay = 0, DialogueMoment = 1, Normal = 2 };

  // --- the hero on the field and the switch gate
  engine::Ref<engine::GameObject> player;  // the current hero
  // Hero switching allowed: closed while a hero's move must not be cut short, and by a hero's fall.
  bool changecharacterable = false;

  // --- play
  GameMode gameMode = GameMode::Normal;
  bool gameStatus = false;  // paused

  // --- battle counters, shown by the battle summary
  float gethitcount = 0;    // hits the heroes took
  float damagedeal = 0;     // damage the heroes' opponents took
  float timecost = 0;       // seconds of the fight
  float avoidhitcount = 0;  // hits the heroes dodged or parried

  // --- shared scene assets, read by creature bodies, effects and bullets
  std::vector<engine::AssetRef<engine::Template>> ElementReaction;  // overload blast, swirl, electro arc
  std::vector<engine::AssetRef<engine::Template>> Particle;          // entry 0: every body's particle system
  std::vector<Audio> sounds;                                         // every body's general sounds
  engine::AssetRef<engine::Material> ice;                            // the creature material
  std::vector<engine::LayerMask> colliders;                          // 0 water, 1 a second mask, 2 ground
  std::vector<engine::AssetRef<engine::Sprite>> elementsprite;       // a bullet's look per element

  // The current hero has fallen (a delayed call by name from its body): the next living hero comes
  // in, or the scene restarts when none is left.
  virtual void changecharacter() = 0;
  // A boss's delayed death event: the reward, the summary panel, the scene result saved.
  virtual void ShowBattleSummary() = 0;

  // --- the time-scale gate
  // A game manager exists and its paused flag is set.
  [[nodiscard]] static bool IsGameplayPaused();
  // The only way gameplay writes the time scale: 0 while paused or for a negative value. Effects
  // that slow the game hold a GameplayTimeScaleRequest (combat/feel/gameplaytimescale.h), which
  // writes the slowest running request through here, so that one effect's end does not cut
  // another's short.
  static void SetGameplayTimeScale(float value);
};

VEL_ENUM(GameState::GameMode, {"GamePlay", 0}, {"DialogueMoment", 1}, {"Normal", 2});
