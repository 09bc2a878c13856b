// The creature body's life: set-up from scene values, the death sequence and its delayed calls in
// game time, respawning dummies, agent-played heroes, the parry stance, cutscene pauses, the frame
// freeze, water, health restore and the upgrade level from stored settings.
#include <filesystem>
#include <functional>
#include <vector>

#include "combat/body/attackdata.h"
#include "combat/body/enemy.h"
#include "tests/combat/combat_fixture.h"
#include "enemies/agent/combat_agent.h"
#include "heroes/input/gameplaypanelinputlock.h"
#include "engine/anim/animator.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "combat/feedback/healthbar.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/store/settings.h"
#include "tests/support/sprite_pivot_cases.h"

using combat_test::CombatScene;
using E = Mainbehavier::Element;

namespace {

// Adds nothing to the scene. The tests make their own bodies because most of what they check
// depends on values written before set-up.
class BodyLife : public CombatScene {};

TEST_F(BodyLife, SetUpNormalisesHealthFromSceneValues) {
  struct Case {
    float max, health, wantMax, wantHealth;
  };
  // A maximum of 0 is taken from health, so 0/30 becomes 30/30. A set maximum wins over health in
  // both directions: 30 is filled up to 50 and 80 is cut down to 50.
  const Case cases[] = {{0, 30, 30, 30}, {50, 30, 50, 50}, {50, 80, 50, 50}};
  for (const Case& c : cases) {
    // The callback writes the scene values before the body wakes, since set-up reads them only
    // once.
    Mainbehavier* b = MakeBody("B", {0, 0}, "enemy", [&](Mainbehavier& m) {
      m.MaxHealth = c.max;
      m.health = c.health;
    });
    Wake({b});
    EXPECT_FLOAT_EQ(b->MaxHealth, c.wantMax) << c.max << "/" << c.health;
    EXPECT_FLOAT_EQ(b->health, c.wantHealth) << c.max << "/" << c.health;
    EXPECT_EQ(b->direction, 1) << "a direction of 0 faces right";
    EXPECT_TRUE(b->walkable && b->ai && b->attackable);
    EXPECT_FLOAT_EQ(b->rb->gravityScale(), 0) << "the test took gravity away after set-up";
    engine::Destroy(b->gameObject());
    Frames(1);
  }
}

TEST_F(BodyLife, SetUpTakesTheGameManagerAssetsAndTunesTheRigidBody) {
  Mainbehavier* b = MakeBody("B", {0, 0});
  // A plain frame is used in place of Wake, which would switch gravity off and hide the 7 that
  // set-up writes.
  Frames(1);
  EXPECT_EQ(b->Initialized, 1);
  EXPECT_EQ(b->Gamemanager.Get(), gm);
  // Layers are stored as bit masks, so layer n appears as 1 shifted left by n and not as n itself.
  EXPECT_EQ(b->ground.value, 1 << combat_test::kGroundLayer);
  ASSERT_EQ(b->colliders.size(), 3u);
  EXPECT_EQ(b->colliders[0].value, 1 << combat_test::kWaterLayer);
  EXPECT_FLOAT_EQ(b->rb->gravityScale(), 7);
  EXPECT_FLOAT_EQ(b->rb->linearDrag(), 1);
  EXPECT_EQ(b->rb->collisionDetectionMode(), engine::CollisionDetectionMode2D::Continuous);
  EXPECT_EQ(b->upcoll.Get(), b->GetComponent<engine::BoxCollider2D>());
  // 5 is below the maximum, so a set-up that ran again would fill it back up and be noticed.
  b->health = 5;
  b->Initialize();
  EXPECT_FLOAT_EQ(b->health, 5) << "a second set-up does nothing";
}

// Without the object tagged "GameController" the set-up ends quietly instead of crashing.
TEST_F(BodyLife, MissingGameControllerEndsTheSetUpQuietly) {
  // Removing the tag hides the game manager from the lookup while the object itself stays alive
  // for the fixture.
  gm->gameObject()->SetTag("Untagged");
  Mainbehavier* b = MakeBody("Lonely", {0, 0}, "enemy", [](Mainbehavier& m) { m.MaxHealth = 0; });
  Frames(3);
  EXPECT_EQ(b->Initialized, 1);
  EXPECT_FALSE(b->Gamemanager);
  // The body may have no rigid body handle at this point, so the handle is tested before gravity
  // is read. A value of 7 would mean set-up had carried on.
  EXPECT_FALSE(b->rb.Get() && b->rb->gravityScale() == 7) << "the rest of the set-up did not run";
  b->gethit(10, 1, 0, E::无);  // and the body still takes hits
  EXPECT_FLOAT_EQ(b->health, 90);
}

TEST_F(BodyLife, DisControlableKeepsEveryGateClosedAfterStart) {
  Mainbehavier* b = MakeBody("Prop", {0, 0}, "enemy", [](Mainbehavier& m) { m.DisControlable = true; });
  Wake({b});
  // The gates are joined with or, so a single one left open fails the check.
  EXPECT_FALSE(b->ai || b->walkable || b->attackable || b->jumpable || b->turnaroundable || b->abilityable);
}

// The delayed death event counts game seconds: at half speed it comes after 3 real seconds.
TEST_F(BodyLife, EnemyDeathClosesGatesDissolvesAndGoesAfterOneAndAHalfGameSeconds) {
  Mainbehavier* b = MakeBody("Slime", {0, 0});
  Wake({b});
  // The engine reference turns false once the object is destroyed. The raw body pointer gives no
  // such sign and must not be read after that.
  engine::Ref<engine::GameObject> obj = b->gameObject();
  gamemanager::SetGameplayTimeScale(0.5f);
  b->health = 0;
  // Death is noticed by the frame step and not by the write to health, so a frame has to run
  // first.
  Frames(1);
  EXPECT_TRUE(b->isdead);
  EXPECT_TRUE(b->isdissolve);
  EXPECT_FALSE(b->ai || b->walkable || b->attackable);
  // Opens the gate by hand to show that closing it is repeated and not done just once at death.
  b->EnableAi();
  Frames(1);
  EXPECT_FALSE(b->ai) << "gates are closed again on every frame while dead";
  int deaths = 0;
  for (const auto& e : engine::GameEvents::Recent()) deaths += e.value("event", "") == "death";
  EXPECT_EQ(deaths, 1) << "the death is announced once";

  // At half speed 2.8 real seconds are 1.4 game seconds, and 0.3 more bring the total to 1.55,
  // past the limit of 1.5. Counted in real time, the body would have gone long before the first
  // check.
  RunSeconds(2.8f);
  ASSERT_TRUE(obj) << "1.4 game seconds: still there";
  EXPECT_LT(b->fade, 1) << "the dissolve runs in the physics step";
  RunSeconds(0.3f);
  EXPECT_FALSE(obj) << "gone after 1.5 game seconds";
}

TEST_F(BodyLife, HeroDeathBlocksSwitchingAndAsksForTheSwitchOnlyWhileStillCurrent) {
  struct Case {
    bool isCurrentHero;
    bool switchAsked;
  };
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    Mainbehavier* hero = MakeBody("Hero", {0, 0}, "Player", [](Mainbehavier& m) { m.team = Mainbehavier::Team::Player; });
    Wake({hero});
    engine::Ref<engine::GameObject> obj = hero->gameObject();
    // For the second case the current player is set to some other object, so that this hero dies
    // while not in play.
    gm->player = c.isCurrentHero ? hero->gameObject() : gm->gameObject();
    // Opened again for each case, because the death in the previous one has left it closed.
    gm->changecharacterable = true;
    engine::Log::Capture log;
    hero->health = -5;
    Frames(1);
    EXPECT_FALSE(gm->changecharacterable) << "switching is blocked at once";
    // The request falls between 0.9 and 1.1 s after death, while the object still exists. The last
    // 0.5 s carry the total past 1.5 s, when it is removed.
    RunSeconds(0.9f);
    EXPECT_FALSE(log.Contains("gamemanager: changecharacter"));
    RunSeconds(0.2f);
    EXPECT_EQ(log.Contains("gamemanager: changecharacter"), c.switchAsked) << c.isCurrentHero;
    EXPECT_TRUE(obj);
    RunSeconds(0.5f);
    EXPECT_FALSE(obj) << "destroyed 1.5 s after death";
  }
}

