// The kit-driven hero body in a small world made in code: a game manager (ground on layer 6), the
// input hub with its parry meter, a floor, the hero and an attacker. Covered: the parry gate and what
// each outcome does to health, meter, counters and the attacker; incoming-damage scaling; team
// energy; the input queries for the controlled and the benched hero, the stick merge and the hold
// timers; melee over several attack areas with the damage hook and the hit reports; the switch
// interface; the HUD buttons; facing; the drop-through request.
#include <functional>
#include <string>
#include <vector>

#include "combat/melee/attackarea.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/world/onewayplatform.h"
#include "heroes/body/ipassiveenergyrecovery.h"
#include "heroes/body/playerscript.h"
#include "heroes/input/joystick.h"
#include "heroes/kit/controlable.h"
#include "tests/heroes/hero_world_fixture.h"

using engine::KeyCode;

namespace {

using hero_world::kGroundLayer;

// Tests here share one order: build the bodies, step a frame so they start, then BringIn the hero,
// and only then set flags or press keys. Building and activating a hero does not make it
// controlled.
class ControlableTest : public hero_world::HeroWorldTest {
 protected:
  ControlableTest() : HeroWorldTest(60) {}

  // A hero standing on the floor at x; `configure` sets scene fields before it wakes.
  Controlable* MakeHero(float x = 0, const std::function<void(Controlable&)>& configure = {}) {
    engine::GameObject* o = scene->CreateObject("Hero");
    // The object stays inactive while it is put together, so the team, the maximum health and
    // whatever configure sets are in place when the hero wakes at the final SetActive(true).
    o->SetActive(false);
    o->SetTag("Player");
    o->transform()->SetPosition({x, 0, 0});
    o->AddComponent<engine::Rigidbody2D>()->SetFreezeRotation(true);
    auto* box = o->AddComponent<engine::BoxCollider2D>();
    box->SetSize({0.8f, 2.4f});
    // The offset is half the height of 2.4, so the box spans 0 to 2.4 above the transform and the
    // hero's position is at its feet.
    box->SetOffset({0, 1.2f});
    auto* hero = o->AddComponent<Controlable>();
    hero->team = Mainbehavier::Team::Player;
    hero->MaxHealth = 500;
    // It runs after the defaults so that a test can override them, as the set-up test does with
    // MaxHealth. The check matters because calling an empty std::function throws.
    if (configure) configure(*hero);
    o->SetActive(true);
    return hero;
  }

