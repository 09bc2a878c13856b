// The single scene-loading service, and the challenge difficulty that goes with it.
//
// Every scene change made through it first brings the game back to an unpaused, unlocked state at
// time scale 1 with nothing pressed (PrepareForSceneChange), and every completed load does the same
// again. It holds the selected difficulty 0 to 3 for the whole run (it is not saved and scene loads
// do not reset it, so it applies to bosses of the free training stages too) with the tables that
// follow from it: the cost of starting a challenge (50 per level), the boss reward and the factors on
// a boss's health, attack and knockback resistance. TryBeginChallenge is the entry of a stage or
// boss challenge: it charges the cost through the save-data owner, then loads the stage and, once it
// is loaded, activates the stage's boss object.
//
// Lifecycle: the first instance wins; it detaches, survives scene loads and listens to every
// completed load until it is destroyed. Later copies destroy their own object.
//
// Loads run as a routine on this persistent service, not on the game manager of the scene being
// left: that manager is destroyed by the next scene's own, and with it any routine it hosts, so the
// boss could never be activated after the load. The boss is looked up in the loaded scene among
// inactive objects too, since a stage's boss waits inactive until its challenge wakes it. A challenge
// is paid for only once its load is sure to start, and never twice for one load.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "combat/services/scene_service.h"
#include "engine/core/event.h"
#include "engine/core/scene.h"
#include "heroes/services/challenge.h"

class Enemy;

// The fighting bodies reach SetShadow and ApplyDifficultyToBoss through SceneService, the team picker
// TryBeginChallenge and LastChallengeError through ChallengeStart.
class ScenesManager : public engine::Component, public SceneService, public ChallengeStart {
  VEL_COMPONENT(ScenesManager, engine::Component)

 public:
  // The scenes loaded by this enumeration; a value's name is the name of the scene it loads. Other
  // scenes ("实战模拟区", "实战演练", "爬塔" and the challenge stages) are loaded by name.
  enum class Scene { 登录界面 = 0, SampleScene = 1, Brevholm = 2, MainManu = 3, 酒庄 = 4, RougelikeRoom = 5, Vyrmoth = 6 };

  static constexpr int kMaxDifficulty = 3;
  static constexpr int kCostPerLevel = 50;
  static constexpr const char* kShadowScene = "爬塔";

  static inline engine::Ref<ScenesManager> Instance;

  // --------------------------------------------------------------- fields, in declaration order
  engine::AssetRef<engine::Template> Shadow;  // put under every creature in the tower-climb scene
  std::string BossName;  // the boss object of the challenge being loaded
  int selectedDifficulty = 0;
  std::vector<float> bossHealthMultipliers{1, 1.5f, 2, 3};
  std::vector<float> bossAttackMultipliers{1, 1.25f, 1.5f, 2};
  std::vector<float> bossRestrictionMultipliers{1, 1.25f, 1.5f, 2};  // factors of `restriction`
  std::vector<int> bossRewards{300, 700, 1100, 1600};
  engine::Event<int> DifficultyChanged;  // raised with the stored difficulty

  // The text of the last failed challenge start: empty after a successful start or a difficulty
  // change, none before the first of those.
  [[nodiscard]] const std::optional<std::string>& LastChallengeError() const override { return lastChallengeError_; }

  // --------------------------------------------------------------- difficulty
  [[nodiscard]] int SelectedDifficulty() const;
  // Clamps to 0..3, stores, clears the last challenge error and raises DifficultyChanged.
  void SetDifficulty(int difficulty);
  [[nodiscard]] static int GetChallengeCost(int difficulty);
  [[nodiscard]] int GetCurrentChallengeCost() const { return GetChallengeCost(SelectedDifficulty()); }
  // The table's entry (0 for a negative one), or 200 + 200 × d when the table has none for d.
  [[nodiscard]] int GetBossReward(int difficulty) const;
  [[nodiscard]] int GetBossReward() const { return GetBossReward(SelectedDifficulty()); }
  // 1 for a missing or empty table; otherwise the entry at `index` clamped into the table, 0 when
  // that entry is negative.
  [[nodiscard]] static float GetMultiplier(const std::vector<float>& values, int index);
  // Scales a boss (only a boss) by the selected difficulty; its health is refilled to the new maximum.
  void ApplyDifficultyToBoss(Enemy* boss) override;

  // --------------------------------------------------------------- challenges and loading
  // Starts a stage or boss challenge: the two training zones and difficulty 0 are free; otherwise the
  // cost is spent first, and a shortage (or no save-data owner) starts nothing, keeps the currency,
  // stores and logs "Quillet不足，需要 {cost}" and returns false. False too, with nothing spent, when
  // the stage does not exist or another load is still under way.
  bool TryBeginChallenge(const std::string& sceneName, const std::string& bossName) override;
  // Asynchronous loads; true when the load started (the scene exists and no other load of this
  // service is under way).
  bool LoadScene(Scene scene);
  bool LoadScene(const std::string& scene);
  // A load that replaces the scene at the end of this frame, after which the current game manager's
  // object stands at `position` as its fallback spawn point.
  void LoadScene(Scene scene, engine::Vec2 position);
  // Back to the title scene.
  void LoadNewGame();
  static void PrepareForSceneChange();
  void SetBoss(const std::string& name) { BossName = name; }
  // In the tower-climb scene every creature gets a shadow under `t`.
  void SetShadow(engine::Transform* t) override;
  [[nodiscard]] bool loading() const { return IsRoutineRunning(loadRoutine_); }

  [[nodiscard]] static std::string SceneName(Scene scene);

  void Awake() override;
  void OnDestroy() override;

  static void Reflect(engine::TypeBuilder<ScenesManager>& t);

 private:
  engine::Routine LoadSceneAsync(std::string scene);
  void HandleSceneLoaded(engine::Scene* scene);
  static engine::GameObject* FindInActiveScene(const std::string& name);

  std::optional<std::string> lastChallengeError_;
  engine::RoutineHandle loadRoutine_;
  engine::Event<engine::Scene*>::Token sceneLoadedToken_ = 0;
  uint64_t loadsSeen_ = 0;  // completed scene loads, to tell a load of ours from one that replaced it
};

VEL_ENUM(ScenesManager::Scene, {"登录界面", 0}, {"SampleScene", 1}, {"Brevholm", 2}, {"MainManu", 3}, {"酒庄", 4},
         {"RougelikeRoom", 5}, {"Vyrmoth", 6});