// Only a boss's delayed death event asks the game manager for the battle summary: its hidden panel
// comes up.
TEST_F(BodyLife, BossDeathAsksForTheBattleSummaryAnOrdinaryOneDoesNot) {
  for (Enemy::EnemyType kind : {Enemy::EnemyType::Boss, Enemy::EnemyType::Normal}) {
    engine::GameObject* summary = scene->CreateObject("BattleSummary");
    // The summary starts hidden, so finding it active later can only mean that it was asked for.
    summary->SetActive(false);
    gm->BattleSummary = summary;
    engine::GameObject* o = scene->CreateObject("Foe");
    // Kept inactive while components and fields are filled in, so that set-up meets the final
    // enemy type and health when the object is switched on.
    o->SetActive(false);
    o->SetTag("enemy");
    o->AddComponent<engine::Rigidbody2D>();
    o->AddComponent<engine::BoxCollider2D>();
    auto* e = o->AddComponent<Enemy>();
    e->enemyType = kind;
    e->health = 10;
    o->SetActive(true);
    Frames(1);
    engine::Ref<engine::GameObject> obj = o;
    e->health = 0;
    // 1.4 s is just short of the death event and 0.2 s more passes it, so the panel and the
    // removal are tied to the same moment.
    RunSeconds(1.4f);
    EXPECT_FALSE(summary->activeSelf()) << "not before the death event";
    RunSeconds(0.2f);
    EXPECT_FALSE(obj);
    EXPECT_EQ(summary->activeSelf(), kind == Enemy::EnemyType::Boss);
    // The next case brings its own panel, so this one must not remain in the scene.
    engine::Destroy(summary);
    GameplayPanelInputLock::ForceResetForPlayMode();  // the shown panel held the input lock
  }
}

