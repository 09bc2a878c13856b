// Kaltheri's clone pool: four hidden clones that share the boss's real health, handed out from the
// front and queued at the back; a killed clone that costs the boss twice its maximum health and is
// replaced one frame later; and the cases that used to strand or crash: a clone whose boss fell or
// went first, a fallen clone that would have gone back to the pool, the boss's waiting clones.
#include <gtest/gtest.h>

#include "combat/feedback/numberpool.h"
#include "engine/render/text_renderer.h"
#include "tests/enemies/kaltheri/kaltheri_fixture.h"

namespace kaltheri_test {
namespace {

using E = Mainbehavier::Element;

class KaltheriPool : public KaltheriHall {};

TEST_F(KaltheriPool, TheBossWaitsCalmWithFourHiddenClonesOfItsRealHealth) {
  Hero(-60);  // out of reach: it does not wake
  Kaltheri* boss = Boss(0);
  ASSERT_NE(boss, nullptr);
  Frames(3);
  EXPECT_EQ(boss->currentState, State::Idle);
  EXPECT_TRUE(Body(boss)->peace);
  EXPECT_FLOAT_EQ(Body(boss)->MaxHealth, 600) << "a boss: 30 x 20";
  ASSERT_EQ(boss->ClonePool.size(), 4u);
  const std::vector<Kaltheri*> clones = Clones();
  ASSERT_EQ(clones.size(), 4u) << "no clone made clones of its own";
  for (Kaltheri* c : clones) {
    EXPECT_FALSE(c->gameObject()->activeSelf()) << "hidden until used";
    EXPECT_TRUE(c->iscopy);
    EXPECT_EQ(c->Owner.Get(), boss);
    EXPECT_TRUE(c->ClonePool.empty());
    EXPECT_EQ(c->gameObject()->name().rfind("Kaltheri分身", 0), 0u) << c->gameObject()->name();
    EXPECT_EQ(c->gameObject()->tag(), "enemy");
    EXPECT_EQ(Body(c)->team, Mainbehavier::Team::Enemy);
    EXPECT_EQ(Body(c)->enemyType, ::Enemy::EnemyType::Normal) << "a boss clone would show the summary when it falls";
    // 1 % of what the boss really has (not of its scene value before the x 20).
    EXPECT_FLOAT_EQ(Body(c)->MaxHealth, 6);
    EXPECT_FLOAT_EQ(Body(c)->health, 6);
    EXPECT_EQ(Body(c)->Mainbehavier::Enemy, "Player") << "its blows find the heroes";
  }
}

// A clone template that is not marked as a copy, instantiated active, would at its own creation run
// the boss's set-up and fill a pool of its own, and each of those clones again.
TEST_F(KaltheriPool, AClonesOwnCreationNeverMakesClones) {
  Hero(-60);
  Kaltheri* boss = Boss(0);
  boss->Clone = engine::AssetRef<engine::Template>("Kaltheri");  // the boss itself: not marked a copy
  Frames(3);
  ASSERT_EQ(boss->ClonePool.size(), 4u);
  for (int i = 0; i < 4; ++i) boss->Get();
  Frames(5);
  const std::vector<Kaltheri*> clones = Clones();
  ASSERT_EQ(clones.size(), 4u);
  for (Kaltheri* c : clones) {
    EXPECT_TRUE(c->gameObject()->activeSelf());
    EXPECT_TRUE(c->ClonePool.empty());
  }
  EXPECT_EQ(engine::FindObjectsOfType<Kaltheri>(true).size(), 5u) << "the boss and its four clones";
}

TEST_F(KaltheriPool, ClonesLeaveFromTheFrontComeBackAtTheEndAndAnEmptyPoolMakesOne) {
  Hero(-60);
  Kaltheri* boss = Boss(0);
  Frames(2);
  std::vector<engine::Ref<Kaltheri>> order(boss->ClonePool.begin(), boss->ClonePool.end());
  Kaltheri* first = boss->Get();
  EXPECT_EQ(first, order[0].Get());
  EXPECT_TRUE(first->gameObject()->activeSelf());
  engine::Destroy(order[1]->gameObject());  // gone while it waited
  Frames(1);
  EXPECT_EQ(boss->Get(), order[2].Get()) << "a clone that is gone is passed over";
  boss->ReturnToPool(first);
  EXPECT_FALSE(first->gameObject()->activeSelf());
  EXPECT_EQ(boss->ClonePool.back().Get(), first);
  boss->RecallAllClone();
  boss->RecallAllClone();
  ASSERT_EQ(boss->ClonePool.size(), 2u) << "each waiting clone queued once";
  EXPECT_NE(boss->ClonePool[0].Get(), boss->ClonePool[1].Get());
  boss->Get();
  boss->Get();
  ASSERT_TRUE(boss->ClonePool.empty());
  Kaltheri* fresh = boss->Get();
  ASSERT_NE(fresh, nullptr) << "an empty pool makes a new clone";
  EXPECT_TRUE(fresh->gameObject()->activeSelf());
  EXPECT_EQ(fresh->Owner.Get(), boss);
  EXPECT_FLOAT_EQ(Body(fresh)->MaxHealth, 6);
}

TEST_F(KaltheriPool, AKilledCloneCostsTheBossTwiceItsHealthInUmbraneAndIsReplacedAFrameLater) {
  Kaltheri* boss = AwakeBoss(0, -6, State::Charging);
  Kaltheri* clone = boss->SummonClone({-6, -0.5f, 0});
  ASSERT_NE(clone, nullptr);
  Frames(2);
  const float before = Body(boss)->health;
  const size_t waiting = boss->ClonePool.size();
  Body(clone)->gethit(1000, 1, 0, E::无);  // any blow that fells it
  ASSERT_LE(Body(clone)->health, 0);
  Frames(1);  // its frame step: the death is handled
  EXPECT_TRUE(clone->destroyed);
  EXPECT_FLOAT_EQ(Body(boss)->health, before - 2 * 6);
  EXPECT_EQ(boss->destroycount, 1) << "killed during the charge";
  bool umbraneNumber = false;
  for (engine::TextRenderer* t : ShownTexts())
    umbraneNumber |= t->text == "12" && t->color == Mainbehavier::getcolorcode(E::Umbrane);
  EXPECT_TRUE(umbraneNumber) << "the boss's loss shows as a number in the Umbrane colour";
  EXPECT_EQ(boss->ClonePool.size(), waiting) << "not yet: one frame later";
  Frames(1);
  ASSERT_EQ(boss->ClonePool.size(), waiting + 1) << "a fresh clone waits in the pool";
  EXPECT_FLOAT_EQ(Body(boss->ClonePool.back().Get())->health, 6);
  Frames(10);
  EXPECT_FLOAT_EQ(Body(boss)->health, before - 12) << "once per clone";
}

// A clone that falls goes the way of any fallen body; it used to be able to finish its move, wait
// and return to the pool, to be handed out again with its health refilled and then vanish mid-fight.
TEST_F(KaltheriPool, AFallenCloneNeverGoesBackToThePool) {
  Kaltheri* boss = AwakeBoss(0, -40, State::Idle);
  Kaltheri* clone = boss->SummonClone({-6, -0.5f, 0});
  clone->SwitchState(State::Stay);
  clone->count = 0.01f;
  Body(clone)->health = 0;
  Body(clone)->attacking = false;
  Seconds(0.5f);
  for (const auto& waiting : boss->ClonePool) EXPECT_NE(waiting.Get(), clone);
  Seconds(1.5f);
  EXPECT_EQ(std::count_if(boss->ClonePool.begin(), boss->ClonePool.end(), [](const auto& r) { return !r; }), 0);
  for (Kaltheri* c : Clones()) EXPECT_NE(c, clone) << "it is gone";
}

// Out in the field when its boss falls (and dissolves for 1.5 s) or goes: a clone has no pool to go
// back to and no boss to hurt. Alive, it vanishes at its next step; killed, it costs nothing and
// is not replaced, and falls as any body does.
TEST_F(KaltheriPool, ACloneWhoseBossFellOrWentFirstHurtsNothingAndGoes) {
  struct Case {
    const char* name;
    bool bossGone;  // else fallen, still dissolving
    bool cloneKilled;
  } cases[] = {{"boss gone, clone alive", true, false}, {"boss gone, clone killed", true, true},
               {"boss fallen, clone alive", false, false}, {"boss fallen, clone killed", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Kaltheri* boss = AwakeBoss(0, -6, State::Idle);
    Kaltheri* out = boss->SummonClone({-6, -0.5f, 0});
    out->SwitchState(State::SplitAttack);
    Frames(1);
    engine::Ref<Kaltheri> ref = out;
    const size_t waiting = boss->ClonePool.size();
    if (c.bossGone) engine::Destroy(boss->gameObject());
    else Body(boss)->health = 0;
    Frames(1);
    if (c.cloneKilled) Body(out)->health = 0;
    Frames(2);
    if (!c.cloneKilled) {
      EXPECT_FALSE(ref) << "it vanished";
    }
    if (!c.bossGone) {
      EXPECT_FLOAT_EQ(Body(boss)->health, 0) << "a fallen boss takes no more";
      EXPECT_EQ(boss->ClonePool.size(), waiting) << "and makes no new clone";
    }
    Seconds(2);
    EXPECT_FALSE(ref) << "the clone went";
    TearDown();
  }
}

TEST_F(KaltheriPool, TheBossTakesItsWaitingClonesWithIt) {
  Kaltheri* boss = AwakeBoss(0, -40, State::Idle);
  std::vector<engine::Ref<Kaltheri>> waiting(boss->ClonePool.begin(), boss->ClonePool.end());
  ASSERT_EQ(waiting.size(), 4u);
  engine::Destroy(boss->gameObject());
  Frames(2);
  for (const auto& w : waiting) EXPECT_FALSE(w);
}

}  // namespace
}  // namespace kaltheri_test
