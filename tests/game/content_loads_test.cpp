// Every scene of the build order and every template under content/ loads from the game's own
// content, and every scene plays its first frames: a field that a component stops declaring (or a
// key a file misspells) is a load error naming the file, found here rather than in a player's run.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "tests/game/content_run_fixture.h"

namespace {

using ContentLoads = content_run::ContentRun;

// The content folder's files of one kind by name: scenes or templates (the build order is no scene).
std::vector<std::string> ContentNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(VELLORIN_SOURCE_DIR "/content/" + folder))
    if (entry.path().extension() == ".json" && entry.path().stem() != "build") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(ContentLoads, EverySceneLoadsAndPlaysItsFirstFrames) {
  const std::vector<std::string> names = ContentNames("scenes");
  ASSERT_GE(names.size(), 5u);
  for (int i = 0; i < engine::SceneManager::sceneCountInBuildSettings(); ++i)
    EXPECT_NE(std::find(names.begin(), names.end(), engine::SceneManager::GetSceneNameByBuildIndex(i)), names.end())
        << "the build order names a scene with no file: " << engine::SceneManager::GetSceneNameByBuildIndex(i);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    Restart();
    engine::Log::Capture log;
    engine::Scene* scene = nullptr;
    ASSERT_NO_THROW(scene = Load(name));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->name(), name);
    Frames(5);
    EXPECT_FALSE(log.Contains("failed to load")) << log.text;
  }
}

TEST_F(ContentLoads, EveryTemplateLoads) {
  const std::vector<std::string> names = ContentNames("templates");
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    std::shared_ptr<engine::Template> t;
    ASSERT_NO_THROW(t = engine::Template::LoadAsset(name));
    EXPECT_NE(t, nullptr);
  }
}

}  // namespace