TEST_F(BodyLife, RespawningDummyIsRefilledAndNeverDies) {
  Mainbehavier* dummy = MakeBody("Dummy", {0, 0}, "enemy", [](Mainbehavier& m) {
    m.respawn = true;
    m.MaxHealth = 300;
  });
  Wake({dummy});
  engine::Ref<engine::GameObject> obj = dummy->gameObject();
  // 300 - 500 leaves -200, and one frame later health is back at the maximum. The 2 s that follow
  // are longer than the 1.5 s an ordinary body has after death.
  dummy->gethit(500, 1, 0, E::无);
  Frames(1);
  EXPECT_FLOAT_EQ(dummy->health, 300);
  EXPECT_FALSE(dummy->isdead);
  RunSeconds(2);
  EXPECT_TRUE(obj);
}

TEST_F(BodyLife, AgentPlayedHeroHandsEveryDeadFrameToTheAgent) {
  Mainbehavier* hero = MakeBody("Agent", {0, 0}, "Player", [](Mainbehavier& m) {
    m.team = Mainbehavier::Team::Player;
    m.isagent = true;
  });
  auto* agent = hero->gameObject()->AddComponent<CombatAgent>();
  Wake({hero});
  // These three calls add up to a reward of 0.2. The death then costs 1, which gives the -0.8
  // recorded for the finished episode.
  agent->GoalReached();
  agent->Reward();
  agent->GetHit();
  EXPECT_NEAR(agent->CumulativeReward, 0.2f, 1e-6);
  hero->health = 0;
  Frames(1);
  EXPECT_NEAR(agent->LastEpisodeReward(), -0.8f, 1e-6) << "the episode that ended summed its rewards";
  EXPECT_NEAR(agent->CumulativeReward, 0, 1e-6) << "and the next one starts afresh";
  EXPECT_EQ(agent->CompletedEpisodes(), 1);
  // Nothing refills health here, so both further frames find it at 0 and end an episode each,
  // taking the count from 1 to 3.
  Frames(2);
  EXPECT_EQ(agent->CompletedEpisodes(), 3) << "every frame at 0 health goes to the agent";
  EXPECT_FALSE(hero->isdead) << "the body's own death sequence does not run";
  RunSeconds(2);
  EXPECT_TRUE(hero->gameObject() != nullptr);
}