  // An opponent body that stands still; it is only the source of hits.
  Mainbehavier* MakeAttacker(const std::string& name = "Goblin", float x = 3) { return MakeOpponent(name, x, 100, 0); }
};

// ------------------------------------------------------------------ the parry gate

struct GateCase {
  const char* name;
  // These four flags and the meter are the gate's whole input. A stance means attacking or
  // parryStance, and canParry can forbid the parry in spite of it.
  bool attacking, invincible, parryStance, canParry;
  float meter;
  int consume;  // -1 no hook, 0 the hook answers false, 1 it answers true
  // what the player sees
  bool parried;
  // Health lost out of a blow of 40, so a row holds either the full 40 or 0.
  float damageTaken;
  float meterAfter;
  // A dodge is counted for a parry and also for a blow that invincibility swallows without a
  // parry; a hit is counted only when the blow lands.
  float dodgesCounted, hitsCounted;
};

// A parry needs 10 on the meter and normally costs 10: 60 becomes 50, exactly 10 becomes 0, and
// 9.9 is too little. Invincibility alone stops the damage but spends nothing. Together with the
// parry stance it still parries, while together with attacking it does not.
const GateCase kGateCases[] = {
    {"attacking with exactly one charge", true, false, false, true, 10, -1, true, 0, 0, 1, 0},
    {"attacking just short of a charge", true, false, false, true, 9.9f, -1, false, 40, 9.9f, 0, 1},
    {"standing, meter full", false, false, false, true, 60, -1, false, 40, 60, 0, 1},
    {"invincible without a stance", false, true, false, true, 60, -1, false, 0, 60, 1, 0},
    {"invincible while attacking", true, true, false, true, 60, -1, false, 0, 60, 1, 0},
    {"invincible in a parry stance", false, true, true, true, 60, -1, true, 0, 50, 1, 0},
    {"parry stance, meter short", false, false, true, true, 5, -1, false, 40, 5, 0, 1},
    {"attacking while parrying is forbidden", true, false, false, false, 60, -1, false, 40, 60, 0, 1},
    {"the hook keeps the charge", true, false, false, true, 60, 0, true, 0, 60, 1, 0},
    {"the hook spends the charge", true, false, false, true, 60, 1, true, 0, 50, 1, 0},
};

TEST_F(ControlableTest, TheParryGateDecidesWhetherAHitLandsOrIsParried) {
  for (const GateCase& c : kGateCases) {
    SCOPED_TRACE(c.name);
    // Each row gets a new world because the counters and the event counts below are compared with
    // absolute values; anything carried over from the row before would spoil them.
    engine::World::Get().Reset();
    SetUp();
    Controlable* hero = MakeHero();
    Mainbehavier* goblin = MakeAttacker();
    Frame();
    BringIn(hero);
    int parries = 0;
    hero->OnParry.Subscribe([&](const Attackdata&) { ++parries; });
    int announced = 0;
    // Adds 1 only for announcements that name the goblin as source, so a wrong source fails the
    // test just as a missing announcement does.
    hero->OnGethit.Subscribe([&](const Attackdata& d) { announced += d.Source.Get() == goblin; });
    hero->attacking = c.attacking;
    hero->isInvincible = c.invincible;
    hero->isParrying = c.parryStance;
    hero->canParry = c.canParry;
    // With -1 the hook stays empty and the gate spends the charge on its own. The captured
    // reference points into the namespace-level table, so it stays valid for as long as the hook
    // does.
    if (c.consume >= 0) hero->ShouldConsumeParryCharge = [&c] { return c.consume == 1; };
    // No frame runs between here and the hit, so the gate sees exactly this value, which matters
    // for the 9.9 row.
    hub->ParryTime = c.meter;
    // Starts from 0 so that the 2 expected after a parry can only come from the parry.
    goblin->stiffness = 0;
    const float before = hero->health;

    hero->gethit(HitFrom(goblin, 40));

    EXPECT_EQ(announced, 1) << "every hit is announced first";
    EXPECT_EQ(parries, c.parried ? 1 : 0);
    EXPECT_FLOAT_EQ(before - hero->health, c.damageTaken);
    EXPECT_FLOAT_EQ(hub->ParryTime, c.meterAfter);
    EXPECT_FLOAT_EQ(gm->avoidhitcount, c.dodgesCounted);
    EXPECT_FLOAT_EQ(gm->gethitcount, c.hitsCounted);
    EXPECT_FLOAT_EQ(goblin->stiffness, c.parried ? 2.0f : 0.0f) << "a parry staggers the attacker";
    EXPECT_EQ(EventCount("parry"), c.parried ? 1 : 0);
    // The hit event follows the damage, not the announcement: a parried or swallowed blow logs
    // none even though OnGethit fired.
    EXPECT_EQ(EventCount("hit"), c.damageTaken > 0 ? 1 : 0);
  }
}

TEST_F(ControlableTest, AParryIsLoggedWithTheHeroAndTheAttacker) {
  Controlable* hero = MakeHero();
  Mainbehavier* goblin = MakeAttacker("Brute");
  Frame();
  BringIn(hero);
  // Attacking is what opens the gate here. The meter is not set, so the test relies on the
  // fixture's hub starting with at least one charge of 10.
  hero->attacking = true;
  // Not the same flag as isParrying, which the gate reads as a stance; this one has to be cleared
  // when the parry takes over.
  hero->parrying = true;  // a body parry stance is taken over by the parry
  hero->gethit(HitFrom(goblin, 10));
  EXPECT_FALSE(hero->parrying);
  // Without this flag the test would pass on an empty log, since the checks in the loop would not
  // run.
  bool seen = false;
  for (const auto& e : engine::GameEvents::Recent())
    if (e["event"] == "parry") {
      EXPECT_EQ(e["hero"], "Hero");
      EXPECT_EQ(e["attacker"], "Brute");
      seen = true;
    }
  EXPECT_TRUE(seen);
}

TEST_F(ControlableTest, WithoutAnInputHubEveryHitLands) {
  Controlable* hero = MakeHero();
  Mainbehavier* goblin = MakeAttacker();
  Frame();
  BringIn(hero);
  // The meter lives on the hub, so without a hub there is no charge to parry with, even mid-swing.
  // The frame lets the removal take effect, and the assertion stops the test if an instance is
  // still registered. The fixture's hub pointer must not be used after this.
  engine::Destroy(hub->gameObject());
  Frame();
  ASSERT_EQ(PlayerInput::instance.Get(), nullptr);
  hero->attacking = true;
  const float before = hero->health;
  hero->gethit(HitFrom(goblin, 25));
  EXPECT_FLOAT_EQ(before - hero->health, 25);
  EXPECT_EQ(EventCount("parry"), 0);
}

TEST_F(ControlableTest, IncomingDamageIsScaledAndANegativeFactorStillCountsTheHit) {
  struct Case {
    float multiplier, expected;
  };
  // A blow of 100 becomes 10 at 0.1 and stays 100 at 1. At -1 the product would be -100, which
  // would heal the hero; the result is held at 0 instead.
  for (const Case c : {Case{0.1f, 10}, Case{1, 100}, Case{-1, 0}}) {
    SCOPED_TRACE(c.multiplier);
    engine::World::Get().Reset();
    SetUp();
    Controlable* hero = MakeHero();
    Mainbehavier* goblin = MakeAttacker();
    Frame();
    BringIn(hero);
    hero->incomingDamageMultiplier = c.multiplier;
    const float before = hero->health;
    hero->gethit(HitFrom(goblin, 100));
    EXPECT_FLOAT_EQ(before - hero->health, c.expected);
    EXPECT_FLOAT_EQ(gm->gethitcount, 1) << "taken, even when it does nothing";
  }
}

// ------------------------------------------------------------------ set-up

TEST_F(ControlableTest, SetUpGivesTheHeroItsBaseValues) {
  // Replaces the helper's 500 with 0, which stands for scene data that gives no maximum.
  Controlable* plain = MakeHero(0, [](Controlable& h) { h.MaxHealth = 0; });
  Controlable* tough = MakeHero(4, [](Controlable& h) { h.baseATK = 35; });
  // The child is added after the hero was activated but before the first frame, and CameraPoint
  // must still find it. The other hero has no such child and keeps a null reference.
  engine::GameObject* cmp = scene->CreateObject("CMP", tough->gameObject());
  Frames(5);
  EXPECT_FLOAT_EQ(plain->health, 80) << "80 unless scene data gives a maximum";
  EXPECT_FLOAT_EQ(plain->MaxHealth, 80);
  EXPECT_FLOAT_EQ(tough->health, 500);
  EXPECT_FLOAT_EQ(tough->ATK, 35);
  EXPECT_FLOAT_EQ(tough->strength, 10);
  EXPECT_EQ(tough->Enemy, "enemy");
  EXPECT_EQ(tough->CameraPoint.Get(), cmp);
  EXPECT_EQ(plain->CameraPoint.Get(), nullptr);
  // ground is a bit mask, not a layer number: layer 6 gives 1 << 6, which is 64.
  EXPECT_EQ(tough->ground.value, 1 << kGroundLayer);
  EXPECT_TRUE(plain->OnGround) << "standing on the floor";
  EXPECT_FALSE(plain->isControlable) << "a hero is benched until it is brought in";
}

// ------------------------------------------------------------------ team energy

TEST_F(ControlableTest, TeamEnergyIsClampedToTheFullAmountAndFillsTheActiveBar) {
  Controlable* hero = MakeHero();
  Frame();
  BringIn(hero);
  engine::GameObject* barObject = scene->CreateObject("EnergyFill");
  barObject->AddComponent<engine::RectTransform>();
  auto* bar = barObject->AddComponent<engine::Image>();
  hero->EnergyBar = bar;

  struct Step {
    float amount, full, energy, ratio, fill;
  };
  // The steps build on each other, so their order matters. 0 + 90 is 90, + 30 would be 120 and
  // stops at 100, - 200 stops at 0, and 5 of 7 fills the bar to about 0.71. The last step lowers
  // the full amount to 0: the 5 still held drops to 0, the ratio is 0, yet the bar shows full.
  const Step steps[] = {{90, 100, 90, 0.9f, 0.9f},  {30, 100, 100, 1, 1},   {-200, 100, 0, 0, 0},
                        {5, 7, 5, 5.0f / 7, 5.0f / 7}, {0, 0, 0, 0, 1}};
  for (const Step& s : steps) {
    hero->ChangeEnergy(s.amount, s.full);
    EXPECT_FLOAT_EQ(hero->energy, s.energy) << s.amount << " of " << s.full;
    EXPECT_NEAR(hero->TeamEnergyRatio(), s.ratio, 1e-6f);
    EXPECT_NEAR(bar->fillAmount(), s.fill, 1e-6f);
  }
  EXPECT_FLOAT_EQ(hero->teamEnergyMaximum, 0.01f) << "never below 0.01";

  // A benched hero keeps counting its energy, but the bar belongs to the active hero.
  hero->returntoIdle();
  // Energy goes from 0 to 40 and the ratio to 0.4, while the bar keeps the 1 left by the last step
  // above.
  hero->ChangeEnergy(40, 100);
  EXPECT_FLOAT_EQ(hero->energy, 40);
  EXPECT_FLOAT_EQ(hero->TeamEnergyRatio(), 0.4f);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 1);
}

