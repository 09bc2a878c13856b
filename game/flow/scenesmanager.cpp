/*
 * Moves the game between scenes and scales bosses by the selected difficulty. A challenge checks
 * the stage and the running load, pays, stores the boss name and enters the by-name load, whose
 * routine waits for the scene and then activates that boss. The load callback raises loadsSeen_,
 * through which the waiting routine learns that another load took its place. The positioned load
 * and the return to the title bypass the routine and go straight to the engine.
 */
#include "game/flow/scenesmanager.h"

#include <algorithm>

#include "combat/body/enemy.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/flow/gamemanager.h"
#include "game/save/playerdatamanager.h"
#include "heroes/input/gameplaypanelinputlock.h"
#include "heroes/input/playerinput.h"

VEL_REGISTER_COMPONENT(ScenesManager);
// Both lambdas read Instance when they are called, so no instance has to exist at registration.
VEL_INSTALL_SERVICE(SceneService, []() -> SceneService* { return ScenesManager::Instance.Get(); });
VEL_INSTALL_SERVICE(ChallengeStart, []() -> ChallengeStart* { return ScenesManager::Instance.Get(); });

namespace {

constexpr const char* kTrainingZones[] = {"实战模拟区", "实战演练"};

bool IsTrainingZone(const std::string& scene) {
  return std::find(std::begin(kTrainingZones), std::end(kTrainingZones), scene) != std::end(kTrainingZones);
}

// Depth-first search that returns the first match, the object itself included; a destroyed object
// is skipped with its whole subtree.
engine::GameObject* FindInTree(engine::GameObject* o, const std::string& name) {
  if (!o || o->destroyed()) return nullptr;
  if (o->name() == name) return o;
  for (const auto& child : o->children())
    if (engine::GameObject* found = FindInTree(child.get(), name)) return found;
  return nullptr;
}

}  // namespace

void ScenesManager::Reflect(engine::TypeBuilder<ScenesManager>& t) {
  t.Field("Shadow", &ScenesManager::Shadow)
      .Field("BossName", &ScenesManager::BossName)
      .Field("selectedDifficulty", &ScenesManager::selectedDifficulty)
      .Field("bossHealthMultipliers", &ScenesManager::bossHealthMultipliers)
      .Field("bossAttackMultipliers", &ScenesManager::bossAttackMultipliers)
      .Field("bossRestrictionMultipliers", &ScenesManager::bossRestrictionMultipliers)
      .Field("bossRewards", &ScenesManager::bossRewards);
  // LoadScene is overloaded, so the cast selects the by-name version.
  t.Method("SetDifficulty", &ScenesManager::SetDifficulty)
      .Method("SetBoss", &ScenesManager::SetBoss)
      .Method("LoadNewGame", &ScenesManager::LoadNewGame)
      .Method("LoadScene", static_cast<bool (ScenesManager::*)(const std::string&)>(&ScenesManager::LoadScene));
}

std::string ScenesManager::SceneName(Scene scene) {
  const std::string* name = engine::EnumNames<Scene>::Table().NameOf(static_cast<int>(scene));
  return name ? *name : std::string();
}

// ------------------------------------------------------------------ lifecycle

void ScenesManager::Awake() {
  if (gameObject()->parent()) gameObject()->SetParent(nullptr, true);
  ScenesManager* first = Instance.Get();
  if (first && first != this) {
    // A second component on the first instance's own object must not destroy that object, or the
    // first instance would go with it.
    if (first->gameObject() != gameObject()) engine::Destroy(gameObject());
    return;
  }
  Instance = this;
  engine::DontDestroyOnLoad(gameObject());
  sceneLoadedToken_ = engine::SceneManager::sceneLoaded.Subscribe([this](engine::Scene* s) { HandleSceneLoaded(s); });
}

// A later copy returned from Awake before subscribing, so its token is still 0 and it removes
// nothing.
void ScenesManager::OnDestroy() {
  if (sceneLoadedToken_) engine::SceneManager::sceneLoaded.Unsubscribe(sceneLoadedToken_);
  sceneLoadedToken_ = 0;
}

void ScenesManager::PrepareForSceneChange() {
  if (gamemanager* gm = gamemanager::instance.Get()) gm->ResumeGame();
  GameplayPanelInputLock::ForceResetForPlayMode();
  PlayerInput::ClearPressedInput();
  // Also covers the case without a game manager, where no ResumeGame call was made.
  engine::Time::SetTimeScale(1);
}

// Whatever started the load, the new scene begins unpaused, unlocked, with nothing pressed.
void ScenesManager::HandleSceneLoaded(engine::Scene*) {
  ++loadsSeen_;
  GameplayPanelInputLock::ForceResetForPlayMode();
  PlayerInput::ClearPressedInput();
  if (gamemanager* gm = gamemanager::instance.Get()) gm->ResumeGame();
  engine::Time::SetTimeScale(1);
}

// ------------------------------------------------------------------ difficulty

int ScenesManager::SelectedDifficulty() const { return std::clamp(selectedDifficulty, 0, kMaxDifficulty); }

void ScenesManager::SetDifficulty(int difficulty) {
  selectedDifficulty = std::clamp(difficulty, 0, kMaxDifficulty);
  lastChallengeError_ = std::string();
  DifficultyChanged.Raise(selectedDifficulty);
}

int ScenesManager::GetChallengeCost(int difficulty) { return std::clamp(difficulty, 0, kMaxDifficulty) * kCostPerLevel; }

