// The game's own content in a real (hidden) window, for pixel tests of whole scenes: a fresh world
// on the source tree's content and project settings, a window of the size the test asks for, the
// input system, and stored settings and key bindings in a data folder of the test's own (removed
// after). Skips without a display (CI runs these tests under Xvfb).
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/assets.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/platform/window_backend.h"
#include "engine/store/data_folder.h"
#include "engine/store/settings.h"
#include "heroes/input/gameplaypanelinputlock.h"
#include "heroes/input/playerkeybindings.h"
#include "tests/support/hidden_window.h"

namespace testsupport {

class WindowedGame : public ::testing::Test {
 protected:
  // A window of width x height pixels; `name` keeps the data folder apart from other tests'.
  WindowedGame(int width, int height, std::string name) : width_(width), height_(height), name_(std::move(name)) {}

  void SetUp() override {
    if (!HasDisplay()) GTEST_SKIP() << "no display: pixel tests run under Xvfb";
    engine::World::Get().Reset();
    engine::Content::SetRoot(VELLORIN_SOURCE_DIR "/content");
    engine::ProjectSettings::Load("project.json");
    ready_ = true;
    ASSERT_EQ(OpenHiddenWindow(backend, width_, height_), "");
    engine::EnsureInputSystem();
    dataDir = (std::filesystem::temp_directory_path() / ("vellorin-" + name_ + "-" + std::to_string(::getpid()))).string();
    ASSERT_EQ(engine::Settings::ResetForTests(dataDir), "");
    PlayerKeyBindings::Load();
  }
  void TearDown() override {
    if (!ready_) return;
    engine::World::Get().Reset();
    GameplayPanelInputLock::ResetPlayModeState();
    engine::Time::SetTimeScale(1);
    CloseHiddenWindow(backend);
    engine::DataFolder::ClearPath();
    std::filesystem::remove_all(dataDir);
  }

  engine::platform::WindowBackend backend;
  std::string dataDir;

 private:
  int width_, height_;
  std::string name_;
  bool ready_ = false;
};

}  // namespace testsupport
