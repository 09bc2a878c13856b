// A small world for the hero-input tests: a fresh run with its stored settings in a folder of its
// own, a desktop platform, the panel lock at rest, one scene, and helpers to add the game manager,
// the input hub and a hero, to press keys and to step frames.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/gameobject.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/store/data_folder.h"
#include "engine/store/settings.h"
#include "game/flow/gamemanager.h"
#include "heroes/input/gameplaypanelinputlock.h"
#include "heroes/input/playerinput.h"
#include "heroes/input/playerkeybindings.h"

class HeroInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::World::Get().Reset();
    engine::EnsureInputSystem();
    engine::Time::SetFixedDeltaTime(0.02f);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "vellorin-heroes-" + std::to_string(::getpid()) + "-" + info->test_suite_name() +
                       "-" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    dataDir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dataDir);
    ASSERT_EQ(engine::Settings::ResetForTests(dataDir.string()), "");
    PlayerKeyBindings::Load();
    scene = engine::World::Get().CreateScene("hero-input-test");  // runs the start-up hooks
    engine::Input::SetPlatform(engine::PlatformKind::Desktop);
  }
  void TearDown() override {
    engine::World::Get().Reset();
    GameplayPanelInputLock::ResetPlayModeState();
    engine::Input::SetPlatform(engine::PlatformKind::Desktop);
    std::filesystem::remove_all(dataDir);
    engine::DataFolder::ClearPath();
  }

  gamemanager* AddGameManager() {
    return scene->CreateObject("GameManager")->AddComponent<gamemanager>();
  }
  PlayerInput* AddHub() { return scene->CreateObject("HUD")->AddComponent<PlayerInput>(); }

  // Queues a key change for the next frame and runs that frame.
  static void PressKey(engine::KeyCode k) {
    engine::Input::QueueKey(k, true);
    Frame();
  }
  static void ReleaseKey(engine::KeyCode k) {
    engine::Input::QueueKey(k, false);
    Frame();
  }
  static void Frame() { engine::World::Get().Frame(1.0f / 60.0f); }

  std::filesystem::path dataDir;
  engine::Scene* scene = nullptr;
};
