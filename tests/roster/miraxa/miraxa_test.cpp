// Miraxa, the gear-drone gunner on the kit base, from her own content in a small arena: the shot
// combo with its sword and laser, the barrage's shot rhythm and its overheat, the HUD bar that shows
// heat or overheat time, the skill's flight and its two drones, the laser that stays at her hand,
// and the ultimate that only a quarter of her hits can fill.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "combat/audio/soundmanager.h"
#include "combat/body/attackdata.h"
#include "combat/feel/attacksense.h"
#include "combat/fx/fxmanager.h"
#include "combat/projectiles/flyingsword.h"
#include "combat/projectiles/laser.h"
#include "combat/projectiles/simplebullet.h"
#include "engine/ui/image.h"
#include "heroes/kit/controlable.h"
#include "roster/drones/squaddrone.h"
#include "roster/miraxa/miraxa.h"
#include "tests/heroes/modebody_fixture.h"
#include "ui/hud/ingameui.h"

namespace modebody_test {
namespace {

using State = 角色基础代码::State;

class MiraxaTest : public ModeBodyTest {
 protected:
  void SetUp() override {
    ModeBodyTest::SetUp();
    scene->CreateObject("AttackSense")->AddComponent<AttackSense>();
    scene->CreateObject("Sounds")->AddComponent<SoundManager>();
    auto* fx = scene->CreateObject("Effects")->AddComponent<FXManager>();
    fx->Fxlist = {FX2{"冲击", engine::AssetRef<engine::Template>("FXImpact")},
                  FX2{"蓄力", engine::AssetRef<engine::Template>("FXCharge")},
                  FX2{"齿轮特效", engine::AssetRef<engine::Template>("FXGear")}};
  }

