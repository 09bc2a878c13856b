// A small game world for the game-manager tests: a content folder of its own (written by the test)
// with hero templates and scenes, a fresh run with the input system and stored settings, and a test
// hero that records what the manager asks of it through the hero switch interface and the passive
// energy interface.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "combat/body/mainbehavier.h"
#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/store/data_folder.h"
#include "engine/store/settings.h"
#include "game/flow/gamemanager.h"
#include "heroes/body/ipassiveenergyrecovery.h"
#include "heroes/body/playerscript.h"
#include "heroes/input/gameplaypanelinputlock.h"
#include "heroes/input/playerinput.h"
#include "heroes/input/playerkeybindings.h"

// A hero body that keeps a record of the switch protocol and of passive energy.
class GmTestHero : public Mainbehavier, public PlayerScript, public IPassiveEnergyRecovery {
  VEL_COMPONENT(GmTestHero, Mainbehavier)

 public:
  int initializeCalls = 0;
  int resetCalls = 0;
  int returnCalls = 0;
  std::vector<float> cdadjustTimes;
  float energy = 0;
  std::vector<float> multipliers;  // of every recovery call, in order
  bool awoken = false;

  void Initialize() override {
    ++initializeCalls;
    Mainbehavier::Initialize();
  }
  void reset() override { ++resetCalls; }
  void returntoIdle() override { ++returnCalls; }
  void cdadjust(float time) override { cdadjustTimes.push_back(time); }
  void RecoverPassiveEnergy(float deltaTime, float recoveryMultiplier) override {
    energy += deltaTime * recoveryMultiplier;
    multipliers.push_back(recoveryMultiplier);
  }
  void Awake() override {
    Mainbehavier::Awake();
    awoken = true;
  }
  void Start() override {
    Mainbehavier::Start();
    if (engine::Transform* cmp = transform()->Find("CMP")) CameraPoint = cmp->gameObject();
  }

  static void Reflect(engine::TypeBuilder<GmTestHero>&) {}
};

// Records, as it wakes and as it starts, what the start-up hooks have done by then.
class GmStartupProbe : public engine::Component {
  VEL_COMPONENT(GmStartupProbe, engine::Component)

 public:
  struct Seen {
    bool reloadHandled;
    float timeScale;
    bool managerAdopted;
    bool managerPaused;
  };
  static inline Seen atAwake{true, -1, false, true};
  static inline Seen atStart{true, -1, false, true};

  void Awake() override { atAwake = Look(); }
  void Start() override { atStart = Look(); }
  static Seen Look() {
    gamemanager* gm = gamemanager::instance.Get();
    return {gamemanager::startupReloadHandled, engine::Time::timeScale(), gm != nullptr, gm && gm->gameStatus};
  }
  static void Reflect(engine::TypeBuilder<GmStartupProbe>&) {}
};

namespace game_test {

using engine::GameObject;
using nlohmann::json;

inline constexpr float kFrame = 1.0f / 60.0f;

class GameWorld : public ::testing::Test {
 public:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "vellorin-game-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    root = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "content" / "scenes");
    std::filesystem::create_directories(root / "content" / "templates");
    engine::World::Get().Reset();
    engine::EnsureInputSystem();
    engine::Time::SetFixedDeltaTime(0.02f);
    ASSERT_EQ(engine::Settings::ResetForTests((root / "data").string()), "");
    PlayerKeyBindings::Load();
    engine::Input::SetPlatform(engine::PlatformKind::Desktop);
    engine::Content::SetRoot((root / "content").string());
    engine::GameEvents::ClearRecent();
    for (const char* hero : {"GmHeroA", "GmHeroB", "GmHeroC"}) WriteHeroTemplate(hero);
  }
  void TearDown() override {
    engine::World::Get().Reset();
    GameplayPanelInputLock::ResetPlayModeState();
    engine::Time::SetTimeScale(1);
    engine::Content::SetRoot(VELLORIN_SOURCE_DIR "/content");
    engine::DataFolder::ClearPath();
    std::filesystem::remove_all(root);
  }

  void WriteFile(const std::string& relative, const json& j) const {
    std::ofstream(root / "content" / relative) << j.dump(2);
  }
  // A hero of team Player with a camera point "CMP", and no rigid body so it stays where it is put.
  void WriteHeroTemplate(const std::string& name) const {
    WriteFile("templates/" + name + ".json",
              {{"name", name},
               {"tag", "Player"},
               {"components", json::array({{{"type", "GmTestHero"}, {"team", "Player"}, {"health", 50}}})},
               {"children", json::array({{{"name", "CMP"}, {"position", {0, 1.5}}}})}});
  }
  // The manager's object, tagged "GameController", at `position`, with scene fields `fields`.
  static json Manager(const json& fields, std::vector<float> position = {3, 0}) {
    json c = fields;
    c["type"] = "gamemanager";
    return {{"name", "GameManager"}, {"tag", "GameController"}, {"position", position}, {"components", json::array({c})}};
  }
  static json Hub() { return {{"name", "Hub"}, {"components", json::array({{{"type", "PlayerInput"}}})}}; }
  void WriteScene(const std::string& name, const json& objects) const {
    WriteFile("scenes/" + name + ".json", {{"settings", json::object()}, {"objects", objects}});
  }
  engine::Scene* Load(const std::string& name) { return engine::World::Get().LoadSceneNow(name); }
  // A scene with the hub and a manager that plays at once with the three test heroes.
  gamemanager* LoadTeamScene(const std::string& name = "GmArena", json fields = json::object()) {
    if (!fields.contains("character")) fields["character"] = {"GmHeroA", "GmHeroB", "GmHeroC"};
    if (!fields.contains("ISTesting")) fields["ISTesting"] = true;
    WriteScene(name, json::array({Manager(fields), Hub()}));
    Load(name);
    Frame();  // starts: the team is built and play begins
    return gamemanager::instance.Get();
  }

  static void Frame() { engine::World::Get().Frame(kFrame); }
  static void Frames(int n) { engine::World::Get().RunFrames(n, kFrame); }
  static void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
  static void Press(engine::KeyCode k) {
    engine::Input::QueueKey(k, true);
    Frame();
    engine::Input::QueueKey(k, false);
  }
  static void Wheel(float y) {
    engine::Input::QueueWheel({0, y});
    Frame();
  }

  static GmTestHero* HeroIn(const gamemanager* gm, int slot) {
    if (!gm || slot < 1 || slot > static_cast<int>(gm->Team.size())) return nullptr;
    GameObject* o = gm->Team[slot - 1].Get();
    return o ? o->GetComponent<GmTestHero>() : nullptr;
  }
  static std::vector<json> Events(const std::string& name) {
    std::vector<json> out;
    for (const auto& e : engine::GameEvents::Recent())
      if (e["event"] == name) out.push_back(e);
    return out;
  }

  std::filesystem::path root;
};

}  // namespace game_test