// ------------------------------------------------------------------ input

struct QueryCase {
  const char* name;
  KeyCode key;
  // A pointer to a const member function lets one loop put the same question to both heroes.
  // onPress is the answer in the frame that takes in the key press, whileHeld the answer one frame
  // later with the key still down.
  bool (Controlable::*query)() const;
  bool onPress, whileHeld;
};

// Attack and dash answer true only in the frame of the press, so holding the key does not repeat
// them; the other queries stay true as long as the key is down. W and LeftShift each serve two
// queries, which is how the press and the hold of one key are told apart.
const QueryCase kQueries[] = {
    {"attack", KeyCode::Mouse0, &Controlable::IsAttacking, true, false},
    {"jump", KeyCode::W, &Controlable::IsJumping, true, true},  // Jump feeds VM: held keeps it true
    {"holding jump", KeyCode::W, &Controlable::IsPressingJumping, true, true},
    {"down", KeyCode::S, &Controlable::IsPressingDown, true, true},
    {"dash", KeyCode::LeftShift, &Controlable::IsDashing, true, false},
    {"holding dash", KeyCode::LeftShift, &Controlable::IsHoldingDashing, true, true},
    {"skill", KeyCode::E, &Controlable::IsAbility, true, true},
    {"ultimate", KeyCode::Q, &Controlable::IsULT, true, true},
};

