// A fielded hero reads its bought upgrade level back when it starts: the stored setting keyed by
// its hero definition's id (or the definition's name when the id is blank) becomes its `Level`,
// never above what the shop sells, never below the level the scene gave it.
#include "combat/data/heroinfo.h"
#include "engine/core/data_asset.h"
#include "engine/store/settings.h"
#include "tests/game/game_fixture.h"

namespace game_test {
namespace {

class UpgradeReadBack : public GameWorld {
 public:
  void SetUp() override {
    GameWorld::SetUp();
    std::filesystem::create_directories(root / "content" / "data");
    engine::DataAssets<HeroInfo>::ClearCache();
  }
  void TearDown() override {
    engine::DataAssets<HeroInfo>::ClearCache();
    GameWorld::TearDown();
  }
};

TEST_F(UpgradeReadBack, AFieldedHeroTakesItsStoredLevelAtStart) {
  struct Case {
    const char* id;     // the definition's Id ("" and spaces: keyed by its name "RbInfo")
    const char* key;    // the hero id the setting is stored under
    int stored;         // -1: nothing stored
    int sceneLevel;
    int wantLevel;
    bool warned;
  };
  const Case cases[] = {
      {"RbHero", "RbHero", 3, 0, 3, false},
      {"RbHero", "RbHero", -1, 0, 0, false},
      {"RbHero", "RbHero", 2, 5, 5, false},   // the scene's own higher level stays
      {"  ", "RbInfo", 4, 0, 4, false},       // a blank id: the definition's name keys it
      {"RbHero", "RbInfo", 4, 0, 0, false},   // ...and only then
      {"RbHero", "RbHero", 99, 0, 6, true},   // a stale setting reads as the highest level sold
      {"RbHero", "RbHero", -4, 1, 1, true},
  };
  int run = 0;
  for (const Case& c : cases) {
    engine::World::Get().Reset();
    engine::Settings::DeleteAll();
    engine::DataAssets<HeroInfo>::ClearCache();
    engine::Log::ResetOnce();
    // A fresh template name per case: templates are cached for the whole run.
    const std::string hero = "RbHeroT" + std::to_string(run++);
    WriteFile("data/RbInfo.json", {{"Id", c.id}, {"hero", hero}});
    WriteFile("templates/" + hero + ".json",
              {{"name", hero},
               {"tag", "Player"},
               {"components", json::array({{{"type", "GmTestHero"}, {"team", "Player"}, {"health", 50},
                                            {"Info", "RbInfo"}, {"Level", c.sceneLevel}}})},
               {"children", json::array({{{"name", "CMP"}}})}});
    if (c.stored != -1) engine::Settings::SetInt(std::string("HeroUpgrade.") + c.key + ".Level", c.stored);
    engine::Log::Capture log;
    gamemanager* gm = LoadTeamScene("RbArena" + std::to_string(run), {{"character", {hero}}});
    ASSERT_NE(gm, nullptr);
    GmTestHero* body = HeroIn(gm, 1);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->Level, c.wantLevel) << c.id << " " << c.stored;
    EXPECT_EQ(body->UpgradeLevel(), c.wantLevel);
    EXPECT_EQ(log.Contains("is outside 0 to 6"), c.warned) << log.text;
    // The dump shows what the body read, as an outside check sees it.
    const json dump = engine::World::Get().DumpState();
    bool found = false;
    for (const json& o : dump["objects"])
      if (o["name"] == hero + "(Clone)") {
        found = true;
        EXPECT_EQ(o["components"]["GmTestHero"]["Level"], c.wantLevel);
      }
    EXPECT_TRUE(found);
  }
}

}  // namespace
}  // namespace game_test