TEST_F(BodyLife, OnlyTheLatestParryStanceEndsIt) {
  Mainbehavier* b = MakeBody("Parrier", {0, 0}, "Player", [](Mainbehavier& m) { m.team = Mainbehavier::Team::Player; });
  Wake({b});
  b->StartParry();
  EXPECT_TRUE(b->parrying && b->attacking);
  EXPECT_FALSE(b->walkable);
  // The second stance begins 0.5 s into the first. At 1.2 s from the start it still holds, though
  // the first would have run out by then, and 1.1 s after its own start it has ended.
  RunSeconds(0.5f);
  b->StartParry();
  RunSeconds(0.7f);
  EXPECT_TRUE(b->parrying) << "the first stance's timer was cancelled";
  RunSeconds(0.4f);
  EXPECT_FALSE(b->parrying);
  EXPECT_TRUE(b->walkable) << "the end of the stance reopens the gates";
}

TEST_F(BodyLife, StopAttackingEndsAParryAndResetsTheAttack) {
  Mainbehavier* b = MakeBody("Fighter", {0, 0});
  Wake({b});
  // The stance is set by hand, without StartParry, so no timer is running and only StopAttacking
  // can end it.
  b->parrying = true;
  b->attacking = true;
  b->jumping = true;
  b->strengthy = 4;
  b->currentElement = E::雷;
  // Closes the gates first; otherwise finding them open afterwards would prove nothing.
  b->DisableEverything();
  b->StopAttacking();
  EXPECT_FALSE(b->parrying || b->attacking);
  EXPECT_TRUE(b->walkable && b->turnaroundable);
  EXPECT_TRUE(b->jumpable) << "the parry's end reopened everything";
  EXPECT_EQ(b->currentElement, E::无);
  EXPECT_FLOAT_EQ(b->strengthy, 0);
}

TEST_F(BodyLife, CutsceneModeClosesGatesAndStopsEnemyAnimatorsUntilFreePlay) {
  Mainbehavier* enemy = MakeBody("Enemy", {0, 0});
  Mainbehavier* hero = MakeBody("Hero", {3, 0}, "Player", [](Mainbehavier& m) { m.team = Mainbehavier::Team::Player; });
  auto* ea = enemy->gameObject()->AddComponent<engine::Animator>();
  auto* ha = hero->gameObject()->AddComponent<engine::Animator>();
  Wake({enemy, hero});
  // The animator handles are assigned after waking, so the pause below acts on exactly these
  // components.
  enemy->anim = ea;
  hero->anim = ha;
  // Despite its name, GamePlay is the mode that holds the bodies still; Normal is the one that
  // gives control back.
  gm->gameMode = gamemanager::GameMode::GamePlay;
  RunSeconds(0.1f);
  EXPECT_TRUE(enemy->isPause);
  EXPECT_FALSE(enemy->walkable || hero->walkable || hero->ai);
  EXPECT_FALSE(ea->enabled());
  EXPECT_TRUE(ha->enabled()) << "heroes keep their animator";
  gm->gameMode = gamemanager::GameMode::Normal;
  RunSeconds(0.1f);
  EXPECT_FALSE(enemy->isPause);
  EXPECT_TRUE(enemy->walkable && enemy->ai);
  EXPECT_TRUE(ea->enabled());
}

