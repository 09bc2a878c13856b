// The mode-driven hero body and its modes, played through the heroes and controllers that drive it
// (each in its own calling order) with real keys: one tap of Jump per jump whatever the order, the
// dash, the combo, the cooldowns (a zero length included), the switch out and back, dropping
// through a one-way ledge, jumping in water and falling off a ledge.
#include <cmath>
#include <string>
#include <vector>

#include "combat/fx/fx.h"
#include "combat/fx/fxmanager.h"
#include "combat/melee/attackarea.h"
#include "engine/core/routine.h"
#include "engine/physics/platform_effector2d.h"
#include "game/world/onewayplatform.h"
#include "roster/modebody/newbehaviourscript.h"
#include "tests/heroes/modebody_fixture.h"

namespace modebody_test {
namespace {

// The six ways of driving the body: four heroes derived from it, a melee and a ranged controller.
const std::vector<std::string> kEveryCallingOrder = {"Aerolin", "Ilvane", "Traveler", "NewBehaviourScript",
                                                     "Sarokh", "Peloria"};

class PlayerMainCodeTest : public ModeBodyTest {
 protected:
  // The content's one-way ledge, its top at `at` (its underside 0.4 lower).
  static GameObject* Ledge(engine::Vec3 at) {
    engine::InstantiateParams p;
    p.position = at;
    return engine::Instantiate(engine::AssetRef<engine::Template>("ModebodyLedge"), p);
  }
  // A jump, the air jump near its top, and time to come down (on a ledge 5 up, if one is there).
  static void DoubleJumpAndLand() {
    Tap(KeyCode::W);
    Frames(16);
    Tap(KeyCode::W);
    Frames(70);
  }
};

engine::Routine WaitForever() {
  while (true) co_await engine::NextFrame();
}

// The jump request of the vertical axis (the held Jump key lifts it too) used to be remembered
// until the next movement step, which some heroes run after their jump and some only in physics
// steps: the same tap then spent the air jump as well. Whatever the order and however long the tap,
// one tap is one jump, and the next tap is the air jump. A frame runs no physics step about one
// time in six, so the tap is tried at every place in that rhythm.
TEST_F(PlayerMainCodeTest, OneTapOfJumpIsOneJumpInEveryCallingOrder) {
  for (const std::string& hero : kEveryCallingOrder) {
    for (int phase = 0; phase < 6; ++phase)
    for (int held : {1, 10}) {
      SCOPED_TRACE(hero + ", Jump held " + std::to_string(held) + " frames, phase " + std::to_string(phase));
      TearDown();
      SetUp();
      Play({hero});
      Frames(40 + phase);  // comes in falling and lands
      玩家主要代码* body = Body();
      ASSERT_NE(body, nullptr);
      ASSERT_TRUE(Standing(body));
      Hold(KeyCode::W, held);
      Frames(12);
      EXPECT_TRUE(body->jumping);
      EXPECT_EQ(body->jumpcount, 0) << "the ground jump used the one jump count";
      EXPECT_TRUE(body->jumpable) << "the air jump is still there";
      const float rising = body->rb->velocity().y;
      Tap(KeyCode::W);
      Frames(2);
      EXPECT_FALSE(body->jumpable) << "the second tap was the air jump";
      EXPECT_GT(body->rb->velocity().y, rising) << "and it pushed the hero up again";
      Frames(90);
      EXPECT_TRUE(Standing(body)) << "landed";
      EXPECT_EQ(body->jumpcount, 1);
    }
  }
}

// Walking moves at 0.7 of the speed; a dash moves fast for 0.15 s of game time while the hero is
// invincible and its vertical speed is clamped, leaves it running (1.2 of the speed) until the
// input stops, and a dash out of a run is faster still. Dash presses within 0.5 s do nothing.
TEST_F(PlayerMainCodeTest, WalkDashAndRun) {
  Play({"Traveler"});
  Frames(40);
  玩家主要代码* body = Body();
  auto x = [&] { return body->transform()->position().x; };
  Down(KeyCode::D);
  Frames(15);
  float from = x();
  Frames(30);
  EXPECT_NEAR((x() - from) / 0.5f, body->speed * 0.7f, 0.7f) << "walking";

  Tap(KeyCode::LeftShift);
  EXPECT_TRUE(body->Dashing);
  EXPECT_TRUE(body->isInvincible);
  EXPECT_FLOAT_EQ(body->WalkForce, 60) << "a dash from a walk";
  Frames(6);
  EXPECT_FLOAT_EQ(body->rb->gravityScale(), 0);
  Frames(6);
  EXPECT_FALSE(body->Dashing) << "the dash phase lasts 0.15 s";
  EXPECT_FALSE(body->isInvincible);
  EXPECT_TRUE(body->Running);
  Frames(10);
  from = x();
  Frames(30);
  EXPECT_NEAR((x() - from) / 0.5f, body->speed * 1.2f, 1.0f) << "running after the dash";

  Tap(KeyCode::LeftShift);
  EXPECT_FLOAT_EQ(body->WalkForce, 100) << "a dash out of a run";
  Frames(12);
  const float cooldownLeft = body->DashCD;
  EXPECT_GT(cooldownLeft, 0);
  Tap(KeyCode::LeftShift);
  EXPECT_FALSE(body->Dashing) << "a press within the 0.5 s cooldown does nothing";
  Up(KeyCode::D);
  Frames(20);
  EXPECT_FALSE(body->Running) << "the run ends with the input";
}

TEST_F(PlayerMainCodeTest, ADashClampsTheVerticalSpeed) {
  struct Case {
    float vy, expected;
  };
  for (const Case c : {Case{12, 5}, Case{-3, 0}, Case{-12, -5}}) {
    SCOPED_TRACE(c.vy);
    TearDown();
    SetUp();
    Play({"Traveler"});
    Frames(40);
    玩家主要代码* body = Body();
    body->rb->SetVelocity({0, c.vy});
    body->Dash();
    EXPECT_FLOAT_EQ(body->rb->velocity().y, c.expected);
  }
}

// The combo sends 1, 2, 3, 1 … as the clips end; an attack out of a dash sends 0 and leaves the
// combo where it was.
TEST_F(PlayerMainCodeTest, TheComboWrapsAndADashAttackIsItsOwnStep) {
  Play({"Traveler"});
  Frames(40);
  玩家主要代码* body = Body();
  std::vector<int> sent;
  for (int i = 0; i < 4; ++i) {
    const int before = body->attackcount;
    Hold(KeyCode::Mouse0, 2);
    sent.push_back(body->anim->GetInteger("attackcount"));
    EXPECT_NE(body->attackcount, before);
    Frames(40);  // the clip ends and makes the hero able to attack again
  }
  EXPECT_EQ(sent, (std::vector<int>{1, 2, 3, 1}));
  Tap(KeyCode::LeftShift);
  Frames(10);  // the dash phase is over, the dash's time is not
  const int next = body->attackcount;
  ASSERT_GT(body->DashTime, 0);
  Hold(KeyCode::Mouse0, 2);
  EXPECT_EQ(body->anim->GetInteger("attackcount"), 0);
  EXPECT_EQ(body->attackcount, next) << "the dash attack does not move the combo on";
}

// Cooldowns of no length are over at once, even in a frame of no time (a paused frame), in which
// the ratio used to become 1 - 0/0: NaN, never at or below 0 again, and the move lost for good.
TEST_F(PlayerMainCodeTest, AZeroCooldownLengthLeavesTheMoveUsable) {
  Play({"Traveler"});
  Frames(40);
  玩家主要代码* body = Body();
  body->Skillcooldown = 0;
  body->abilitycooldown = 0;
  body->Skillcooldownnow = body->abilitycooldownnow = 1;  // both just used
  engine::World::Get().Frame(0);  // a frame in which no time passes
  EXPECT_FALSE(std::isnan(body->Skillcooldownnow));
  EXPECT_FALSE(std::isnan(body->abilitycooldownnow));
  EXPECT_LE(body->Skillcooldownnow, 0);
  body->Skillcooldownnow = 1;
  body->cdadjust(0);  // back from the bench after no time
  EXPECT_FALSE(std::isnan(body->Skillcooldownnow));
  Frame();
  Hold(KeyCode::Q, 3);
  EXPECT_TRUE(body->isInvincible) << "the ultimate can be used";
  EXPECT_EQ(StateOf(body), "Ultimate");
}

// A hero benched for 10 s with a 20 s ultimate cooldown at 0.8 comes back at 0.3.
TEST_F(PlayerMainCodeTest, CooldownsRunOnWhileTheHeroIsBenched) {
  Play({"Traveler", "Ilvane"});
  Frames(40);
  玩家主要代码* traveler = Body(1);
  traveler->Skillcooldown = 20;
  traveler->Skillcooldownnow = 0.8f;
  Tap(KeyCode::Alpha2);
  Seconds(10);
  Tap(KeyCode::Alpha1);
  EXPECT_NEAR(traveler->Skillcooldownnow, 0.3f, 0.01f);
}

// Switching out takes control away at once, keeps the hero on the field until its attack clip is
// over, then deactivates it (its steps and routines stop); switching back in before that cancels it.
TEST_F(PlayerMainCodeTest, ASwitchedOutHeroLeavesWhenItsClipIsOver) {
  Play({"NewBehaviourScript", "Traveler"});
  Frames(40);
  auto* claymore = Body<NewBehaviourScript>(1);
  GameObject* out = claymore->gameObject();
  const engine::RoutineHandle routine = claymore->StartRoutine(WaitForever());
  Hold(KeyCode::Mouse0, 2);
  ASSERT_TRUE(claymore->attacking);
  Tap(KeyCode::Alpha2);
  EXPECT_FALSE(claymore->iscontrolable);
  EXPECT_TRUE(out->activeSelf()) << "the swing goes on";
  Frames(40);
  EXPECT_FALSE(out->activeSelf()) << "gone once the clip ended";
  EXPECT_FALSE(claymore->anim->enabled());
  EXPECT_FALSE(claymore->IsRoutineRunning(routine)) << "its routines stopped with it";

  // Back in and straight out again: the hero came back before its delayed call and stays.
  Seconds(1);
  Tap(KeyCode::Alpha1);
  EXPECT_TRUE(out->activeSelf());
  Seconds(1);
  Tap(KeyCode::Alpha2);
  Tap(KeyCode::Alpha1);  // refused by the switch cooldown: the hero stays out
  Frames(40);
  Seconds(0.6f);
  Tap(KeyCode::Alpha1);
  EXPECT_TRUE(out->activeSelf());
  EXPECT_TRUE(claymore->iscontrolable);
  Frames(30);
  EXPECT_TRUE(out->activeSelf()) << "the earlier delayed call found it controlled and left it";
}

// Without the hero-team frames (no team HUD in the scene) the switch-in still brings the hero in.
TEST_F(PlayerMainCodeTest, SwitchingInWithoutTheTeamFramesDoesNotFail) {
  Play({"Traveler", "Ilvane"});
  Frames(10);
  玩家主要代码* ilvane = Body(2);
  ilvane->playerController = nullptr;
  Tap(KeyCode::Alpha2);
  EXPECT_TRUE(ilvane->iscontrolable);
  ilvane->reset();
  EXPECT_TRUE(ilvane->iscontrolable);
}

// Double-jumping onto a one-way ledge, standing on it (the ledge knows its rider), holding down to
// drop through and landing on the floor below; the ledge holds again afterwards.
TEST_F(PlayerMainCodeTest, DownDropsTheHeroThroughAOneWayLedge) {
  Play({"Aerolin"});
  GameObject* ledge = Ledge({0.5f, 5, 0});
  ASSERT_NE(ledge, nullptr);
  auto* platform = ledge->GetComponent<OneWayPlatform>();
  Frames(40);
  玩家主要代码* body = Body();
  DoubleJumpAndLand();
  ASSERT_NEAR(FeetY(body), 5, 0.1f) << "standing on the ledge";
  EXPECT_TRUE(Standing(body));
  EXPECT_EQ(body->OneWayPlatform.Get(), ledge);
  EXPECT_EQ(platform->player.Get(), body->gameObject());

  Hold(KeyCode::S, 6);
  Frames(60);
  EXPECT_NEAR(FeetY(body), kFloorTop, 0.1f) << "dropped through to the floor";
  EXPECT_TRUE(Standing(body));
  EXPECT_EQ(body->OneWayPlatform.Get(), nullptr);
  EXPECT_EQ(platform->player.Get(), nullptr);
  EXPECT_EQ(ledge->GetComponent<engine::PlatformEffector2D>()->colliderMask, platform->layerI);
  ASSERT_EQ(Events("drop_through").size(), 1u);
  EXPECT_EQ(Events("drop_through")[0]["hero"], body->gameObject()->name());
}

// A ground jump under a one-way ledge takes the hero's head up into it and the hero falls back
// through it: that is no landing (the jump used to end at the apex, with the jump count back and a
// third jump free). A double jump takes the hero above the ledge, and it lands on it from above.
TEST_F(PlayerMainCodeTest, JumpingUpIntoALedgeIsNoLandingAndTheHeroLandsOnItFromAbove) {
  for (const std::string& hero : kEveryCallingOrder) {
    SCOPED_TRACE(hero);
    TearDown();
    SetUp();
    Play({hero});
    GameObject* ledge = Ledge({0, 5, 0});  // its underside at 4.6: within a head's reach
    ASSERT_NE(ledge, nullptr);
    Frames(40);
    玩家主要代码* body = Body();
    ASSERT_TRUE(Standing(body));

    Tap(KeyCode::W);
    float highest = FeetY(body);
    bool landedInTheAir = false;
    for (int f = 0; f < 100; ++f) {
      Frame();
      highest = std::max(highest, FeetY(body));
      if (!body->jumping && FeetY(body) > kFloorTop + 0.3f) landedInTheAir = true;
    }
    ASSERT_GT(highest + 2.4f, 4.6f) << "the head went up into the ledge";
    ASSERT_LT(highest, 4.6f) << "but the feet stayed below it";
    EXPECT_FALSE(landedInTheAir);
    EXPECT_NEAR(FeetY(body), kFloorTop, 0.1f) << "it fell back to the floor";
    EXPECT_TRUE(Standing(body));
    EXPECT_EQ(body->OneWayPlatform.Get(), nullptr) << "it never stood on the ledge";

    DoubleJumpAndLand();
    EXPECT_NEAR(FeetY(body), 5, 0.1f) << "standing on the ledge";
    EXPECT_TRUE(Standing(body));
    EXPECT_EQ(body->jumpcount, 1);
    EXPECT_EQ(body->OneWayPlatform.Get(), ledge);
  }
}

// Holding Attack in the air gives one jump attack; the next needs Attack let go and the 0.55 s
// cooldown over.
TEST_F(PlayerMainCodeTest, OneJumpAttackPerPressOfAttack) {
  Play({"Traveler"});
  Frames(40);
  玩家主要代码* body = Body();
  Tap(KeyCode::W);
  Frames(4);
  Down(KeyCode::Mouse0);
  Frame();
  EXPECT_TRUE(body->jumpattacking);
  EXPECT_TRUE(body->mousedown);
  const float cooldown = body->JAcd;
  EXPECT_NEAR(cooldown, 0.55f, 0.03f);
  Frames(20);
  EXPECT_FALSE(body->jumpattacking) << "one attack for one press";
  Up(KeyCode::Mouse0);
  Frame();
  EXPECT_FALSE(body->mousedown);
}

// In water the jump is slower (20 against 24 on land) and never runs out: the jump count does not
// gate it there. Whatever the hero's calling order, the jump sets its speed in the frame it is asked.
TEST_F(PlayerMainCodeTest, InWaterTheJumpIsSlowerAndNeverRunsOut) {
  for (const std::string& hero : kEveryCallingOrder) {
    SCOPED_TRACE(hero);
    TearDown();
    SetUp();
    GameObject* pool = scene->CreateObject("Pool");
    pool->SetLayer(engine::ProjectSettings::Get().NameToLayer("Water"));
    pool->transform()->SetPosition({0, kFloorTop + 2, 0});
    pool->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Static);
    auto* water = pool->AddComponent<engine::BoxCollider2D>();
    water->SetSize({8, 4});
    water->SetIsTrigger(true);
    Play({hero});
    Frames(40);
    玩家主要代码* body = Body();
    ASSERT_TRUE(body->istouchingwater);
    ASSERT_TRUE(Standing(body));
    std::vector<float> speeds;
    for (int i = 0; i < 4; ++i) {
      Tap(KeyCode::W);
      speeds.push_back(body->rb->velocity().y);
      Frames(8);
    }
    EXPECT_EQ(speeds, (std::vector<float>{20, 20, 20, 20})) << "the third and fourth jumps too";
    EXPECT_EQ(body->jumpcount, 0);
  }
}

// Walking off a ledge (here: let go high above the floor, not jumping) turns into a fall once the
// hero drops faster than 15: no attack and no skill until it lands, and the landing gives both back
// with the air jump.
TEST_F(PlayerMainCodeTest, FallingOffALedgeLocksTheMovesUntilTheLanding) {
  for (const std::string& hero : kEveryCallingOrder) {
    SCOPED_TRACE(hero);
    TearDown();
    SetUp();
    Play({hero});
    Frames(40);
    玩家主要代码* body = Body();
    ASSERT_TRUE(Standing(body));
    body->PlaceCentreAt(body->BodyCentre() + engine::Vec3{0, 12, 0});
    Frames(4);
    EXPECT_FALSE(body->jumping) << "not falling fast yet";
    EXPECT_TRUE(body->attackable);
    int frames = 0;
    while (!body->jumping && frames++ < 60) Frame();
    ASSERT_TRUE(body->jumping) << "the fall was noticed";
    EXPECT_LT(body->rb->velocity().y, -15);
    EXPECT_TRUE(body->anim->GetBool("falling"));
    EXPECT_FALSE(body->attackable);
    EXPECT_FALSE(body->abilityable);
    Hold(KeyCode::E, 2);
    EXPECT_LE(body->abilitycooldownnow, 0) << "no skill in the fall";
    Frames(90);
    ASSERT_TRUE(Standing(body));
    EXPECT_TRUE(body->attackable);
    EXPECT_TRUE(body->abilityable);
    EXPECT_EQ(body->jumpcount, 1);
  }
}

// A swing shows the target-lock marker on the nearest enemy: the marker's effect is told its target,
// so it sits on the target's main body at half that body's size.
TEST_F(PlayerMainCodeTest, TheLockMarkerSitsOnTheNearestEnemysMainBody) {
  auto* effects = scene->CreateObject("Effects")->AddComponent<FXManager>();
  effects->Fxlist = {{"冲击", engine::AssetRef<engine::Template>("FXImpact")},
                     {"锁定", engine::AssetRef<engine::Template>("FXLockMarker")}};
  Enemy* dummy = Dummy("Dummy", 3);
  GameObject* chest = scene->CreateObject("Chest", dummy->gameObject());
  chest->transform()->SetLocalPosition({0, 1.2f, 0});
  chest->transform()->SetLocalScale({1.6f, 1.6f, 1});
  dummy->MainBody = chest;
  Play({"NewBehaviourScript"});
  Frames(40);
  auto* hero = Body<NewBehaviourScript>();
  ASSERT_NE(hero, nullptr);
  Hold(KeyCode::Mouse0, 2);
  for (int f = 0; f < 40 && !hero->TargetLock; ++f) Frame();  // the swing's clip reaches its strike
  Frame();                                                      // and the marker's effect takes a step
  GameObject* marker = hero->TargetLock.Get();
  ASSERT_NE(marker, nullptr);
  EXPECT_TRUE(marker->activeSelf());
  auto* effect = marker->GetComponent<FX>();
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->Target.Get(), dummy->gameObject());
  const engine::Vec3 at = marker->transform()->position(), body = chest->transform()->position();
  EXPECT_NEAR(at.x, body.x, 1e-4f);
  EXPECT_NEAR(at.y, body.y, 1e-4f) << "on the main body, not at the enemy's feet";
  EXPECT_NEAR(marker->transform()->localScale().x, 0.8f, 1e-4f) << "half the main body's size";
}

}  // namespace
}  // namespace modebody_test
