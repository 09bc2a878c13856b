// Every scene of the build order and every template under content/ loads from the game's own
// content, and every scene plays its first frames: a field that a component stops declaring (or a
// key a file misspells) is a load error naming the file, found here rather than in a player's run.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "combat/body/mainbehavier.h"
#include "engine/core/scene.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/shader.h"
#include "engine/render/sprite_renderer.h"
#include "game/flow/gamemanager.h"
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

// Every scene that fights gives its creatures the creature material, whose shader shows a frozen
// body's frost and a dead one's dissolve, and the particle system their bursts come from.
TEST_F(ContentLoads, EveryCreatureDrawsWithTheCreatureMaterialAndHasItsParticles) {
  for (const std::string& name : ContentNames("scenes")) {
    SCOPED_TRACE(name);
    Restart();
    ASSERT_NE(Load(name), nullptr);
    Frames(5);
    if (engine::FindObjectsOfType<gamemanager>().empty()) continue;
    int bodies = 0;
    for (Mainbehavier* b : engine::FindObjectsOfType<Mainbehavier>()) {
      if (b->Initialized != 1) continue;
      SCOPED_TRACE(b->gameObject()->name());
      ++bodies;
      EXPECT_TRUE(b->particle) << "its own copy of the game manager's particle system";
      auto* sr = b->GetComponent<engine::SpriteRenderer>();
      if (!sr) continue;
      ASSERT_TRUE(b->material);
      EXPECT_EQ(sr->material(), b->material) << "the frost and the fade go to the material drawn";
      const engine::Shader* shader = b->material->shader().get();
      ASSERT_NE(shader, nullptr);
      for (const char* property : {"_Froze", "_Fade", "_Unit", "_Angle", "_Pivot"})
        EXPECT_NE(shader->FindProperty(engine::Shader::PropertyToID(property)), nullptr)
            << shader->name() << " reads no " << property;
    }
    EXPECT_GT(bodies, 0) << "a scene with a game manager and no creature";
  }
}

}  // namespace