int ScenesManager::GetBossReward(int difficulty) const {
  const int d = std::clamp(difficulty, 0, kMaxDifficulty);
  // A table shorter than the difficulty range falls back to the formula: with two entries,
  // difficulty 2 gives 200 + 400 = 600.
  if (d >= static_cast<int>(bossRewards.size())) return 200 + 200 * d;
  return std::max(0, bossRewards[d]);
}

float ScenesManager::GetMultiplier(const std::vector<float>& values, int index) {
  if (values.empty()) return 1;
  // An index past the end takes the last entry: {1, 1.5} at index 3 gives 1.5.
  const float v = values[std::clamp(index, 0, static_cast<int>(values.size()) - 1)];
  return v < 0 ? 0 : v;
}

// Multiplies the boss's own fields in place, so it must run once per boss. With the default tables
// at difficulty 2, a maximum health of 1000 becomes 2000, and a second call would make it 4000.
void ScenesManager::ApplyDifficultyToBoss(Enemy* boss) {
  if (!boss || boss->enemyType != Enemy::EnemyType::Boss) return;
  const int d = SelectedDifficulty();
  boss->MaxHealth *= GetMultiplier(bossHealthMultipliers, d);
  boss->health = boss->MaxHealth;
  boss->ATK *= GetMultiplier(bossAttackMultipliers, d);
  boss->restriction *= GetMultiplier(bossRestrictionMultipliers, d);
}

// ------------------------------------------------------------------ challenges

bool ScenesManager::TryBeginChallenge(const std::string& sceneName, const std::string& bossName) {
  if (!engine::SceneManager::SceneExists(sceneName)) {
    engine::Log::Warning("TryBeginChallenge: there is no stage named \"" + sceneName + "\"; nothing was spent");
    return false;
  }
  if (loading()) {
    engine::Log::Warning("TryBeginChallenge: a scene load is already under way; nothing was spent");
    return false;
  }
  const int d = SelectedDifficulty();
  if (!IsTrainingZone(sceneName) && d > 0) {
    // Difficulty 2 costs 2 × 50 = 100.
    const int cost = GetChallengeCost(d);
    PlayerDataManager* owner = PlayerDataManager::instance.Get();
    if (!owner || !owner->TrySpendGameCurrency(cost)) {
      lastChallengeError_ = "Quillet不足，需要 " + std::to_string(cost);
      engine::Log::Warning(*lastChallengeError_);
      return false;
    }
  }
  // Stored before the load starts, because the routine reads it once the scene is there.
  BossName = bossName;
  lastChallengeError_ = std::string();
  // LoadScene refuses on the same two conditions that were checked before the payment, so its
  // result is not read here.
  LoadScene(sceneName);
  return true;
}

// ------------------------------------------------------------------ loading

bool ScenesManager::LoadScene(Scene scene) { return LoadScene(SceneName(scene)); }

bool ScenesManager::LoadScene(const std::string& scene) {
  if (!engine::SceneManager::SceneExists(scene)) {
    engine::Log::Error("ScenesManager: there is no scene named \"" + scene + "\"");
    return false;
  }
  if (loading()) return false;
  // Runs after both refusals, so a rejected request leaves the pause, the input lock and the time
  // scale as they were.
  PrepareForSceneChange();
  loadRoutine_ = StartRoutine(LoadSceneAsync(scene));
  return true;
}

// Does not ask loading(), so it can replace an asynchronous load in progress; that load's routine
// then ends through loadsSeen_.
void ScenesManager::LoadScene(Scene scene, engine::Vec2 position) {
  PrepareForSceneChange();
  engine::SceneManager::LoadScene(SceneName(scene));
  if (gamemanager* gm = gamemanager::instance.Get()) gm->transform()->SetPosition({position.x, position.y, 0});
}

void ScenesManager::LoadNewGame() {
  PrepareForSceneChange();
  engine::SceneManager::LoadScene(SceneName(Scene::登录界面));
}

// The name is taken by value because the coroutine outlives the call that started it, and a
// reference could dangle after the first wait.
engine::Routine ScenesManager::LoadSceneAsync(std::string scene) {
  // If this is 4 and another load completes first, the counter reads 5 while this operation is
  // still not done, and the routine ends without touching a boss.
  const uint64_t loadsBefore = loadsSeen_;
  std::shared_ptr<engine::AsyncOperation> op = engine::SceneManager::LoadSceneAsync(scene);
  while (op && !op->isDone()) {
    // Another load that replaced this one has finished: this one will never complete.
    if (loadsSeen_ != loadsBefore) co_return;
    co_await engine::NextFrame();
  }
  if (BossName.empty()) co_return;
  if (engine::GameObject* boss = FindInActiveScene(BossName)) boss->SetActive(true);
}

engine::GameObject* ScenesManager::FindInActiveScene(const std::string& name) {
  engine::Scene* scene = engine::SceneManager::GetActiveScene();
  if (!scene) return nullptr;
  for (const auto& root : scene->roots())
    if (engine::GameObject* found = FindInTree(root.get(), name)) return found;
  return nullptr;
}

// ------------------------------------------------------------------ shadows

void ScenesManager::SetShadow(engine::Transform* t) {
  engine::Scene* scene = engine::SceneManager::GetActiveScene();
  if (!t || !scene || scene->name() != kShadowScene || Shadow.Empty()) return;
  engine::InstantiateParams p;
  p.parent = t->gameObject();
  p.worldPositionStays = true;
  engine::Instantiate(Shadow, p);
}