TEST_F(BodyLife, FrameFreezeRampsTheTimeScaleBackOverItsLength) {
  Mainbehavier* b = MakeBody("B", {0, 0});
  Wake({b});
  // Each physics step lifts the scale by the step length over the freeze length, 0.02 / 0.2 = 0.1.
  // Five steps give 0.5, and the eleventh must stop at 1 and not go on to 1.1.
  b->FrameFrozen(0.2f);
  b->FixedUpdate();
  EXPECT_NEAR(engine::Time::timeScale(), 0.1f, 1e-4);
  for (int i = 0; i < 4; ++i) b->FixedUpdate();
  EXPECT_NEAR(engine::Time::timeScale(), 0.5f, 1e-4);
  for (int i = 0; i < 6; ++i) b->FixedUpdate();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
  // The pause has priority over the ramp: the same first step that gave 0.1 above now has to leave
  // the scale at 0.
  gm->gameStatus = true;  // paused: the ramp cannot lift the scale
  b->FrameFrozen(0.2f);
  b->FixedUpdate();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
}

TEST_F(BodyLife, ForcesDecayEachPhysicsStep) {
  Mainbehavier* b = MakeBody("B", {0, 0});
  Wake({b});
  b->Force = 10;
  b->WalkForce = -20;
  b->StickForce = {8, -4};
  // One step takes a tenth off Force and WalkForce and a quarter off StickForce, whatever the
  // sign: 10 becomes 9, -20 becomes -18, and 8 and -4 become 6 and -3.
  b->FixedUpdate();
  EXPECT_FLOAT_EQ(b->Force, 9);
  EXPECT_FLOAT_EQ(b->WalkForce, -18);
  EXPECT_FLOAT_EQ(b->StickForce.x, 6);
  EXPECT_FLOAT_EQ(b->StickForce.y, -3);
}

TEST_F(BodyLife, EnteringWaterTwiceChangesDampingAndSpeedOnce) {
  engine::GameObject* water = scene->CreateObject("Water");
  water->SetLayer(combat_test::kWaterLayer);
  water->transform()->SetPosition({0, 0, 0});
  auto* wc = water->AddComponent<engine::BoxCollider2D>();
  // The area reaches 10 units to each side of the origin, so the body starts inside it and the
  // later move to x = 50 takes it clearly out.
  wc->SetSize({20, 20});
  wc->SetIsTrigger(true);
  Mainbehavier* b = MakeBody("Swimmer", {0, 0}, "enemy", [](Mainbehavier& m) { m.speed = 8; });
  Wake({b});
  RunSeconds(0.2f);
  EXPECT_TRUE(b->istouchingwater);
  EXPECT_FLOAT_EQ(b->speed, 4);
  EXPECT_FLOAT_EQ(b->rb->linearDrag(), 13);
  // The body is still touching the water, and a second entry would halve 4 to 2. Because the
  // change is made once, leaving can restore exactly 8 and a drag of 1.
  RunSeconds(0.2f);
  EXPECT_FLOAT_EQ(b->speed, 4) << "still in the same water: no second halving";
  EXPECT_FLOAT_EQ(b->rb->linearDrag(), 13);
  b->rb->SetPosition({50, 0});
  RunSeconds(0.1f);
  EXPECT_FALSE(b->istouchingwater);
  EXPECT_FLOAT_EQ(b->speed, 8);
  EXPECT_FLOAT_EQ(b->rb->linearDrag(), 1);
}

TEST_F(BodyLife, RestoreHealthClampsToTheMaximumAndIgnoresNothing) {
  Mainbehavier* b = MakeBody("B", {0, 0}, "enemy", [](Mainbehavier& m) { m.MaxHealth = 100; });
  Wake({b});
  b->health = 90;
  b->RestoreHealth(30);
  EXPECT_FLOAT_EQ(b->health, 100);
  // No frame runs between this write and the restore, so the death sequence cannot start. -10 + 5
  // is still below zero, which is why the result is 0 and not -5.
  b->health = -10;
  b->RestoreHealth(5);
  EXPECT_FLOAT_EQ(b->health, 0) << "clamped from below too";
  b->RestoreHealth(-5);
  EXPECT_FLOAT_EQ(b->health, 0);
}

