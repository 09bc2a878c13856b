// The per-scene game manager: the hero team of the running scene (the roster of hero templates, the
// live heroes by slot, the current hero, the dead slots), switching between heroes on the player's
// request or when the current hero falls, restarting a lost scene, passive energy for the whole
// team, the mouse's world point for aiming, the paused flag, the game mode that lets creatures act,
// the battle counters, and the shared combat assets that creature bodies, effects and bullets read.
// The folders above it (ui, roster, enemies) reach it through the static `instance`; combat and the
// heroes, below it, through GameState::Current() and TeamState::Current(), which are this manager.
//
// Lifecycle:
// - Start-up: a hook before the first scene load clears the once-per-run reload flag and the time
//   scale; a hook after that load (objects awake, nothing started) adopts a manager when none is
//   `instance`, unpauses it and resets the input lock and the pressed input.
// - Awake: the newest manager wins. It takes the hero team committed on the hero-select screen, or
//   else the older manager's roster when its own is empty, deactivates and destroys the older
//   manager's object (so that nothing set up before the end of the phase finds it by its tag),
//   detaches and survives scene loads, sets free play and a 60 fps target, makes the hidden battle
//   summary and the save-data copy, and allocates one slot per roster entry.
// - Start: builds the team (StartGame: a hero already in the scene, or every roster entry created
//   inactive); a scene flagged `ISTesting` starts play at once (NewScene); the first manager of a run
//   that starts in the training zone "实战模拟区" reloads it once.
// - Each frame (not while paused or while a panel holds the input lock): passive energy, the 0.5 s
//   switch cooldown, and the switch controls (number keys 1 to 7, the wheel, next / previous).
// - Each fixed step: the clear time, the mouse's world point while Attack is held, the shared
//   overload cooldown, the cached follow point. After all frame work (every late step and engine
//   system) a paused game is held at time scale 0.
// A fallen current hero calls `changecharacter` (by name, 1 s after its death): the next living
// slot comes in, or the scene restarts when no living hero is left. Heroes are scene objects and go
// with the scene; a reloaded scene brings a fresh manager that destroys this one. A restart asked
// for again while its reload is under way starts no second load, and a restart while the scene
// service loads another scene (a challenge just paid for) starts none: that load goes on.
//
// Pause holds one count of the input lock; SetGameplayTimeScale is the only way gameplay writes the
// time scale and keeps it at 0 while paused. A boss's death shows the battle summary: the boss
// reward is paid once per scene (NewScene clears the mark), the panel pauses the game and holds the
// input lock while it is up (its text animates on real time), and the scene result is saved.
//
// Every missing reference ends an operation quietly; the one logged error is NewScene's.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "combat/audio/audio.h"
#include "engine/core/scene.h"
#include "engine/render/material.h"
#include "game/world/vectervalue.h"
#include "heroes/services/team_state.h"

namespace engine {
class Camera;
class PlayableDirector;
class Sprite;
}  // namespace engine

class Cameramain;
class UImanage;
class PlayerScript;

// One record per hero slot: the slot's hero and the game time at which it last left the field.
struct characterdata {
  engine::Ref<engine::GameObject> characterx;
  float lastchangetime = 0;  // 0 until the hero first leaves the field

  [[nodiscard]] engine::GameObject* Characterx() const { return characterx.Get(); }
  [[nodiscard]] float Lastchangetime() const { return lastchangetime; }
  void setcharacter(engine::GameObject* a) { characterx = a; }
  void setlastchangetime(float a) { lastchangetime = a; }

  static void Reflect(engine::RecordBuilder<characterdata>& b) {
    b.Field("characterx", &characterdata::characterx).Field("lastchangetime", &characterdata::lastchangetime);
  }
};

// An inventory entry of the manager; it carries nothing yet.
struct item {
  static void Reflect(engine::RecordBuilder<item>&) {}
};

// The state the folders below read and write of it (the current hero, the switch gate, the paused
// flag, the cutscene mode, the battle counters, the shared combat assets, the team by slot) is
// declared in combat/services/game_state.h and heroes/services/team_state.h; this class derives it
// and is installed as GameState::Current(). Those fields keep their place in Reflect below.
class gamemanager : public TeamState {
  VEL_COMPONENT(gamemanager, TeamState)

