// "SampleScene" from content, the fight a content maker copies from: one hero beside one of every
// enemy kind, asleep until struck, and the committed run tests/runs/enemies.json in which each of the
// game's own enemies strikes the hero.
#include <regex>
#include <string>

#include "engine/core/random.h"
#include "enemies/gloamcaster/gloamcaster.h"
#include "enemies/grubkin/grubkin.h"
#include "enemies/melee_ai.h"
#include "enemies/slime.h"
#include "enemies/summor/summor.h"
#include "enemies/tamsik/tamsik.h"
#include "game/flow/gamemanager.h"
#include "game/flow/scenesmanager.h"
#include "tests/game/content_run_fixture.h"

namespace {

// Checks a scene that comes from the content rather than one written by the test, so a change to
// the content or to the recorded run can fail it. One test counts what stands in the scene by
// type; the other plays the run and searches the logged hits.
class SampleScene : public content_run::ContentRun {};

TEST_F(SampleScene, OneHeroBesideOneOfEveryEnemyKindAsleep) {
  EXPECT_EQ(ScenesManager::SceneName(ScenesManager::Scene::SampleScene), "SampleScene");
  Load("SampleScene");
  // Gives an enemy that would wake without being struck time to do so before `peace` is read.
  Frames(30);
  gamemanager* gm = gamemanager::instance.Get();
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(gm->Team.size(), 1u) << "one hero";
  EXPECT_EQ(engine::FindObjectsOfType<Gloamcaster>().size(), 1u);
  EXPECT_EQ(engine::FindObjectsOfType<Summor>().size(), 1u);
  EXPECT_EQ(engine::FindObjectsOfType<Tamsik>().size(), 1u);
  EXPECT_EQ(engine::FindObjectsOfType<Grubkin>().size(), 1u);
  EXPECT_EQ(engine::FindObjectsOfType<Slime>().size(), 1u);
  EXPECT_EQ(engine::FindObjectsOfType<Melee_AI>().size(), 1u);
  for (auto* body : engine::FindObjectsOfType<::Enemy>()) EXPECT_TRUE(body->peace) << body->gameObject()->name();
}

TEST_F(SampleScene, InTheCommittedRunEveryKindStrikesTheHero) {
  // Seeded before the run, so the random draws repeat from one run to the next.
  engine::Random::InitState(1);
  Play("SampleScene", "enemies.json", 960);
  bool bite = false, ball = false, child = false, bolt = false;
  // The whole name must match: Grubkin0042 is a summoned child, while plain Grubkin is the scene's
  // own, so one hit never counts for both.
  const std::regex summoned("Grubkin[0-9]{4}");
  for (const auto& e : Lines("hit")) {
    if (e["target"] != "TrainingHero(Clone)") continue;
    const std::string by = e["attacker"], source = e["source"];
    bite = bite || by == "Grubkin";
    // A ball's hit names the ball as attacker and its thrower as source, so both are checked.
    ball = ball || (by == "TamsikBall(Clone)" && source == "Tamsik");
    child = child || std::regex_match(by, summoned);
    bolt = bolt || (by == "GloamcasterBolt(Clone)" && source == "Gloamcaster" && e["element"] == "雷");
  }
  EXPECT_TRUE(bite) << "the Grubkin";
  EXPECT_TRUE(ball) << "a Tamsik ball";
  EXPECT_TRUE(child) << "a child of the caster's summoner";
  EXPECT_TRUE(bolt) << "the caster's bolt of its element";
}

}  // namespace
