// The scripted walk through the town "Brevholm" (tests/runs/town-walk.json), played headless as the
// game plays it: the signpost speaks, the elder's dialogue with the hero's own lines (its "#" line
// opens the challenge list over the town, which 返回 closes), the guard's cutscene that waits on
// every line until Space, the chest and what it pays, the winery door into "酒庄" (where the hero
// appears at the door's spawn point), the vintner without an empty last bubble, and the way back. Also the doors between
// the town, the roguelike level and the training arena, each landing the hero where it should.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "game/flow/gamemanager.h"
#include "tests/game/content_run_fixture.h"

namespace {

using nlohmann::json;

class TownWalk : public content_run::ContentRun {
 protected:
  static engine::Vec3 HeroAt() {
    engine::GameObject* hero = engine::FindObjectByName("Hero");
    return hero ? hero->transform()->position() : engine::Vec3{-1e9f, -1e9f, 0};
  }
};

TEST_F(TownWalk, TheHeroReadsTalksOpensAndWalksIntoTheWineryAndBack) {
  Play("Brevholm", "town-walk.json", 1200);
  std::vector<std::pair<std::string, std::string>> said;
  for (const json& e : Lines("dialogue")) said.emplace_back(e["speaker"], e["line"]);
  ASSERT_GE(said.size(), 8u);
  EXPECT_EQ(said[0].first, "Signpost");
  EXPECT_EQ(said[1], (std::pair<std::string, std::string>{"Elder", "欢迎来到布雷夫霍姆，年轻的旅人。"}));
  EXPECT_EQ(said[2], (std::pair<std::string, std::string>{"Hero", "谢谢您，老人家。镇上有什么新鲜事吗？"}))
      << "a line with a slash is the hero's, the slash and the blank dropped";
  EXPECT_EQ(said[4].first, "Hero") << "after the hash line comes the hero's answer in the same press";
  // The guard's three lines, each held until Space: they open at frames set apart by the waits.
  std::vector<int64_t> guardFrames;
  for (const json& e : Lines("dialogue"))
    if (e["speaker"] == "守卫" || e["speaker"] == "旅人") guardFrames.push_back(e["frame"]);
  ASSERT_EQ(guardFrames.size(), 3u);
  EXPECT_GT(guardFrames[1], 520) << "the second line waited for the first Space (frame 520)";
  EXPECT_GT(guardFrames[2], 620);
  gamemanager* gm = gamemanager::instance.Get();
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(gm->gameMode, gamemanager::GameMode::Normal) << "the cutscene ended in free play";

  const auto opened = Lines("interact");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0]["object"], "Chest");
  ASSERT_EQ(Lines("currency").size(), 1u) << "the chest pays";
  EXPECT_EQ(Lines("currency")[0]["delta"], 50);
  engine::GameObject* chest = engine::FindObjectByName("Chest");
  ASSERT_NE(chest, nullptr);
  EXPECT_NE(chest->GetComponent<engine::SpriteRenderer>()->sprite()->name.find("chest_open"), std::string::npos);

  Frames(660);  // on to the winery and back
  const auto loads = Lines("scene_load");
  ASSERT_EQ(loads.size(), 3u);
  EXPECT_EQ(loads[1]["scene"], "酒庄");
  EXPECT_EQ(loads[2]["scene"], "Brevholm");
  int vintner = 0;
  for (const json& e : Lines("dialogue")) {
    vintner += e["speaker"] == "Vintner";
    EXPECT_NE(e["line"], "") << "no empty bubble (" << e["speaker"] << ")";
  }
  EXPECT_EQ(vintner, 2) << "his two lines; the hero says the one between";
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Brevholm");
  EXPECT_NEAR(HeroAt().x, 66, 0.01f) << "back in town at the winery door, where its spawn point says";
}

TEST_F(TownWalk, DoorsLeadToTheDungeonAndTheArenaAndBackToTheirGates) {
  // Out of the town's west gate into the level, and straight back through the chamber's door.
  const json toDungeonAndBack = json::parse(R"([{"frame": 10, "down": 97}, {"frame": 250, "up": 97},
      {"frame": 270, "down": 102}, {"frame": 274, "up": 102}, {"frame": 330, "down": 97}, {"frame": 380, "up": 97},
      {"frame": 400, "down": 102}, {"frame": 404, "up": 102}])");
  PlayScript(toDungeonAndBack, "doors");
  Load("Brevholm");
  Frames(300);
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "RougelikeRoom");
  Frames(170);
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Brevholm");
  EXPECT_NEAR(HeroAt().x, -23, 0.01f) << "at the dungeon gate";

  // From the arena's gate to the town's training gate.
  Restart();
  const json fromArena = json::parse(R"([{"frame": 10, "down": 97}, {"frame": 40, "down": 119}, {"frame": 44, "up": 119},
      {"frame": 100, "up": 97}, {"frame": 120, "down": 102}, {"frame": 124, "up": 102}])");
  PlayScript(fromArena, "arena");
  Load("实战演练");
  Frames(200);
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Brevholm");
  EXPECT_NEAR(HeroAt().x, 81, 0.01f);
}

}  // namespace