 public:
  static constexpr float ForegroundEnergyRecoveryMultiplier = 2;  // the current hero
  static constexpr float BackgroundEnergyRecoveryMultiplier = 1;  // every benched hero
  static constexpr float SwitchCooldown = 0.5f;
  static constexpr int MaxSwitchKeys = 7;  // number keys 1 to 7
  static constexpr const char* NoTeamMemberError = "NewScene failed: the current scene has no playable team member.";
  static constexpr const char* TrainingZoneScene = "实战模拟区";

  static inline engine::Ref<gamemanager> instance;
  static inline bool startupReloadHandled = false;  // the training zone's once-per-run check has run

  gamemanager();

  // ---------------------------------------------------------------- fields, in declaration order
  engine::Ref<engine::GameObject> HeroSelectUI;  // scene data only
  engine::Ref<engine::Component> passstory;      // the StoryData record of played cutscenes
  std::vector<item> Inventory;
  float Money = 0;
  std::vector<characterdata> characterdatas;
  engine::Ref<engine::GameObject> EP;
  // The roster: one hero template per slot (3 empty slots from construction). Its length is the
  // number of slots.
  std::vector<engine::AssetRef<engine::Template>> character;
  // Team: the live heroes by slot (TeamState).
  // 2 the camera controller's object, 4 the HUD, 8 the cutscene dialogue box, 10 the team list.
  std::vector<engine::Ref<engine::GameObject>> UI;
  // ElementReaction, Particle, sounds: shared scene assets (GameState).
  std::vector<int> Deadcharacter;  // 1-based slots of fallen heroes
  engine::Ref<engine::Transform> cameraposition;
  // player: the current hero (GameState).
  engine::Ref<engine::GameObject> Camera2;  // the object tagged "MainCamera" once play starts
  engine::Ref<engine::Camera> _camera;      // turns the mouse into a world point (tag "Camera")
  // gamestart: play has started in this scene (TeamState).
  bool hascamerapoint = false;
  int characterindex = 1;  // the current hero's 1-based slot
  float cd = 0;            // switch cooldown in seconds
  // changecharacterable, ice (GameState).
  engine::Ref<engine::GameObject> camerapoint;
  float px = 0, py = 0;  // the follow point cached each fixed step
  // colliders: 0 water, 1 a second mask, 2 ground (GameState).
  // The spawn point a scene-change door stored for this scene: taken (and used up) when play starts.
  engine::AssetRef<VecterValue> startposition;
  // elementsprite (GameState).
  engine::Vec3 MousePosition;
  // gethitcount, damagedeal, timecost, avoidhitcount: the battle counters; gameStatus: paused (GameState).
  bool ISTesting = false;  // start play as soon as the manager starts
  // gameMode (GameState).
  engine::Ref<engine::PlayableDirector> currentPlayable;  // the cutscene held on a line or skipped
  // The battle summary: the template named in scene data, and the hidden panel made from it.
  engine::AssetRef<engine::Template> BattleSummaryTemplate;
  engine::Ref<engine::GameObject> BattleSummary;
  float ClipDuration = 0;
  bool refreshscene = false;
  bool bossRewardGranted = false;
  bool useHeroSelectionTeam = false;  // the roster is the team committed on the hero-select screen
  // The save-data owner: the template named in scene data, and the copy made from it.
  engine::AssetRef<engine::Template> PlayerDataTemplate;
  engine::Ref<engine::GameObject> PlayerData;

  // ---------------------------------------------------------------- start-up hooks
  static void ResetPlayModeState();
  static void RestorePlayModeStateAfterSceneLoad();

  // ---------------------------------------------------------------- pause and time scale
  // IsGameplayPaused and SetGameplayTimeScale, the time-scale gate, are GameState's.
  // Paused once: the input lock taken, pressed input dropped, bullet time cancelled (hit-stops and a
  // dash's slow motion run on in real time), time stopped. Nothing when already paused.
  void PauseGame();
  // Unpaused, the lock given back if the pause held it, pressed input cleared, and the time scale
  // what the still-running slow-downs ask (1 when none runs).
  void ResumeGame();
  // After all frame work (every late step and engine system): a paused game goes back to time scale
  // 0, whatever wrote the scale meanwhile.
  static void HoldPausedTimeScale();