TEST_F(ControlableTest, QueriesAnswerForTheControlledHeroOnly) {
  Controlable* hero = MakeHero();
  Controlable* benched = MakeHero(5);
  Frame();
  BringIn(hero);
  benched->reset();  // not the current hero: it stays benched
  ASSERT_TRUE(hero->isControlable);
  ASSERT_FALSE(benched->isControlable);
  for (const QueryCase& q : kQueries) {
    SCOPED_TRACE(q.name);
    // PressKey already runs the frame in which the key goes down, so the Frame below it is the
    // second frame of holding.
    PressKey(q.key);
    EXPECT_EQ((hero->*q.query)(), q.onPress);
    EXPECT_FALSE((benched->*q.query)());
    Frame();
    EXPECT_EQ((hero->*q.query)(), q.whileHeld);
    EXPECT_FALSE((benched->*q.query)());
    // The key is up again before the next row, which may use the same key and needs a fresh press.
    ReleaseKey(q.key);
    Frame();
    EXPECT_FALSE((hero->*q.query)());
  }
}

TEST_F(ControlableTest, APanelHoldingTheLockSilencesTheHeroAndGivesItBack) {
  Controlable* hero = MakeHero();
  Frame();
  BringIn(hero);
  // The press is queued before the lock is taken, but both come before the same frame, so the key
  // goes down while the panel holds the lock. No further key event is sent: after the release the
  // skill answers true because the key is still down.
  engine::Input::QueueKey(KeyCode::E, true);
  GameplayPanelInputLock::Acquire();
  Frame();
  EXPECT_FALSE(hero->isControlable);
  EXPECT_FALSE(hero->IsAbility());
  EXPECT_FLOAT_EQ(hero->eHoldTime, 0);
  GameplayPanelInputLock::Release();
  Frame();
  EXPECT_TRUE(hero->isControlable);
  EXPECT_TRUE(hero->IsAbility());
}

TEST_F(ControlableTest, HoldTimersCountWhileHeldAndCrossTheThreshold) {
  Controlable* hero = MakeHero();
  Frame();
  BringIn(hero);
  engine::Input::QueueKey(KeyCode::E, true);
  engine::Input::QueueKey(KeyCode::Mouse0, true);
  engine::Input::QueueKey(KeyCode::W, true);
  std::vector<bool> held;
  for (int f = 0; f < 40; ++f) {
    Frame();
    held.push_back(hero->IsHoldingAbility());
  }
  // 0.6 s at 1/60 s a frame: the 36th frame of holding crosses it.
  EXPECT_FALSE(held[34]);
  // Index 34 is 35 frames, about 0.583 s, and index 36 is 37 frames, about 0.617 s. Index 35 lies
  // right at 0.6 s, where rounding in the summed frame times could tip it either way, so it is
  // left out.
  EXPECT_TRUE(held[36]);
  EXPECT_TRUE(hero->IsHoldingAttack());
  EXPECT_TRUE(hero->IsHoldingJump());
  EXPECT_NEAR(hero->eHoldTime, 40.0f / 60, 1e-4f);
  // Only the released key's timer goes back to 0; the attack key is still down and keeps its hold.
  ReleaseKey(KeyCode::E);
  EXPECT_FLOAT_EQ(hero->eHoldTime, 0);
  EXPECT_FALSE(hero->IsHoldingAbility());
  EXPECT_TRUE(hero->IsHoldingAttack());
  // Mouse0 and W are still down, so the zeros below come from the benching and not from a release.
  hero->returntoIdle();
  Frame();
  EXPECT_FLOAT_EQ(hero->attackHoldTime, 0) << "a benched hero holds nothing";
  EXPECT_FLOAT_EQ(hero->spaceHoldTime, 0);
}