// A developer's key, kept on purpose: while P is held every body turns 5 degrees a frame.
TEST_F(BodyLife, HoldingPTurnsEveryBodyFiveDegreesAFrame) {
  // Queued keys need an input system to receive them, so one is made sure of before the first key
  // is sent.
  engine::EnsureInputSystem();
  Mainbehavier* a = MakeBody("A", {0, 0});
  Mainbehavier* b = MakeBody("B", {5, 0});
  Wake({a, b});
  engine::Input::QueueKey(engine::KeyCode::P, true);
  // Three frames of 5 degrees make 15 on both bodies. After the release two more frames run, which
  // would show 25 if the key still counted as held.
  Frames(3);
  EXPECT_NEAR(a->transform()->eulerAngles().z, 15, 1e-3);
  EXPECT_NEAR(b->transform()->eulerAngles().z, 15, 1e-3);
  engine::Input::QueueKey(engine::KeyCode::P, false);
  Frames(2);
  EXPECT_NEAR(a->transform()->eulerAngles().z, 15, 1e-3) << "released: no more turning";
}

TEST_F(BodyLife, MirroringSignFollowsTheXScalesOfTheWholeHierarchy) {
  engine::GameObject* parent = scene->CreateObject("Parent");
  Mainbehavier* b = MakeBody("Child", {0, 0});
  b->gameObject()->SetParent(parent);
  // Each row holds the parent's x scale, the child's x scale and the expected sign. The result is
  // the opposite of the product's sign and ignores its size: -1 x -2 is positive and gives -1,
  // while 3 x -1 is negative and gives 1.
  const float cases[][3] = {{1, 1, -1}, {-1, 1, 1}, {-1, -2, -1}, {3, -1, 1}};
  for (const auto& c : cases) {
    parent->transform()->SetLocalScale({c[0], 1, 1});
    b->transform()->SetLocalScale({c[1], 1, 1});
    EXPECT_FLOAT_EQ(b->GetTotalRotationZ(), c[2]) << c[0] << " x " << c[1];
  }
}

TEST_F(BodyLife, WorldBarIsMadeFromTheTemplateUnlessTheTypeHidesIt) {
  struct Case {
    Mainbehavier::CreatureType type;
    const char* tag;
    bool bar;
  };
  const Case cases[] = {{Mainbehavier::CreatureType::Normal, "Player", true},
                        {Mainbehavier::CreatureType::Normal, "enemy", true},
                        {Mainbehavier::CreatureType::NoHealthbar, "enemy", false},
                        {Mainbehavier::CreatureType::NoUI, "enemy", false}};
  for (const Case& c : cases) {
    Mainbehavier* b = MakeBody("B", {0, 0}, c.tag, [&](Mainbehavier& m) {
      m.CType = c.type;
      m.hb1 = engine::AssetRef<engine::Template>("TrainingHealthBar");
      m.MaxHealth = 80;
      m.height = 2;
      m.toughnessmax = 12;
    });
    Wake({b});
    b->ShowHealthBar();
    HealthBar* bar = b->healthbar.Get();
    ASSERT_EQ(bar != nullptr, c.bar) << static_cast<int>(c.type);
    if (bar) {
      EXPECT_TRUE(bar->gameObject()->IsChildOf(b->gameObject()));
      // There are two kinds of bar and they keep the maximum in different fields, so the bar is
      // asked which kind it is first.
      EXPECT_FLOAT_EQ(bar->isImageBar() ? bar->maxhealth : bar->max, 80);
      // Compares two truths, so it works both ways: the player's bar must have this green and the
      // enemy's must not.
      EXPECT_EQ(bar->fill->color == combat_test::Rgb(99, 180, 66), std::string(c.tag) == "Player");
      // A heavy hit without damage adds 6 poise and leaves health alone, so the poise slider
      // should read 6 out of 12.
      b->gethit(0, 1, 0, E::无, Mainbehavier::hitmode::z重击, 0);
      Frames(2);
      EXPECT_FLOAT_EQ(bar->stiffnessslider->maxValue(), 12) << "the physics step writes the poise";
      EXPECT_FLOAT_EQ(bar->stiffnessslider->value(), 6);
      // The bar must follow the move within one frame: y = 1 plus the height of 2 gives 3.
      b->transform()->SetPosition({3, 1, 0});
      Frames(1);
      EXPECT_EQ(bar->transform()->position(), engine::Vec3(3, 3, 0)) << "placed height above the body";
    }
    engine::Destroy(b->gameObject());
    Frames(1);
  }
}