  // ---------------------------------------------------------------- cutscene mode
  // The cutscene trigger set GamePlay and started the timeline: slot 1 comes in, time runs at 1.
  void EnterCG();
  // Free play again (on the current manager), with slot 1 on the field.
  void FinishCG();
  void StartCutScene();
  void StopCutScene();
  // A completed load ends the cutscene when scene data set `refreshscene`.
  void OnSceneLoaded(const engine::AsyncOperation& operation);
  // A dialogue clip of `director` starts: its line ends `duration` timeline seconds from now.
  void findTimePoint(engine::PlayableDirector* director, float duration);
  // A dialogue clip that holds the timeline ended: the cutscene waits on its line (DialogueMoment)
  // with the space-bar hint up.
  void PauseTimeLine(engine::PlayableDirector* director);
  // The held cutscene plays on (GamePlay); the hint and the dialogue box go.
  void ResumeTimeLine();
  // Jumps to the end of the current dialogue line when the timeline is still short of it.
  void SkipTimeLine();

  // ---------------------------------------------------------------- team and play
  void StartGame();
  void NewScene();
  void NewGame();
  bool TryGetCurrentTeamMember(engine::GameObject*& member);
  void setPlayerPosition(engine::Vec3 p);
  void respawnPlayer();
  void Restart();
  engine::Routine ReloadInitialSimulationScene();

  // ---------------------------------------------------------------- switching and death
  void adjustplayer(int index2);
  [[nodiscard]] int FindNextAliveCharacterIndex(int fromIndex, int direction) const;
  // The current hero has fallen (a delayed call by name from its body).
  void changecharacter() override;
  void UpdateTeamPassiveEnergyRecovery();

  // ---------------------------------------------------------------- accessors and small services
  [[nodiscard]] engine::GameObject* GetUI(int index) const;
  [[nodiscard]] Cameramain* GetCameraController() const;
  void UpdateCharacterUI(engine::GameObject* member);
  void RefreshCharacterUI();
  void OpenTeamList();
  void CloseTeamList();
  void SetCharacterIndex(int n);
  // ---------------------------------------------------------------- battle summary
  // A boss's delayed death event: the reward (once per scene, when a save-data owner exists), the
  // summary panel with its animated text (the game paused until the panel is hidden), and the scene
  // result saved.
  void ShowBattleSummary() override;
  engine::Routine SummaryAnimation(std::string text);
  // The summary's text for the counters as they stand and `reward`.
  [[nodiscard]] std::string BattleSummaryText(int reward) const;
  [[nodiscard]] static std::string CounterText(float value);
  [[nodiscard]] static std::string ClearTimeText(float seconds);

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnApplicationFocus(bool focused) override;

  static void Reflect(engine::TypeBuilder<gamemanager>& t);

 private:
  // --- creation
  void AdoptTeamFrom(const gamemanager* older);
  bool AdoptCommittedTeam();
  void CreateSceneCopies();
  // --- team building
  void TakeSceneHeroOrRoster(std::vector<engine::GameObject*> tagged);
  void FillTeamFromRoster();
  void RebuildCharacterData();
  // --- switching steps
  void BringIn(engine::GameObject* hero);
  void FollowWithCamera(engine::GameObject* hero);
  void TrySwitchParry(engine::GameObject* outgoing, engine::GameObject* incoming);
  void AdoptCameraPoint(engine::GameObject* hero);
  void ReadSwitchControls();
  // --- helpers
  [[nodiscard]] int RosterSize() const { return static_cast<int>(character.size()); }
  [[nodiscard]] engine::GameObject* Slot(int index1) const;
  [[nodiscard]] bool IsDead(int index1) const;
  [[nodiscard]] bool HasLivingMember() const;
  void ActivateUI(int index) const;
  void FindMouseCamera();
  static void EnsurePausedTimeScaleGuard();
  [[nodiscard]] UImanage* DialogueBox() const;
  void ShowDialogueBox(bool dialogue, bool spaceHint) const;

  engine::RoutineHandle summaryRoutine_;
  // The reload Restart asked for, and the scene it reloads: a second Restart while it is under way
  // starts no second load.
  std::shared_ptr<engine::AsyncOperation> pendingReload_;
  uint64_t reloadFromScene_ = 0;
};