TEST_F(ControlableTest, TheStickMergesWithTheKeysAndAloneDecidesTheDigitalAxis) {
  Controlable* hero = MakeHero();
  auto* stick = scene->CreateObject("Stick")->AddComponent<Joystick>();
  Frame();
  BringIn(hero);
  struct Case {
    KeyCode key;
    engine::Vec2 stick;
    bool pressed;
    float hm, hm2, vm;
  };
  // HM is key plus stick, clamped to 1: A with 0.5 gives -0.5, D with -0.3 gives 0.7. HM2 takes
  // only the stick's sign while the stick is pressed, so D with a stick at 0.15 gives 0 while 0.3
  // is enough for a full step. Once the stick is not pressed, the key sets HM2 again.
  const Case cases[] = {
      {KeyCode::D, {0.15f, 0}, true, 1, 0, 0},      // 1.15 clamped; too little for the digital axis
      {KeyCode::A, {0.5f, 0}, true, -0.5f, 1, 0},   // the stick wins the digital axis
      {KeyCode::D, {-0.3f, 0.6f}, true, 0.7f, -1, 0.6f},
      {KeyCode::D, {-0.9f, 0}, false, 1, 1, 0},     // a stick not pressed does not count
  };
  for (const Case& c : cases) {
    stick->pressed = c.pressed;
    stick->inputVector = c.stick;
    engine::Input::QueueKey(c.key, true);
    Frame();
    EXPECT_NEAR(hero->HM, c.hm, 1e-5f);
    EXPECT_FLOAT_EQ(hero->HM2, c.hm2);
    EXPECT_NEAR(hero->VM, c.vm, 1e-5f);
    // Without the release, the D of the first row would still be down when the second row presses
    // A, and the sums would be wrong.
    ReleaseKey(c.key);
  }
  // No key is down any more, so the jump and the down answer come from the stick's vertical value
  // alone.
  stick->pressed = true;
  stick->inputVector = {0, 0.5f};
  Frame();
  EXPECT_TRUE(hero->IsJumping()) << "pushing the stick up is a jump";
  stick->inputVector = {0, -0.5f};
  Frame();
  EXPECT_TRUE(hero->IsPressingDown());
}

TEST_F(ControlableTest, AClickOnTheHudIsNoAttackOnDesktopButATapIsOnMobile) {
  Controlable* hero = MakeHero();
  engine::GameObject* root = scene->CreateObject("HUDCanvas");
  root->AddComponent<engine::RectTransform>();
  root->AddComponent<engine::Canvas>();
  root->AddComponent<engine::CanvasScaler>();
  root->AddComponent<engine::GraphicRaycaster>();
  engine::GameObject* panel = scene->CreateObject("Panel", root);
  auto* rt = panel->AddComponent<engine::RectTransform>();
  // Both anchors sit in the same corner, so the anchored position is a plain offset from it and
  // the size delta is the real size. The panel's y counts up and the pointer's y counts down: 880
  // up and 200 down meet on a canvas 1080 high.
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({0, 0});
  rt->SetAnchoredPosition({200, 880});
  rt->SetSizeDelta({200, 200});
  panel->AddComponent<engine::Image>();
  Frame();
  BringIn(hero);

  engine::Input::QueueMouseMove({200, 200});  // over the panel (y down)
  PressKey(KeyCode::Mouse0);
  EXPECT_FALSE(hero->IsAttacking());
  // IsAttacking answers only to a new press, so the button has to come up before the click beside
  // the panel can count.
  ReleaseKey(KeyCode::Mouse0);
  engine::Input::QueueMouseMove({1200, 600});
  PressKey(KeyCode::Mouse0);
  EXPECT_TRUE(hero->IsAttacking());
  ReleaseKey(KeyCode::Mouse0);

  engine::Input::SetPlatform(engine::PlatformKind::Mobile);
  // The touch is set directly on the hub, the path an on-screen button takes, so Mouse0 plays no
  // part in this attack.
  hub->SetTouch(PlayerKeyBindings::Action::Attack, 1, true);
  Frame();
  EXPECT_TRUE(hero->IsAttacking()) << "on a phone the attack button itself is on the HUD";
}

// ------------------------------------------------------------------ melee