TEST_F(BodyLife, FrameStepWritesTheSpritesShaderValues) {
  Mainbehavier* b = MakeBody("Dummy", {0, 0}, "enemy", [](Mainbehavier& m) {
    m.gameObject()->AddComponent<engine::SpriteRenderer>()->SetSprite(engine::AssetRef<engine::Sprite>("training/dummy_idle_0"));
  });
  Wake({b});
  // Turned after waking, so the next frame step has to pick up the new angle. The sign factor of
  // an unmirrored body is -1, which turns 30 into -30.
  b->transform()->SetLocalEulerAngles({0, 0, 30});
  Frames(1);
  ASSERT_TRUE(b->material);
  const auto& s = *b->_s;
  const float w = static_cast<float>(s.texture->width()), h = static_cast<float>(s.texture->height());
  EXPECT_EQ(b->material->GetVector("_Unit"), (engine::Vec4{w, h, 0, 0}));
  EXPECT_NEAR(b->material->GetFloat("_Angle"), -30, 1e-3) << "an unmirrored body flips the angle's sign";
}

// The pivot is written in the uvs the sprite is drawn with, the same value the pixel sprite driver
// writes for the same sprite (one table for both).
TEST_F(BodyLife, FrameStepWritesThePivotInTheSpritesUvs) {
  // Taken out of the callback so that the loop can change the sprite on the renderer the body
  // already has.
  engine::SpriteRenderer* r = nullptr;
  Mainbehavier* b = MakeBody("Dummy", {0, 0}, "enemy", [&](Mainbehavier& m) {
    r = m.gameObject()->AddComponent<engine::SpriteRenderer>();
  });
  for (const testsupport::SpritePivotCase& c : testsupport::kSpritePivotCases) {
    // The sprite is in place before the first frame runs, and after every change one frame is
    // enough for the shader values to follow.
    r->SetSprite(testsupport::PivotCaseSprite(c));
    Frames(1);
    ASSERT_TRUE(b->material);
    const engine::Vec4 pivot = b->material->GetVector("_Pivot");
    EXPECT_FLOAT_EQ(pivot.x, c.uv.x) << c.what;
    EXPECT_FLOAT_EQ(pivot.y, c.uv.y) << c.what;
    EXPECT_EQ(b->material->GetVector("_Unit"), (engine::Vec4{64, 32, 0, 0})) << c.what;
  }
}