  // Miraxa on the field at x = 0 (a training hero on the bench), standing; with `hud` the game's HUD.
  void Begin(bool hud = false, int level = 0) {
    if (hud) {
      ASSERT_NE(engine::Instantiate(engine::AssetRef<engine::Template>("HUD")), nullptr);
    }
    if (level > 0) engine::Settings::SetInt("HeroUpgrade.Miraxa.Level", level);
    Play({"Miraxa", "TrainingHero"});
    Frames(40);
    kit = Slot(1)->GetComponent<Miraxa>();
    ASSERT_NE(kit, nullptr);
    body = kit->maincode.Get();
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE(body->OnGround);
  }
  [[nodiscard]] std::string Clip() const { return kit->animator.Get()->GetCurrentStateName(0); }
  [[nodiscard]] engine::Vec2 Here() const { return kit->transform()->position().xy(); }
  [[nodiscard]] float Gravity() const { return body->rb.Get()->gravityScale(); }
  template <class F>
  static bool FramesUntil(F done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  template <class T>
  static std::vector<T*> All() {
    std::vector<T*> out;
    for (T* t : engine::FindObjectsOfType<T>()) out.push_back(t);
    return out;
  }
  // Over `frames` frames, the frames on which new barrage bullets appeared, split by whether the gun
  // was already overheated as the frame began.
  void RecordShots(int frames, std::vector<int>& normal, std::vector<int>& hot) {
    std::set<int64_t> seen;
    for (NormalBullet* b : All<NormalBullet>()) seen.insert(b->GetInstanceID());
    for (int frame = 0; frame < frames; ++frame) {
      const bool overheated = kit->overheat;
      Frame();
      for (NormalBullet* b : All<NormalBullet>())
        if (seen.insert(b->GetInstanceID()).second) (overheated ? hot : normal).push_back(frame);
    }
  }
  static int SoundsOf(const std::string& clip) {
    int n = 0;
    for (const auto& e : Events("sound")) n += e["clip"] == clip;
    return n;
  }
  [[nodiscard]] const engine::Sprite* BarStyle() const { return InGameUI::instance.Get()->Ebar.Get()->sprite(); }
  [[nodiscard]] const engine::Sprite* Style(int i) const { return InGameUI::instance.Get()->GetEbarSprite(i).get(); }
  [[nodiscard]] float BarFill() const { return body->EnergyBar.Get()->fillAmount(); }
  [[nodiscard]] static float BigBarFill() { return InGameUI::instance.Get()->Ebar.Get()->fillAmount(); }

  Controlable* body = nullptr;
  Miraxa* kit = nullptr;
};

// Held attack with nothing in range: the barrage fires straight ahead every 0.1 s and silently while
// the heat climbs 30 a second; at 100 (about 3.3 s in) it overheats and fires every 0.3 s, each shot
// with the overheated sound. The clip restarts while the attack is held; the rhythm goes on across it.
TEST_F(MiraxaTest, TheBarrageFiresEveryTenthOfASecondThenEveryThirdOnceOverheated) {
  Begin();
  Down(KeyCode::Mouse0);
  ASSERT_TRUE(FramesUntil([&] { return kit->currentState == State::SpecialAttack; }, 60)) << "after the hold time";
  EXPECT_EQ(Clip(), "Special_Attack");
  EXPECT_FLOAT_EQ(Gravity(), 0) << "she hovers while firing";
  std::vector<int> normal, hot;
  RecordShots(480, normal, hot);  // the overheat ends at 9.3 s
  Up(KeyCode::Mouse0);
  ASSERT_EQ(Events("overheat").size(), 1u);
  ASSERT_TRUE(kit->overheat);
  ASSERT_GE(normal.size(), 30u);
  ASSERT_GE(hot.size(), 10u);
  for (size_t i = 1; i < normal.size(); ++i) EXPECT_NEAR(normal[i] - normal[i - 1], 6, 1) << "shot " << i;
  for (size_t i = 1; i < hot.size(); ++i) EXPECT_NEAR(hot[i] - hot[i - 1], 18, 1) << "overheated shot " << i;
  EXPECT_EQ(SoundsOf("miraxa_overheat_shot"), static_cast<int>(hot.size())) << "one strained shot sound per overheated shot";
  EXPECT_EQ(Clip(), "Special_Attack_Overheat") << "the restarted clip shows the overheat";
  for (NormalBullet* b : All<NormalBullet>()) {
    EXPECT_EQ(b->direction, (engine::Vec2{1, 0})) << "no target: straight ahead";
    EXPECT_FLOAT_EQ(b->damage, 0.2f * body->ATK);
  }
}

// The overheat ends after 6 s, or at once when the skill starts; either way the heat is 0 and the
// bar is back at style 2 showing the heat. Meanwhile the bar is style 3 and shows the time left.
TEST_F(MiraxaTest, AnOverheatEndsAfterSixSecondsOrAtTheSkillAndTheBarShowsHeatAgain) {
  struct Case {
    const char* how;
    bool bySkill;
  };
  for (const Case& c : {Case{"time", false}, Case{"skill", true}}) {
    SCOPED_TRACE(c.how);
    SetUp();
    Begin(true);
    ASSERT_NE(Style(2), Style(3));
    EXPECT_EQ(BarStyle(), Style(2)) << "switched in with the heat bar";
    kit->heat = 95;
    Down(KeyCode::Mouse0);
    ASSERT_TRUE(FramesUntil([&] { return kit->overheat; }, 120));
    Up(KeyCode::Mouse0);
    EXPECT_EQ(BarStyle(), Style(3));
    EXPECT_NEAR(BarFill(), 1, 0.02f);
    Seconds(3);
    EXPECT_NEAR(BarFill(), 0.5f, 0.02f) << "the overheat time left";
    EXPECT_NEAR(BigBarFill(), 0.5f, 0.02f) << "on the HUD's big bar too, not her team energy";
    if (c.bySkill) {
      Tap(KeyCode::E);
      Frame();
      EXPECT_FALSE(kit->overheat) << "over by the next frame";
    } else {
      Seconds(2.9f);
      EXPECT_TRUE(kit->overheat);
      Seconds(0.2f);
      EXPECT_FALSE(kit->overheat);
    }
    EXPECT_FLOAT_EQ(kit->heat, 0);
    EXPECT_EQ(BarStyle(), Style(2));
    EXPECT_NEAR(BarFill(), 0, 1e-4f);
    TearDown();
  }
}

// Heat never cools by itself: a barrage starts from what the last one left.
TEST_F(MiraxaTest, HeatHoldsBetweenBarrages) {
  Begin(true);
  Down(KeyCode::Mouse0);
  ASSERT_TRUE(FramesUntil([&] { return kit->currentState == State::SpecialAttack; }, 60));
  Seconds(1);
  Up(KeyCode::Mouse0);
  ASSERT_TRUE(FramesUntil([&] { return kit->currentState == State::Idle; }, 180));
  const float left = kit->heat;  // the clip played out after the release, still firing
  EXPECT_GT(left, 30);
  Seconds(3);
  EXPECT_FLOAT_EQ(kit->heat, left);
  EXPECT_NEAR(BarFill(), left / 100, 1e-3f);
  Down(KeyCode::Mouse0);
  ASSERT_TRUE(FramesUntil([&] { return kit->currentState == State::SpecialAttack; }, 60));
  Seconds(1);
  EXPECT_NEAR(kit->heat, left + 30, 3);
  Up(KeyCode::Mouse0);
}

// Four presses: Attack1, Attack2 (whose clip drops the flying sword 3 above the nearest foe, falling
// straight down), Attack3 (whose clip fires the ice laser at it), then Attack1 again; a pause past
// the combo timer starts over. Animtrigger drops the sword only for the barrage's number during the
// second step.
TEST_F(MiraxaTest, TheComboDropsTheSwordOnTheSecondShotAndFiresTheLaserOnTheThird) {
  Enemy* dummy = Dummy("Dummy", 3.5f, 100000);
  Begin();
  const char* clips[] = {"Attack1", "Attack2", "Attack3", "Attack1"};
  for (const char* clip : clips) {
    SCOPED_TRACE(clip);
    Tap(KeyCode::Mouse0);
    EXPECT_EQ(Clip(), clip);
    if (std::string(clip) == "Attack2") {
      ASSERT_TRUE(FramesUntil([&] { return !All<飞剑射弹>().empty(); }, 30));
      飞剑射弹* sword = All<飞剑射弹>()[0];
      EXPECT_NEAR(sword->transform()->position().x, dummy->transform()->position().x, 0.05f);
      EXPECT_NEAR(sword->transform()->position().y, dummy->transform()->position().y + 3, 0.6f);
      EXPECT_EQ(sword->direction, (engine::Vec2{0, -1}));
    }
    if (std::string(clip) == "Attack3") {
      ASSERT_TRUE(FramesUntil([&] { return !All<Laser>().empty(); }, 30));
      const engine::Vec2 aim = All<Laser>()[0]->direction;
      EXPECT_GT(aim.x, 0.8f) << "aimed down at the dummy ahead";
      EXPECT_LT(aim.y, 0);
      EXPECT_FLOAT_EQ(All<Laser>()[0]->damage, 4.6f * body->ATK);
    }
    ASSERT_TRUE(FramesUntil([&] { return kit->currentState != State::Attack; }, 120));
  }
  EXPECT_FALSE(HitsBy("MiraxaSword").empty());
  EXPECT_FALSE(HitsBy("MiraxaLaser").empty());
  EXPECT_FALSE(HitsBy("Miraxa(Clone)").empty()) << "the clips' blows";
  Seconds(3.4f);
  Tap(KeyCode::Mouse0);
  EXPECT_EQ(Clip(), "Attack1") << "the combo timer ran out";

  struct Gate {
    int state, attackIndex;
    bool drops;
  };
  for (const Gate& g : {Gate{12, 2, true}, Gate{12, 1, false}, Gate{12, 0, false}, Gate{2, 2, false}}) {
    for (飞剑射弹* s : All<飞剑射弹>()) engine::Destroy(s->gameObject());
    Frame();
    kit->attackIndex = g.attackIndex;
    kit->Animtrigger(g.state);
    EXPECT_EQ(All<飞剑射弹>().size(), g.drops ? 1u : 0u) << g.state << " at step " << g.attackIndex;
  }
}

// The laser fired at the hero's hand stays there while she moves: its offset from her is taken
// once she owns it, not while it is being made.
TEST_F(MiraxaTest, TheLaserStaysAtHerHandAsSheMoves) {
  Begin();
  body->FacetoDirection(1);
  kit->Skill3();
  ASSERT_EQ(All<Laser>().size(), 1u);
  Laser* laser = All<Laser>()[0];
  EXPECT_EQ(laser->direction, (engine::Vec2{1, 0})) << "no target: straight ahead";
  Frame();
  for (const engine::Vec2 to : {engine::Vec2{4, 0}, engine::Vec2{-3, 2}}) {
    const engine::Vec3 p = kit->transform()->position();
    kit->transform()->SetPosition({to.x, p.y + to.y, p.z});
    Frame();
    const engine::Vec2 hand = Here() + engine::Vec2{1, Miraxa::kLaserHeight};
    EXPECT_NEAR(laser->transform()->position().x, hand.x, 0.3f);
    EXPECT_NEAR(laser->transform()->position().y, hand.y, 0.3f);
  }
}

// The skill: 4 s cooldown, 5 s of flight; two drones fly out, strike the nearest foe (not the far
// one) half a second later and are gone half a second after that. Without a foe no drone goes.
TEST_F(MiraxaTest, TheSkillsTwoDronesStrikeTheNearestFoeWhileSheFlies) {
  Enemy* near = Dummy("Near", 5, 100000);
  Enemy* far = Dummy("Far", -14, 100000);
  Begin();
  Tap(KeyCode::E);
  EXPECT_EQ(kit->currentState, State::Skill);
  EXPECT_EQ(Clip(), "Eskill");
  EXPECT_FLOAT_EQ(kit->skillCD, 4 - kFrame);
  Frame();
  EXPECT_EQ(All<Drown>().size(), 2u);
  EXPECT_FLOAT_EQ(Gravity(), Miraxa::kFlightGravity);
  Seconds(1.2f);
  EXPECT_TRUE(All<Drown>().empty()) << "taken back after their strike";
  std::vector<std::string> struck;
  for (const auto& h : HitsBy(Miraxa::kDroneShotName)) struck.push_back(h["target"]);
  EXPECT_FALSE(struck.empty());
  EXPECT_EQ(std::count(struck.begin(), struck.end(), "Far"), 0);
  Tap(KeyCode::E);
  EXPECT_LT(kit->skillCD, 3) << "still cooling down: no second skill";
  int flown = 1 + 72 + 1;
  while (kit->currentState == State::Skill && flown < 400) {
    Frame();
    ++flown;
  }
  EXPECT_NEAR(flown, 300, 2) << "five seconds of flight";
  EXPECT_FLOAT_EQ(Gravity(), 角色基础代码::kGravityScale);

  // Far apart from both: the gear still shows, no drone flies.
  engine::Destroy(near->gameObject());
  engine::Destroy(far->gameObject());
  Frames(2);
  kit->skillCD = 0;
  Tap(KeyCode::E);
  Frame();
  EXPECT_EQ(kit->currentState, State::Skill);
  EXPECT_TRUE(All<Drown>().empty());
}

// Holding attack in flight ends the flight (gravity back to 7 for an instant) and starts the
// barrage, which hovers with gravity 0.
// A jump pressed on the ground in flight lifts her.
TEST_F(MiraxaTest, HoldingAttackInFlightTurnsItIntoTheBarrage) {
  Begin();
  const float ground = Here().y;
  Tap(KeyCode::E);
  Frames(3);
  ASSERT_EQ(kit->currentState, State::Skill);
  Tap(KeyCode::W);
  float top = ground;
  for (int i = 0; i < 20; ++i, Frame()) top = std::max(top, Here().y);
  EXPECT_GT(top - ground, 1) << "the flight's jump";
  Down(KeyCode::Mouse0);
  ASSERT_TRUE(FramesUntil([&] { return kit->currentState == State::SpecialAttack; }, 60));
  EXPECT_FLOAT_EQ(Gravity(), 0) << "the barrage hovers";
  EXPECT_EQ(Clip(), "Special_Attack");
  Up(KeyCode::Mouse0);
}

// A benched Miraxa keeps the cooldown she left with; it runs again once she is back.
TEST_F(MiraxaTest, TheSkillCooldownWaitsOnTheBench) {
  Begin();
  Tap(KeyCode::E);
  ASSERT_TRUE(FramesUntil([&] { return kit->currentState != State::Skill; }, 400));
  kit->skillCD = 3;
  Tap(KeyCode::Alpha2);
  ASSERT_TRUE(FramesUntil([&] { return !kit->oncontrol; }, 120));
  const float kept = kit->skillCD;
  Seconds(2);
  EXPECT_FLOAT_EQ(kit->skillCD, kept);
  Frames(35);
  Tap(KeyCode::Alpha1);
  ASSERT_TRUE(FramesUntil([&] { return kit->oncontrol; }, 60));
  Seconds(1);
  EXPECT_NEAR(kit->skillCD, kept - 1, 0.1f);
}

// Ultimate energy comes only from a quarter of each reported hit; Q with less than 3000 does
// nothing; with 3000 it spends them and plays the ultimate, whose clip sends out the swarm at the
// foe, and ends in idle.
TEST_F(MiraxaTest, TheUltimateIsFilledByAQuarterOfEveryHitAndSendsTheSwarm) {
  Dummy("Dummy", 6, 100000);
  Begin(true);
  Down(KeyCode::Mouse0);
  Seconds(2);
  Up(KeyCode::Mouse0);
  ASSERT_TRUE(FramesUntil([&] { return kit->currentState == State::Idle; }, 180));
  float dealt = 0;
  for (const auto& h : Events("hit"))
    if (h["source"] == "Miraxa(Clone)") dealt += h["damage"].get<float>();
  ASSERT_GT(dealt, 0);
  EXPECT_NEAR(kit->ult_energy, dealt * 0.25f, 0.01f) << "a quarter of what the barrage dealt";

  kit->ult_energy = 0;
  Attackdata hit;
  hit.setdata();
  hit.selfdamage = 11996;
  body->OnHit.Raise(hit);
  EXPECT_FLOAT_EQ(kit->ult_energy, 2999);
  Tap(KeyCode::Q);
  EXPECT_NE(kit->currentState, State::ULT) << "one short";
  hit.selfdamage = 4;
  body->OnHit.Raise(hit);
  Tap(KeyCode::Q);
  EXPECT_EQ(kit->currentState, State::ULT);
  EXPECT_FLOAT_EQ(kit->ult_energy, 0);
  EXPECT_TRUE(body->isInvincible);
  ASSERT_TRUE(FramesUntil([&] { return All<Drown>().size() == DroneSquad::kSquadSize; }, 60)) << "the swarm";
  ASSERT_TRUE(FramesUntil([&] { return kit->currentState != State::ULT; }, 300));
  EXPECT_EQ(kit->currentState, State::Idle);
  EXPECT_FALSE(body->isInvincible);
  ASSERT_TRUE(FramesUntil([&] { return All<Drown>().empty(); }, 120)) << "the finale takes the swarm back";
  EXPECT_FALSE(HitsBy(Miraxa::kDroneShotName).empty());
}

// Bought levels, asked at the moment of use: the overheat at level 3 lasts 4 s.
TEST_F(MiraxaTest, ABoughtLevelShortensTheOverheat) {
  Begin(false, 3);
  kit->heat = 99;
  Down(KeyCode::Mouse0);
  ASSERT_TRUE(FramesUntil([&] { return kit->overheat; }, 120));
  Up(KeyCode::Mouse0);
  EXPECT_FLOAT_EQ(kit->overheatTimer + kFrame, 4);
  EXPECT_NEAR(kit->EnergyBarFill(), 1, 0.01f) << "the bar counts down from the shorter time";
}

}  // namespace
}  // namespace modebody_test