class MeleeTest : public ControlableTest {
 protected:
  void SetUp() override {
    ControlableTest::SetUp();
    // With an attack of 100, an extra percentage reads directly as damage: 50 percent more is 150.
    hero = MakeHero(0, [](Controlable& h) { h.baseATK = 100; });
    // Near must be added before far: the tests rely on far being the last entry of
    // hero->attackarea. Near reaches the dummy at x 1.8, far does not.
    near = AddArea(hero, "Near", 1.2f, 1);
    far = AddArea(hero, "Far", 6, 0.5f);
    target = MakeAttacker("Dummy", 1.8f);
    // Enough health to outlast several blows of 100, so that a second swing in the same test still
    // finds a living target.
    target->health = 1000;
    Frame();
    Frame();  // contacts of the first physics step
    BringIn(hero);
    if (auto* body = hero->rb.Get()) body->SetGravityScale(0);
  }
  // These pointers do not own anything; the objects belong to the scene and are made anew in each
  // SetUp.
  Controlable* hero = nullptr;
  ::attackarea* near = nullptr;
  ::attackarea* far = nullptr;
  Mainbehavier* target = nullptr;
};

TEST_F(MeleeTest, AnAreaArmsWithTheHeroDamageAndTheExtraPercent) {
  ASSERT_EQ(near->enemytag, "enemy") << "the first area fights the enemy tag";
  // The two arguments work differently: 50 is a percentage, 100 * 1.5 = 150, while 5 is added to
  // the hero's strength of 10.
  hero->DoDamage(50, 5);
  EXPECT_FLOAT_EQ(near->data.selfdamage, 150);
  EXPECT_FLOAT_EQ(near->data.selfstrength, 15);
  EXPECT_EQ(near->data.Source.Get(), hero);

  // 120 - 400 would be -280 and is held at 0. The DoDamage below goes through the same hook, 100 -
  // 400, and arms the area with 0 as well.
  hero->OutgoingMeleeDamageModifier = [](float d) { return d - 400; };
  EXPECT_FLOAT_EQ(hero->ModifyOutgoingMeleeDamage(120), 0) << "never below 0";
  hero->DoDamage(0, 0);
  EXPECT_FLOAT_EQ(near->data.selfdamage, 0);
  // Assigning replaces the earlier hook instead of adding to it, so the result is 100 * 2 = 200.
  // KeeepAttacking fills the area's own damage and strength fields, not the data record that
  // DoDamage fills.
  hero->OutgoingMeleeDamageModifier = [](float d) { return d * 2; };
  hero->KeeepAttacking();
  EXPECT_FLOAT_EQ(near->damage, 200) << "continuous hits pass the hook too";
  EXPECT_FLOAT_EQ(near->strength, 10);
  EXPECT_TRUE(near->attacking);
  EXPECT_TRUE(far->attacking);
  hero->StopAttacking();
  EXPECT_FALSE(near->attacking);
  EXPECT_FALSE(far->attacking);
}

TEST_F(MeleeTest, TheSweepReportsEveryTargetButOnlyTheLastAreaDecidesOnHit) {
  // The tag has to match here, so that far misses because nothing is in its reach and not because
  // it looks for another tag.
  far->enemytag = "enemy";
  std::vector<std::string> targets;
  // Raised for each target struck, whichever area struck it, whereas OnHit depends on the result
  // of the area swept last.
  hero->OnHitTarget.Subscribe([&](const Attackdata&, Mainbehavier* t) { targets.push_back(t->gameObject()->name()); });
  int onHit = 0;
  hero->OnHit.Subscribe([&](const Attackdata&) { ++onHit; });
  int attacks = 0;
  hero->OnAttack.Subscribe([&](Mainbehavier*) { ++attacks; });
  const float before = target->health;

  hero->StartAttacking();
  EXPECT_LT(target->health, before) << "the near area landed";
  EXPECT_EQ(targets, (std::vector<std::string>{"Dummy"}));
  EXPECT_EQ(onHit, 0) << "the far area, swept last, hit nothing";
  EXPECT_EQ(attacks, 1);
  EXPECT_EQ(hero->CurrentTarget.Get(), target->gameObject());

  // With a single area the sweep's result and OnHit agree.
  hero->attackarea.pop_back();
  // Near is now the last area, so its hit raises OnHit for the first time. The target list holds
  // two names because it still has the one from the first swing.
  hero->StartAttacking();
  EXPECT_EQ(onHit, 1);
  EXPECT_EQ(targets.size(), 2u);
}

TEST_F(MeleeTest, MissingAreaEntriesAreSkipped) {
  // Together with the pop_back this leaves an empty reference followed by near, so a sweep has to
  // pass the gap before it reaches a real area.
  hero->attackarea.insert(hero->attackarea.begin(), engine::Ref<engine::GameObject>());
  hero->attackarea.pop_back();  // drop the far area: the near one is now the last
  int onHit = 0;
  // Counts only records carrying the full 100, so a blank record taken from the empty first entry
  // would leave the count at 0.
  hero->OnHit.Subscribe([&](const Attackdata& d) { onHit += d.selfdamage == 100; });
  EXPECT_TRUE(hero->DoDamage(0, 0));
  EXPECT_EQ(onHit, 1) << "the record is the first area that exists";
  // Neither call is followed by a check: getting past the empty entry without a crash is the test.
  // With no areas at all, DoDamage has to answer false.
  hero->KeeepAttacking();
  hero->StopAttacking();
  hero->attackarea.clear();
  EXPECT_FALSE(hero->DoDamage(0, 0));
}

