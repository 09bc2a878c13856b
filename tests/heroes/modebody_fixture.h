// A small arena for the heroes on the mode-driven body, built in code over the game's content: a
// floor, a game manager whose team is the hero templates a test names (made from content, brought
// in as play starts), the input hub, training dummies, and helpers to hold keys for a number of
// frames, read the log and find the heroes.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "combat/body/enemy.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/store/data_folder.h"
#include "engine/store/settings.h"
#include "game/flow/gamemanager.h"
#include "heroes/input/gameplaypanelinputlock.h"
#include "heroes/input/playerinput.h"
#include "heroes/input/playerkeybindings.h"
#include "heroes/modebody/playermaincode.h"
#include "heroes/team/heroteamselection.h"

namespace modebody_test {

using engine::GameObject;
using engine::KeyCode;
using nlohmann::json;

inline constexpr float kFrame = 1.0f / 60.0f;
inline constexpr float kFloorTop = -0.5f;

class ModeBodyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "vellorin-modebody-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    dataDir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dataDir);
    engine::World::Get().Reset();
    // Every test draws from the same sequence, whatever ran before it in this process.
    engine::Random::InitState(7);
    engine::EnsureInputSystem();
    engine::ProjectSettings::Load("project.json");
    engine::Time::SetFixedDeltaTime(0.02f);
    ASSERT_EQ(engine::Settings::ResetForTests(dataDir.string()), "");
    PlayerKeyBindings::Load();
    engine::Input::SetPlatform(engine::PlatformKind::Desktop);
    engine::GameEvents::ClearRecent();
    HeroTeamSelection::Clear();
    scene = engine::World::Get().CreateScene("modebody-test");
    BuildFloor();
  }
  void TearDown() override {
    engine::World::Get().Reset();
    GameplayPanelInputLock::ResetPlayModeState();
    engine::Time::SetTimeScale(1);
    engine::Input::SetPlatform(engine::PlatformKind::Desktop);
    HeroTeamSelection::Clear();
    std::filesystem::remove_all(dataDir);
    engine::DataFolder::ClearPath();
  }

  void BuildFloor() {
    GameObject* floor = scene->CreateObject("Ground");
    floor->SetLayer(engine::ProjectSettings::Get().NameToLayer("Ground"));
    floor->transform()->SetPosition({0, kFloorTop - 0.5f, 0});
    floor->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Static);
    floor->AddComponent<engine::BoxCollider2D>()->SetSize({120, 1});
  }

  // The game manager at `x` on the floor with `heroes` as its roster, and the input hub; the first
  // frame builds the team and brings slot 1 in.
  gamemanager* Play(const std::vector<std::string>& heroes, float x = 0, bool withHub = true) {
    if (withHub) scene->CreateObject("HUD")->AddComponent<PlayerInput>();
    GameObject* o = scene->CreateObject("GameManager");
    o->SetTag("GameController");
    o->transform()->SetPosition({x, kFloorTop, 0});
    auto* gm = o->AddComponent<gamemanager>();
    gm->colliders = {engine::LayerMask::GetMask({"Water"}), engine::LayerMask{}, engine::LayerMask::GetMask({"Ground"})};
    if (!gm->useHeroSelectionTeam) {  // a team chosen before the run takes the roster's place
      gm->character.clear();
      for (const auto& h : heroes) gm->character.emplace_back(h);
    }
    gm->ISTesting = true;
    Frame();
    return gm;
  }

  // A training dummy of the enemy side at `x` that refills at 0 (or falls, without `refill`).
  Enemy* Dummy(const std::string& name, float x, float health = 400, bool refill = true) {
    GameObject* o = scene->CreateObject(name);
    o->SetTag("enemy");
    o->SetLayer(engine::ProjectSettings::Get().NameToLayer("Enemy"));
    o->transform()->SetPosition({x, kFloorTop, 0});
    auto* rb = o->AddComponent<engine::Rigidbody2D>();
    rb->SetFreezeRotation(true);
    auto* box = o->AddComponent<engine::BoxCollider2D>();
    box->SetSize({0.8f, 2});
    box->SetOffset({0, 1});
    auto* e = o->AddComponent<Enemy>();
    e->team = Mainbehavier::Team::Enemy;
    e->health = health;
    e->respawn = refill;
    e->restriction = 100;  // stays where it is put
    e->toughnessmax = 1000;
    return e;
  }

  [[nodiscard]] static gamemanager* Manager() { return gamemanager::instance.Get(); }
  [[nodiscard]] static GameObject* Slot(int slot) {
    gamemanager* gm = Manager();
    return gm && slot >= 1 && slot <= static_cast<int>(gm->Team.size()) ? gm->Team[slot - 1].Get() : nullptr;
  }
  template <class T = 玩家主要代码>
  [[nodiscard]] static T* Body(int slot = 1) {
    GameObject* o = Slot(slot);
    return o ? o->GetComponent<T>() : nullptr;
  }

  static void Frame() { engine::World::Get().Frame(kFrame); }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  static void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
  // Holds `k` for `frames` frames, then lets it go (the release shows in the next frame).
  static void Hold(KeyCode k, int frames) {
    engine::Input::QueueKey(k, true);
    Frames(frames);
    engine::Input::QueueKey(k, false);
  }
  static void Tap(KeyCode k) { Hold(k, 1); }
  static void Down(KeyCode k) { engine::Input::QueueKey(k, true); }
  static void Up(KeyCode k) { engine::Input::QueueKey(k, false); }

  static std::vector<json> Events(const std::string& name) {
    std::vector<json> out;
    for (const auto& e : engine::GameEvents::Recent())
      if (e["event"] == name) out.push_back(e);
    return out;
  }
  // The hits whose attacker's name starts with `attacker` (the hero, or its projectiles' templates).
  static std::vector<json> HitsBy(const std::string& attacker) {
    std::vector<json> out;
    for (const auto& e : Events("hit"))
      if (e["attacker"].get<std::string>().rfind(attacker, 0) == 0) out.push_back(e);
    return out;
  }
  [[nodiscard]] static std::string StateOf(const 玩家主要代码* body) {
    const engine::Animator* a = body ? body->anim.Get() : nullptr;
    return a ? a->GetCurrentStateName(0) : std::string();
  }
  [[nodiscard]] static float FeetY(const 玩家主要代码* body) { return body->transform()->position().y; }
  [[nodiscard]] static bool Standing(const 玩家主要代码* body) { return !body->jumping && body->OnGroundOrBuilding(); }

  std::filesystem::path dataDir;
  engine::Scene* scene = nullptr;
};

}  // namespace modebody_test
