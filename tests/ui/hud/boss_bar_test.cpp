// The HUD's boss bar in every boss arena of the game's content: it comes up when the boss wakes and
// goes away when the boss falls, so no empty bar is left over a finished fight; a boss's clone that
// falls while the boss stands leaves it up.
#include <string>

#include "combat/body/enemy.h"
#include "combat/feedback/healthbar.h"
#include "enemies/kaltheri/kaltheri.h"
#include "tests/game/content_run_fixture.h"
#include "ui/hud/uimanagercommon.h"

namespace {

class BossBarInArenas : public content_run::ContentRun {
 protected:
  // The scene's awake boss (clones wait inactive, so they are not found).
  static Enemy* SceneBoss() {
    for (Enemy* e : engine::FindObjectsOfType<Enemy>())
      if (e->enemyType == Enemy::EnemyType::Boss) return e;
    return nullptr;
  }
  static engine::GameObject* Bar() {
    UIManagerCommon* hud = UIManagerCommon::instance.Get();
    HealthBar* bar = hud ? hud->_BossHealthBar.Get() : nullptr;
    return bar ? bar->gameObject() : nullptr;
  }
  // Roused as a hit would rouse it: its next physics step shows the bar.
  static void Rouse(Enemy* boss) {
    boss->anger = 20;
    Frames(2);
  }
  static void Fell(Enemy* boss) {
    boss->health = 0;
    Frames(2);
  }
};

TEST_F(BossBarInArenas, TheBarComesUpWithTheBossAndGoesWhenItFalls) {
  for (const char* scene : {"实战演练", "RinsoldeArena", "Vyrmoth", "KaltheriArena"}) {
    SCOPED_TRACE(scene);
    Restart();
    ASSERT_NE(Load(scene), nullptr);
    Frames(2);
    Enemy* boss = SceneBoss();
    ASSERT_NE(boss, nullptr);
    engine::GameObject* bar = Bar();
    ASSERT_NE(bar, nullptr) << "the arena's HUD has a boss bar";
    EXPECT_FALSE(bar->activeSelf()) << "hidden while the boss sleeps";

    Rouse(boss);
    ASSERT_TRUE(bar->activeSelf());
    Fell(boss);
    EXPECT_FALSE(bar->activeSelf()) << "an empty bar over a beaten boss";
    Frames(120);  // past the body's removal and the summary
    EXPECT_FALSE(bar->activeSelf());
  }
}

TEST_F(BossBarInArenas, AFallenCloneLeavesTheBarOfTheBossStillStanding) {
  ASSERT_NE(Load("KaltheriArena"), nullptr);
  Frames(2);
  auto* kaltheri = engine::FindObjectOfType<Kaltheri>();
  ASSERT_NE(kaltheri, nullptr);
  Enemy* boss = kaltheri->GetComponent<Enemy>();
  Rouse(boss);
  engine::GameObject* bar = Bar();
  ASSERT_TRUE(bar && bar->activeSelf());

  Kaltheri* clone = kaltheri->SummonClone(kaltheri->transform()->position());
  ASSERT_NE(clone, nullptr);
  Enemy* cloneBody = clone->GetComponent<Enemy>();
  Rouse(cloneBody);
  Fell(cloneBody);
  EXPECT_TRUE(bar->activeSelf()) << "she still stands";
  Frames(120);
  EXPECT_TRUE(bar->activeSelf());

  Fell(boss);
  Frames(120);
  EXPECT_FALSE(bar->activeSelf());
}


// The clones are copies of her: made from her own template (a boss's), a clone still never takes the
// bar. Struck, it leaves her health on the bar; felled, it leaves the bar up with her health and
// brings no summary; the bar goes only with her.
TEST_F(BossBarInArenas, TheBarShowsTheBossOnlyEvenWhenHerClonesAreCopiesOfHerOwnTemplate) {
  ASSERT_NE(Load("KaltheriArena"), nullptr);
  Frames(2);
  auto* kaltheri = engine::FindObjectOfType<Kaltheri>();
  ASSERT_NE(kaltheri, nullptr);
  kaltheri->Clone = engine::AssetRef<engine::Template>("Kaltheri");
  for (const auto& waiting : kaltheri->ClonePool) engine::Destroy(waiting->gameObject());
  kaltheri->ClonePool.clear();
  Kaltheri* made = kaltheri->SetNewClone();
  ASSERT_NE(made, nullptr);
  kaltheri->ClonePool.emplace_back(made);
  Frames(1);

  Enemy* boss = kaltheri->GetComponent<Enemy>();
  Rouse(boss);
  engine::GameObject* bar = Bar();
  ASSERT_TRUE(bar && bar->activeSelf());
  Kaltheri* clone = kaltheri->SummonClone(kaltheri->transform()->position());
  ASSERT_EQ(clone, made);
  Enemy* cloneBody = clone->GetComponent<Enemy>();
  EXPECT_FLOAT_EQ(cloneBody->MaxHealth, boss->MaxHealth * Kaltheri::kCloneHealthShare) << "a clone's share of her health";
  Rouse(cloneBody);
  cloneBody->gethit(1, 1, 0, Mainbehavier::Element::无);
  Frames(2);
  EXPECT_FLOAT_EQ(UIManagerCommon::getBossHealth().CurrentHealth, boss->health) << "the bar shows the clone";
  EXPECT_FLOAT_EQ(UIManagerCommon::getBossHealth().MaxHealth, boss->MaxHealth);

  Fell(cloneBody);
  Frames(120);
  EXPECT_TRUE(bar->activeSelf()) << "she still stands";
  EXPECT_FLOAT_EQ(UIManagerCommon::getBossHealth().CurrentHealth, boss->health);
  EXPECT_EQ(ShownSummaryText(), "") << "a clone's fall ended the fight";
  Fell(boss);
  Frames(120);
  EXPECT_FALSE(bar->activeSelf());
}

}  // namespace