TEST_F(MeleeTest, ProjectileReportsReachTheKit) {
  int hits = 0, projectiles = 0;
  hero->OnHit.Subscribe([&](const Attackdata&) { ++hits; });
  // A null bullet is passed on to the subscribers as it is, so a handler must not assume there is
  // one. The single OnHit counted below also shows that a projectile report does not raise OnHit.
  hero->OnProjectileHit.Subscribe([&](BulletCode* b, Mainbehavier* t) { projectiles += b == nullptr && t == target; });
  const Attackdata d = HitFrom(hero, 5);
  hero->OnHitEnemy(d);
  hero->OnProjectileHitEnemy(nullptr, target);
  EXPECT_EQ(hits, 1);
  EXPECT_EQ(projectiles, 1);
}

// ------------------------------------------------------------------ the switch interface

TEST_F(ControlableTest, TheSwitchBringsTheHeroInAndTakesItOut) {
  Controlable* hero = MakeHero();
  Controlable* other = MakeHero(5);
  engine::GameObject* widget = scene->CreateObject("Widget");
  Frame();
  hero->Resource = widget->transform();
  // Hidden after the first frame, so that only the switch-in can be what shows it again.
  widget->SetActive(false);
  int resets = 0;
  hero->OnReset.Subscribe([&] { ++resets; });

  // The calls go through the base class pointer, the way code that knows only PlayerScript would
  // make them.
  PlayerScript* script = hero->gameObject()->GetComponent<PlayerScript>();
  ASSERT_EQ(script, hero);
  EXPECT_EQ(hero->gameObject()->GetComponent<IPassiveEnergyRecovery>(), nullptr)
      << "passive energy is the kit's, not the body's";
  // Every flag is set to the opposite of what a switch-in should leave, so a flag that reset
  // misses shows up below.
  hero->walkable = hero->attackable = hero->jumpable = false;
  hero->attacking = hero->isInvincible = true;
  // This has to come before reset, which gives control only to the hero that the game manager
  // names as current.
  gm->player = hero->gameObject();
  script->Initialize();
  script->reset();
  EXPECT_TRUE(hero->isControlable);
  EXPECT_TRUE(hero->CanUpdateCombatUI());
  EXPECT_EQ(resets, 1);
  EXPECT_TRUE(widget->activeSelf()) << "the kit's widget shows while the hero is active";
  EXPECT_TRUE(hero->walkable && hero->attackable && hero->jumpable);
  EXPECT_FALSE(hero->attacking);
  EXPECT_FALSE(hero->isInvincible);
  script->cdadjust(3);  // nothing to adjust on this body

  // Out: everything closes and the widget hides.
  hero->isInvincible = true;
  script->returntoIdle();
  EXPECT_FALSE(hero->isControlable);
  EXPECT_FALSE(hero->walkable || hero->attackable || hero->jumpable || hero->turnaroundable);
  EXPECT_FALSE(hero->isInvincible);
  EXPECT_FALSE(widget->activeSelf());

  // A hero that is not the current one comes in benched, and going out changes nothing on it.
  other->reset();
  // gm->player still names the first hero, so this reset gives no control, and the returntoIdle
  // after it has nothing to close. Once gm->player names this hero, the same call does give
  // control.
  EXPECT_FALSE(other->isControlable);
  other->returntoIdle();
  EXPECT_TRUE(other->walkable) << "only a controlled hero is closed down";
  gm->player = other->gameObject();
  other->reset();
  EXPECT_TRUE(other->isControlable);
  // The second way out: it takes control away as returntoIdle does.
  other->setactivefalse();
  EXPECT_FALSE(other->isControlable);
}

