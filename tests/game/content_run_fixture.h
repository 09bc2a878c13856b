// The game as the executable plays it headless, on the source tree's own content: a fresh world, the
// project settings (layers, tags, fixed step) read again, the input system on a desktop, stored
// settings and the save file in a folder of this test's own (made empty before and removed after),
// the key bindings read from it and the recent game events cleared. Tests load real scenes, play the
// committed scripted runs under tests/runs/ or scripts of their own, and assert on the objects and
// on the events a run logs.
//
// Every test starts from nothing another test left: the data folder carries the test's name, and the
// tear-down resets the world, the gameplay panel lock, the time scale and the data folder even when
// the test stopped at a failed assertion; the team a picker committed is forgotten before and after.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/input/input_system.h"
#include "engine/store/data_folder.h"
#include "engine/store/settings.h"
#include "engine/ui/text.h"
#include "game/flow/gamemanager.h"
#include "heroes/input/gameplaypanelinputlock.h"
#include "heroes/input/playerkeybindings.h"
#include "heroes/team/heromanager.h"

namespace content_run {

using nlohmann::json;

inline constexpr float kFrame = 1.0f / 60.0f;

class ContentRun : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::World::Get().Reset();
    engine::Content::SetRoot(VELLORIN_SOURCE_DIR "/content");
    engine::ProjectSettings::Load("project.json");
    engine::EnsureInputSystem();
    dataDir = DataDirFor(::testing::UnitTest::GetInstance()->current_test_info());
    std::filesystem::remove_all(dataDir);
    ASSERT_EQ(engine::Settings::ResetForTests(dataDir), "");
    PlayerKeyBindings::Load();
    engine::Input::SetPlatform(engine::PlatformKind::Desktop);
    engine::GameEvents::ClearRecent();
    HeroManager::ResetSelectionState();
  }
  void TearDown() override {
    engine::World::Get().Reset();
    HeroManager::ResetSelectionState();
    GameplayPanelInputLock::ResetPlayModeState();
    engine::Time::SetTimeScale(1);
    engine::DataFolder::ClearPath();
    std::filesystem::remove_all(dataDir);
  }

  // A second run inside one test: the world starts over, the data folder and the events stay.
  static void Restart() {
    engine::World::Get().Reset();
    engine::EnsureInputSystem();
  }
  static engine::Scene* Load(const std::string& scene) { return engine::World::Get().LoadSceneNow(scene); }
  static void Frames(int n) { engine::World::Get().RunFrames(n, kFrame); }
  // A left click at `at` (reference-resolution screen points, y down): pressed in one frame,
  // released in the next.
  static void Click(engine::Vec2 at) {
    engine::Input::QueueMouseMove(at);
    engine::Input::QueueMouseButton(0, true);
    Frames(1);
    engine::Input::QueueMouseButton(0, false);
    Frames(1);
  }
  // The committed run tests/runs/<script> from the next frame on.
  static void PlayRun(const std::string& script) {
    engine::Input::PlayScript(engine::InputScript::Load(VELLORIN_SOURCE_DIR "/tests/runs/" + script));
  }
  // A script written in the test; `name` is what its errors call it.
  static void PlayScript(const json& events, const std::string& name) {
    engine::Input::PlayScript(engine::InputScript::Parse(events, name));
  }
  // The committed run on `scene`, played for `frames` frames.
  static void Play(const std::string& scene, const std::string& script, int frames) {
    PlayRun(script);
    Load(scene);
    Frames(frames);
  }
  // The logged events named `event`, oldest first.
  static std::vector<json> Lines(const std::string& event) {
    std::vector<json> out;
    for (const auto& e : engine::GameEvents::Recent())
      if (e["event"] == event) out.push_back(e);
    return out;
  }
  // The battle summary's text as the player reads it: empty while no summary shows.
  static std::string ShownSummaryText() {
    const gamemanager* gm = gamemanager::instance.Get();
    if (!gm || !gm->BattleSummary || !gm->BattleSummary->activeSelf()) return "";
    const engine::Transform* d = gm->BattleSummary->transform()->Find("Panel/Description");
    const engine::Text* text = d ? d->gameObject()->GetComponent<engine::Text>() : nullptr;
    return text ? text->text : "";
  }
  [[nodiscard]] std::string SavePath() const { return dataDir + "/playerdata.json"; }

  std::string dataDir;

 private:
  static std::string DataDirFor(const ::testing::TestInfo* info) {
    std::string name = "vellorin-run-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    return (std::filesystem::temp_directory_path() / name).string();
  }
};

}  // namespace content_run