// The body keeps the handles of the sprite it wrote for and of that sprite's sheet between frames;
// a renderer that shows another sprite, or a sprite moved to another sheet, must be followed at
// once, or the shader would measure texels on the old sheet.
TEST_F(BodyLife, FrameStepFollowsTheSpriteAndSheetBehindTheRenderer) {
  engine::SpriteRenderer* r = nullptr;
  Mainbehavier* b = MakeBody("Dummy", {0, 0}, "enemy", [&](Mainbehavier& m) {
    r = m.gameObject()->AddComponent<engine::SpriteRenderer>();
  });
  // Makes an opaque white sheet with four bytes per pixel. Only its size matters here, as that is
  // what ends up in _Unit.
  auto sheetOf = [](int w, int h, const char* name) {
    return engine::Texture::FromRgba(w, h, std::vector<uint8_t>(static_cast<size_t>(w * h * 4), 255), name);
  };
  auto first = engine::Sprite::Create(sheetOf(64, 32, "first-sheet"), 0, 0, 16, 16, {0.5f, 0}, 16);
  auto second = engine::Sprite::Create(sheetOf(48, 96, "second-sheet"), 0, 0, 16, 16, {0.5f, 0}, 16);
  struct Step {
    const char* what;
    std::function<void()> change;
    engine::Vec4 unit;
  };
  // The steps build on one another, so their order matters. The unchanged one covers a frame with
  // nothing new to write. The last one swaps the sheet inside a sprite the renderer still shows,
  // which a comparison of sprite handles alone would miss.
  const std::vector<Step> steps = {
      {"the first sprite", [&] { r->SetSprite(first); }, {64, 32, 0, 0}},
      {"unchanged", [] {}, {64, 32, 0, 0}},
      {"another sprite on another sheet", [&] { r->SetSprite(second); }, {48, 96, 0, 0}},
      {"the first sprite again", [&] { r->SetSprite(first); }, {64, 32, 0, 0}},
      {"the shown sprite moved to a larger sheet", [&] { first->texture = sheetOf(128, 16, "third-sheet"); }, {128, 16, 0, 0}},
  };
  for (const Step& step : steps) {
    step.change();
    Frames(1);
    ASSERT_TRUE(b->material) << step.what;
    EXPECT_EQ(b->material->GetVector("_Unit"), step.unit) << step.what;
    // The kept handles are checked next to the shader value, since a stale handle could go
    // unnoticed until the following change.
    EXPECT_EQ(b->_s.get(), r->sprite()) << step.what;
    EXPECT_EQ(b->texture, r->sprite()->texture) << step.what;
  }
}

class UpgradeLevel : public BodyLife {
 protected:
  // Points the settings at a private folder before any level is read. The process id in its name
  // keeps test processes that run at the same time from sharing stored levels.
  void SetUp() override {
    BodyLife::SetUp();
    dir = std::filesystem::temp_directory_path() / ("vellorin-body-settings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    engine::Settings::ResetForTests(dir.string());
  }
  // The scene is taken down while the settings folder still exists; the folder is removed last.
  void TearDown() override {
    BodyLife::TearDown();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
};

TEST_F(UpgradeLevel, StoredLevelOfTheHeroWinsOverALowerSceneLevel) {
  struct Case {
    const char* hero;  // "" for a body without a hero definition
    int sceneLevel;
    int stored;  // -1: nothing stored
    int want;
  };
  // The result is the largest of the scene level, the stored level and 0: 2 with 5 stored gives 5,
  // 6 with 5 stored stays 6, and -3 with nothing stored is raised to 0.
  const Case cases[] = {{"", -3, -1, 0}, {"", 4, -1, 4}, {"Oriselle", 2, 5, 5}, {"Oriselle", 6, 5, 6},
                        {"Oriselle", -3, -1, 0}};
  for (const Case& c : cases) {
    // Without this the 5 stored by an earlier row would still be there for the last one, which
    // expects 0.
    engine::Settings::DeleteAll();
    if (c.stored >= 0) engine::Settings::SetInt(std::string("HeroUpgrade.") + c.hero + ".Level", c.stored);
    Mainbehavier* b = MakeBody("Hero", {0, 0}, "Player", [&](Mainbehavier& m) {
      m.Level = c.sceneLevel;
      // Tests the first character, so the empty name leaves the body without a hero definition.
      if (*c.hero) m.Info = engine::AssetRef<HeroInfo>(c.hero);
    });
    EXPECT_EQ(b->UpgradeLevel(), c.want) << c.hero << " " << c.sceneLevel << " " << c.stored;
    // A level includes the upgrade of its own number but not the next one: at 5, upgrade 5 is
    // owned and 6 is not. At level 0 even a question about upgrade 0 is answered with no.
    EXPECT_EQ(b->HasUpgrade(c.want), c.want > 0);
    EXPECT_FALSE(b->HasUpgrade(c.want + 1));
    engine::Destroy(b->gameObject());
    Frames(1);
  }
}

}  // namespace