TEST_F(ControlableTest, TheHudButtonsAreFoundByTagAndAnimateForTheActiveHeroOnly) {
  Controlable* hero = MakeHero(0, [](Controlable& h) { h.SelfElement = Mainbehavier::Element::火; });
  // The animator sits on the button and the tagged image on its child, so the hero finds the icon
  // by tag and has to reach the animator from there.
  auto makeButton = [&](const char* name, const char* tag) {
    engine::GameObject* button = scene->CreateObject(name);
    button->AddComponent<engine::RectTransform>();
    auto* animator = button->AddComponent<engine::Animator>();
    animator->controller = engine::AssetRef<engine::AnimatorController>("CombatButton");
    engine::GameObject* icon = scene->CreateObject("Icon", button);
    icon->SetTag(tag);
    icon->AddComponent<engine::RectTransform>();
    icon->AddComponent<engine::Image>();
    return animator;
  };
  engine::GameObject* untagged = scene->CreateObject("Plain");
  // Made before the real button, so a search that stopped at the first object with the tag would
  // end without an image.
  untagged->SetTag("Q");  // carries the tag but no image: skipped
  engine::Animator* ult = makeButton("UltButton", "Q");
  engine::Animator* skill = makeButton("SkillButton", "E");
  // The buttons must exist before the hero starts and is brought in, or it would have no icons to
  // find.
  Frame();
  BringIn(hero);
  ASSERT_NE(hero->cdimage.Get(), nullptr);
  ASSERT_NE(hero->abilitycdimage.Get(), nullptr);
  EXPECT_EQ(hero->cdimage->gameObject()->parent()->name(), "UltButton");
  EXPECT_EQ(hero->cdimage->color, Mainbehavier::getcolorcode(Mainbehavier::Element::火, 255));

  hero->SetUltimateButtonReady(true);
  EXPECT_EQ(ult->GetCurrentStateName(0), "Activate");
  EXPECT_EQ(skill->GetCurrentStateName(0), "Default");
  hero->SetAbilityButtonReady(true);
  EXPECT_EQ(skill->GetCurrentStateName(0), "Activate");
  // From here on the hero is benched, so the request to show the button as not ready must leave it
  // in Activate.
  hero->returntoIdle();
  hero->SetUltimateButtonReady(false);
  EXPECT_EQ(ult->GetCurrentStateName(0), "Activate") << "a benched hero leaves the HUD alone";
  Controlable::PlayCombatButtonAnimation(nullptr, true);  // nothing to animate
  EXPECT_EQ(Controlable::FindFirstTaggedImage("NoSuchTag"), nullptr);
}

// ------------------------------------------------------------------ facing

TEST_F(ControlableTest, FacingMirrorsTheScaleAndKeepsTheLastDirectionForZero) {
  Controlable* hero = MakeHero();
  // A scale of 2 shows that turning flips only the sign of x: the size is kept and y and z are
  // untouched. With a scale of 1, a turn that overwrote the size would go unnoticed.
  hero->transform()->SetLocalScale({2, 2, 2});
  Frame();
  BringIn(hero);
  hero->FacetoDirection(-1);
  EXPECT_EQ(hero->transform()->localScale(), (engine::Vec3{-2, 2, 2}));
  hero->FacetoDirection(0);
  EXPECT_FLOAT_EQ(hero->direction, -1);
  EXPECT_EQ(hero->transform()->localScale(), (engine::Vec3{-2, 2, 2}));
  // The key has to be down in a processed frame first, because FacetoToInput turns the hero by the
  // input read there.
  PressKey(KeyCode::D);
  hero->FacetoToInput();
  EXPECT_FLOAT_EQ(hero->direction, 1);
  EXPECT_EQ(hero->transform()->localScale(), (engine::Vec3{2, 2, 2}));
}

// ------------------------------------------------------------------ drop-through

TEST_F(ControlableTest, HoldingDownAsksThePlatformToLetTheHeroThrough) {
  Controlable* hero = MakeHero();
  engine::GameObject* platformObject = scene->CreateObject("Ledge");
  auto* platform = platformObject->AddComponent<::OneWayPlatform>();
  Frame();
  BringIn(hero);
  hero->OneWayPlatform = platformObject;
  // The frame is needed for the hero to hand itself to the platform; knowing the platform alone
  // makes no drop request.
  Frame();
  EXPECT_EQ(platform->player.Get(), hero->gameObject());
  // Each request runs 0.4 s, so the requests of these few frames are all still running.
  EXPECT_EQ(platform->pendingDrops(), 0);
  // PressKey runs one frame with the key down and the Frame after it a second one, hence two
  // requests. At 60 frames a second, 0.4 s is 24 frames, so none of them ends before the test
  // does.
  PressKey(KeyCode::S);
  Frame();
  EXPECT_EQ(platform->pendingDrops(), 2) << "one request every frame while down is held";
  ReleaseKey(KeyCode::S);
  // Read after the release frame and used as the baseline, so the checks below look only for new
  // requests.
  const int afterRelease = platform->pendingDrops();
  Frame();
  EXPECT_EQ(platform->pendingDrops(), afterRelease);
  hero->OneWayPlatform = nullptr;
  PressKey(KeyCode::S);
  EXPECT_EQ(platform->pendingDrops(), afterRelease) << "no platform known, no request";
}

}  // namespace
