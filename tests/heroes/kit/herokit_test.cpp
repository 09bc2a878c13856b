// The hero kit base on a real body in a small headless scene: a floor, the game manager, the input
// hub, the combat-feel service and one hero (a `Controlable` with the training hero's animator and a
// kit). Keys go through the key bindings. What is checked is what the base itself does: its state
// machine from input, the dash and the perfect dodge, the parry state, ultimate energy, the combo
// timer, switch-out parking and switch-in, passive energy, the resource widget and costumes.
#include <cmath>
#include <string>
#include <vector>

#include "combat/body/attackdata.h"
#include "combat/body/parryproperty.h"
#include "combat/feel/attacksense.h"
#include "engine/anim/animator.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_library.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/camera/cameramain.h"
#include "heroes/kit/controlable.h"
#include "heroes/kit/herokit.h"
#include "tests/heroes/input_fixture.h"
#include "ui/hud/ingameui.h"
#include "ui/hud/uimanagercommon.h"

using engine::KeyCode;
using State = 角色基础代码::State;

// A kit that changes nothing but its ultimate maximum and passive rate, and counts the virtual calls
// the body's events make, so the tests see that the subscriptions reach an override.
class ProbeKit : public 角色基础代码 {
  VEL_COMPONENT(ProbeKit, 角色基础代码)

 public:
  float ultMaximum = 3000;
  float passiveRate = 0;
  int parries = 0;
  int resets = 0;
  [[nodiscard]] float UltEnergyMaximumForUI() const override { return ultMaximum; }
  [[nodiscard]] float PassiveEnergyRecoveryPerSecond() const override { return passiveRate; }
  void ParryAttack(const Attackdata& data) override {
    ++parries;
    角色基础代码::ParryAttack(data);
  }
  void onreset() override {
    ++resets;
    角色基础代码::onreset();
  }
  static void Reflect(engine::TypeBuilder<ProbeKit>&) {}
};
VEL_REGISTER_COMPONENT(ProbeKit);

namespace {

class KitBase : public HeroInputTest {
 protected:
  void SetUp() override {
    HeroInputTest::SetUp();
    engine::ProjectSettings::Load("project.json");
    engine::GameEvents::ClearRecent();
    MakeFloor(0, 80);
    engine::GameObject* g = scene->CreateObject("GameManager");
    g->SetTag("GameController");
    gm = g->AddComponent<gamemanager>();
    gm->colliders = {engine::LayerMask::GetMask({"Water"}), engine::LayerMask{}, engine::LayerMask::GetMask({"Ground"})};
    gm->ISTesting = true;
    hub = AddHub();
    sense = scene->CreateObject("AttackSense")->AddComponent<AttackSense>();
  }

  void MakeFloor(float x, float width) {
    engine::GameObject* floor = scene->CreateObject("Floor");
    floor->SetLayer(engine::ProjectSettings::Get().NameToLayer("Ground"));
    floor->transform()->SetPosition({x, -1, 0});
    floor->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Static);
    floor->AddComponent<engine::BoxCollider2D>()->SetSize({width, 1});
  }

  // A hero of the Player team standing on the floor at `x`; it comes in as play starts.
  ProbeKit* MakeHero(const std::string& name, float x, bool active = true) {
    engine::GameObject* o = scene->CreateObject(name);
    o->SetActive(false);
    o->SetTag("Player");
    o->SetLayer(engine::ProjectSettings::Get().NameToLayer("Player"));
    o->transform()->SetPosition({x, -0.45f, 0});
    o->AddComponent<engine::SpriteRenderer>();
    o->AddComponent<engine::Rigidbody2D>()->SetFreezeRotation(true);
    auto* box = o->AddComponent<engine::BoxCollider2D>();
    box->SetSize({0.8f, 2.4f});
    box->SetOffset({0, 1.2f});
    o->AddComponent<engine::Animator>()->controller = engine::AssetRef<engine::AnimatorController>("TrainingHero");
    auto* body = o->AddComponent<Controlable>();
    body->team = Mainbehavier::Team::Player;
    body->speed = 8;
    body->attackarea.emplace_back();  // the body expects one entry, which may be empty
    o->AddComponent<engine::SpriteLibrary>();
    auto* kit = o->AddComponent<ProbeKit>();
    if (active) o->SetActive(true);
    return kit;
  }
  // Play starts with `kit`'s hero on the field.
  void Begin(ProbeKit* k) {
    kit = k;
    body = k->maincode.Get();
    Frames(10);  // started, fallen the last few hundredths onto the floor
    ASSERT_EQ(gm->player.Get(), kit->gameObject());
    ASSERT_TRUE(body->isControlable);
    ASSERT_TRUE(body->OnGround);
  }

  // The kit shows its state through the animator, as the kits do, so the base's clip tests work.
  void Animate(const char* state) { body->anim->Play(state, -1, 0); }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  static void Hold(KeyCode k, int frames) {
    engine::Input::QueueKey(k, true);
    Frames(frames);
    engine::Input::QueueKey(k, false);
    Frame();
  }
  static void Tap(KeyCode k) { Hold(k, 1); }
  // An attack press, with the swing's clip started the moment the kit enters Attack.
  void SwingNow() {
    engine::Input::QueueKey(KeyCode::Mouse0, true);
    Frame();
    Animate("Attack");
    engine::Input::QueueKey(KeyCode::Mouse0, false);
  }

  [[nodiscard]] engine::Vec3 X() const { return kit->transform()->position(); }
  [[nodiscard]] static std::vector<nlohmann::json> Events(const std::string& name) {
    std::vector<nlohmann::json> out;
    for (const auto& e : engine::GameEvents::Recent())
      if (e["event"] == name) out.push_back(e);
    return out;
  }
  // An enemy standing `distance` to the right of the hero with a pending attack window.
  engine::GameObject* AttackerAt(float distance) {
    engine::GameObject* foe = scene->CreateObject("Foe");
    foe->transform()->SetPosition({X().x + distance, X().y, 0});
    const engine::Vec3 p = foe->transform()->position();
    ParryProperty::CreateParryProperty({p.x - 4, p.y}, {p.x, p.y}, 10, foe->transform(), 0.4f);
    return foe;
  }

  gamemanager* gm = nullptr;
  PlayerInput* hub = nullptr;
  AttackSense* sense = nullptr;
  ProbeKit* kit = nullptr;
  Controlable* body = nullptr;
};

// ------------------------------------------------------------------ states from input

TEST_F(KitBase, InputMovesTheStateMachineThroughTheCommonStates) {
  Begin(MakeHero("Hero", 0));
  EXPECT_EQ(kit->currentState, State::Idle);

  Hold(KeyCode::D, 10);
  EXPECT_EQ(kit->lastState, State::Walk) << "walking while D was held";
  EXPECT_EQ(kit->currentState, State::Idle) << "and back to Idle without input";
  EXPECT_GT(X().x, 0.5f);
  EXPECT_FLOAT_EQ(body->direction, 1);

  Tap(KeyCode::W);
  EXPECT_TRUE(kit->currentState == State::Jump || kit->lastState == State::Jump);
  EXPECT_TRUE(body->jumping);
  bool fell = false;
  for (int f = 0; f < 90 && !(fell && kit->currentState == State::Idle); ++f) {
    Frame();
    fell |= kit->currentState == State::Fall;
  }
  EXPECT_TRUE(fell) << "the jump turns into a fall on the way down";
  EXPECT_EQ(kit->currentState, State::Idle) << "and the fall ends on the ground";
  EXPECT_TRUE(body->jumpable);
  EXPECT_FALSE(body->jumping);

  SwingNow();
  EXPECT_EQ(kit->currentState, State::Attack);
  EXPECT_TRUE(body->attacking);
  EXPECT_FALSE(body->turnaroundable) << "an attack holds the facing";
  Frames(40);  // the swing clip is 0.375 s
  EXPECT_EQ(kit->currentState, State::Idle) << "a finished clip returns to idle";
  EXPECT_FALSE(body->attacking);
  EXPECT_TRUE(body->turnaroundable);

  Tap(KeyCode::E);
  EXPECT_EQ(kit->lastState, State::Skill) << "a held skill key enters Skill";
  Animate("Idle");
}

// The base gives ULT nothing to do: a kit without its own ultimate stays there, even with no energy.
TEST_F(KitBase, HoldingUltimateEntersULTWithoutEnergyAndTheBaseLeavesItThere) {
  Begin(MakeHero("Hero", 0));
  ASSERT_FLOAT_EQ(kit->ult_energy, 0);
  Hold(KeyCode::Q, 2);
  EXPECT_EQ(kit->currentState, State::ULT);
  Hold(KeyCode::D, 10);
  Tap(KeyCode::Mouse0);
  EXPECT_EQ(kit->currentState, State::ULT);
}

// An attack in the air is a jump attack; the base has no move for it.
TEST_F(KitBase, AnAttackInTheAirIsAJumpAttack) {
  Begin(MakeHero("Hero", 0));
  Tap(KeyCode::W);
  Frames(5);
  ASSERT_TRUE(body->jumping);
  Tap(KeyCode::Mouse0);
  EXPECT_EQ(kit->currentState, State::JumpAttack);
}

// A jump adds 28 to whatever vertical speed the body already has.
TEST_F(KitBase, AJumpAddsToTheVerticalSpeed) {
  Begin(MakeHero("Hero", 0));
  for (float already : {0.0f, 5.0f}) {
    SCOPED_TRACE(already);
    body->rb->SetVelocity({0, already});
    kit->ChangeState(State::Jump);
    EXPECT_FLOAT_EQ(body->rb->velocity().y, already + 28);
    kit->ChangeState(State::Idle);
    Frames(90);
  }
}

// With input while in the air, Idle walks and falls in the same frame; a fall ends as soon as the
// body no longer moves down, also with input held (Idle then walks on the next frame).
TEST_F(KitBase, IdleInTheAirWalksAndFallsInOneFrame) {
  Begin(MakeHero("Hero", 0));
  kit->transform()->SetPosition({0, 6, 0});
  body->rb->SetPosition({0, 6});
  engine::Input::QueueKey(KeyCode::D, true);
  Frame();
  EXPECT_EQ(kit->lastState, State::Walk);
  EXPECT_EQ(kit->currentState, State::Fall);
  for (int f = 0; f < 120 && kit->currentState == State::Fall; ++f) Frame();
  EXPECT_EQ(kit->currentState, State::Idle) << "landed";
  Frame();
  EXPECT_EQ(kit->currentState, State::Walk);
  engine::Input::QueueKey(KeyCode::D, false);
  Frame();
}

// ------------------------------------------------------------------ the dash

// Frames until the dash is over, at most `limit`.
int FramesOfDash(const Controlable* body, int limit = 60) {
  int n = 0;
  while (body->Dashing && n < limit) {
    engine::World::Get().Frame(1.0f / 60);
    ++n;
  }
  return n;
}

// A plain dash: walking force 60 for 0.13 s of game time, with the dash slow motion (0.4) meanwhile,
// invulnerable and weightless, then normal time, weight and switching again.
TEST_F(KitBase, APlainDashIsFastInvulnerableWeightlessAndSlowsTime) {
  Begin(MakeHero("Hero", 0));
  const float x0 = X().x;
  engine::Input::QueueKey(KeyCode::LeftShift, true);
  Frame();
  engine::Input::QueueKey(KeyCode::LeftShift, false);
  ASSERT_EQ(kit->currentState, State::Dash);
  EXPECT_TRUE(body->Dashing);
  EXPECT_TRUE(body->isInvincible);
  EXPECT_FLOAT_EQ(body->rb->gravityScale(), 0);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.4f) << "the dash slow motion";
  EXPECT_FALSE(body->walkable) << "every other action is off";
  EXPECT_TRUE(Events("perfect_dodge").empty());

  const int frames = FramesOfDash(body);
  EXPECT_NEAR(frames, 0.13f / 0.4f * 60, 2) << "0.13 s of game time at 0.4";
  EXPECT_FALSE(body->isInvincible);
  EXPECT_FLOAT_EQ(body->rb->gravityScale(), 7);
  EXPECT_FLOAT_EQ(body->rb->linearDrag(), 1);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
  EXPECT_TRUE(gm->changecharacterable);
  EXPECT_TRUE(body->walkable);
  EXPECT_EQ(kit->currentState, State::Idle);
  EXPECT_GT(X().x - x0, 4) << "far more than 0.13 s of walking";
}

// A dash can start in the air; gravity is off during it and it ends in a fall.
TEST_F(KitBase, ADashInTheAirEndsInAFall) {
  Begin(MakeHero("Hero", 0));
  Tap(KeyCode::W);
  Frames(6);
  ASSERT_FALSE(body->OnGround);
  engine::Input::QueueKey(KeyCode::LeftShift, true);
  Frame();
  engine::Input::QueueKey(KeyCode::LeftShift, false);
  ASSERT_EQ(kit->currentState, State::Dash);
  Frame();
  const float vy = body->rb->velocity().y;
  Frames(10);
  EXPECT_FLOAT_EQ(body->rb->gravityScale(), 0);
  // Gravity 7 would have taken about 4.6 off in that game time; only the body's damping acts.
  EXPECT_LT(vy - body->rb->velocity().y, 1.5f) << "no gravity while dashing";
  FramesOfDash(body);
  EXPECT_EQ(kit->currentState, State::Fall);
}

// Dash presses within 0.5 s of the last dash's start do nothing; a dodge-like move that finds a
// coming blow (CheckDashEffect) clears the cooldown, so the next press dashes at once.
TEST_F(KitBase, TheDashWaitsForItsCooldownUnlessADodgeClearsIt) {
  Begin(MakeHero("Hero", 0));
  Tap(KeyCode::LeftShift);
  FramesOfDash(body);
  ASSERT_GT(kit->dashtimer, 0);
  Tap(KeyCode::LeftShift);
  EXPECT_FALSE(body->Dashing) << "still cooling down";

  AttackerAt(5);
  kit->CheckDashEffect();
  EXPECT_FLOAT_EQ(kit->dashtimer, 0);
  Tap(KeyCode::LeftShift);
  EXPECT_TRUE(body->Dashing || kit->lastState == State::Dash) << "dashes at once";
}

// A dash while an enemy attack is pending is a perfect dodge only with the attacker closer than 8
// units: bullet time, 5 team energy (never past 100) and a `perfect_dodge` line.
TEST_F(KitBase, APerfectDodgeNeedsTheAttackerWithinEightUnits) {
  struct Case {
    float distance;
    float energyBefore;
    bool perfect;
    float energyAfter;
  };
  for (const Case c : {Case{7.9f, 40, true, 45}, Case{7.9f, 98, true, 100}, Case{8.0f, 40, false, 40},
                       Case{12, 40, false, 40}}) {
    SCOPED_TRACE(c.distance);
    SetUp();
    Begin(MakeHero("Hero", 0));
    body->energy = c.energyBefore;
    AttackerAt(c.distance);
    engine::Input::QueueKey(KeyCode::LeftShift, true);
    Frame();
    engine::Input::QueueKey(KeyCode::LeftShift, false);
    ASSERT_EQ(kit->currentState, State::Dash);
    EXPECT_EQ(Events("perfect_dodge").size(), c.perfect ? 1u : 0u);
    EXPECT_FLOAT_EQ(body->energy, c.energyAfter);
    if (c.perfect) {
      EXPECT_TRUE(sense->bulletTimeRoutine) << "bullet time runs";
    } else {
      EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.4f) << "a plain dash's slow motion";
    }
    FramesOfDash(body);
    Frames(60);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
  }
}

// A benched hero's dash is never a perfect dodge.
TEST_F(KitBase, OnlyTheControlledHeroDodgesPerfectly) {
  Begin(MakeHero("Hero", 0));
  AttackerAt(3);
  body->isControlable = false;
  EXPECT_FALSE(kit->CheckDashWork());
  EXPECT_TRUE(Events("perfect_dodge").empty());
}

// ------------------------------------------------------------------ the parry

// The body's parry event puts the kit (through its own override) in the parry state, facing the
// attacker: invulnerable for 0.2 s, then open to other moves, over at 0.8 s — in a fall when airborne.
TEST_F(KitBase, AParriedHitStartsTheParryStateFacingTheAttacker) {
  engine::GameObject* rig = scene->CreateObject("Rig");
  auto* vcam = rig->AddComponent<engine::VirtualCamera>();
  vcam->lens.orthographicSize = 5;
  scene->CreateObject("Camera")->AddComponent<Cameramain>();
  Begin(MakeHero("Hero", 0));
  engine::GameObject* foeObject = AttackerAt(-3);
  auto* foe = foeObject->AddComponent<Mainbehavier>();
  Attackdata hit;
  hit.Source = foe;
  body->OnParry.Raise(hit);
  EXPECT_EQ(kit->parries, 1) << "the kit's override heard it";
  ASSERT_EQ(kit->currentState, State::Parry);
  EXPECT_TRUE(body->isInvincible);
  EXPECT_FLOAT_EQ(body->direction, -1) << "turned to the attacker on the left";
  EXPECT_FLOAT_EQ(body->cameraeffect, 20);
  EXPECT_NEAR(vcam->lens.orthographicSize, 2, 1e-4f) << "zoomed to the base size / 2.5";

  // The parry's hit-stop holds game time for 25/55 s of real time; the state counts game time.
  auto runGameSeconds = [&](float s) {
    const double until = engine::Time::timeAsDouble() + s;
    for (int f = 0; f < 600 && engine::Time::timeAsDouble() < until; ++f) Frame();
  };
  runGameSeconds(0.15f);
  EXPECT_TRUE(body->isInvincible);
  runGameSeconds(0.1f);
  EXPECT_FALSE(body->isInvincible) << "after 0.2 s";
  EXPECT_EQ(kit->currentState, State::Parry);
  runGameSeconds(0.6f);
  EXPECT_EQ(kit->currentState, State::Idle) << "over at 0.8 s";
  EXPECT_TRUE(body->walkable);

  // Airborne, the parry ends in a fall; a jump cannot cancel it there.
  kit->transform()->SetPosition({0, 40, 0});
  body->rb->SetPosition({0, 40});
  Frame();
  body->OnParry.Raise(hit);
  ASSERT_EQ(kit->currentState, State::Parry);
  runGameSeconds(0.3f);
  Tap(KeyCode::W);
  EXPECT_EQ(kit->currentState, State::Parry) << "no jump from the air";
  runGameSeconds(0.55f);
  EXPECT_EQ(kit->currentState, State::Fall) << "still high up at 0.8 s";
}

// On the ground a jump cancels the parry from 0.2 s on, not before.
TEST_F(KitBase, AJumpCancelsTheParryOnlyFromAFifthOfASecond) {
  Begin(MakeHero("Hero", 0));
  Attackdata hit;
  body->OnParry.Raise(hit);
  Tap(KeyCode::W);
  EXPECT_EQ(kit->currentState, State::Parry) << "too early";
  const double until = engine::Time::timeAsDouble() + 0.25;
  for (int f = 0; f < 600 && engine::Time::timeAsDouble() < until; ++f) Frame();
  Tap(KeyCode::W);
  EXPECT_TRUE(kit->currentState == State::Jump || kit->lastState == State::Jump);
}

// ------------------------------------------------------------------ energies and the HUD

TEST_F(KitBase, UltimateEnergyStaysWithinItsBoundsAndDrivesTheHud) {
  // The HUD pieces the kit writes to: the ultimate-energy text and the ultimate (Q) button, whose
  // parent's animator shows whether it is ready.
  engine::GameObject* hudObject = scene->CreateObject("UIManager");
  auto* hudText = hudObject->AddComponent<engine::Text>();
  hudObject->SetActive(false);
  auto* manager = hudObject->AddComponent<UIManagerCommon>();
  manager->InventoryText = hudText;
  hudObject->SetActive(true);
  engine::GameObject* button = scene->CreateObject("UltButton");
  button->AddComponent<engine::Animator>()->controller = engine::AssetRef<engine::AnimatorController>("CombatButton");
  engine::GameObject* icon = scene->CreateObject("Q", button);
  icon->SetTag("Q");
  icon->AddComponent<engine::Image>();

  ProbeKit* k = MakeHero("Hero", 0);
  k->ultMaximum = 120;
  Begin(k);
  auto ready = [&] { return button->GetComponent<engine::Animator>()->GetCurrentAnimatorStateInfo(0).IsName("Activate"); };
  struct Step {
    float add;
    float energy;
    const char* text;
    bool ready;
  };
  for (const Step s : {Step{42.5f, 42.5f, "0043", false}, Step{77.5f, 120, "0120", true}, Step{5000, 3000, "3000", true},
                       Step{-4000, 0, "0000", false}}) {
    SCOPED_TRACE(s.add);
    kit->ChangeUltEnergy(s.add);
    EXPECT_FLOAT_EQ(kit->ult_energy, s.energy) << "kept within 0 and 3000 whatever the kit's maximum";
    EXPECT_EQ(hudText->text, s.text);
    EXPECT_EQ(ready(), s.ready) << "ready from the kit's own maximum on";
  }
}

TEST_F(KitBase, PassiveEnergyFollowsTheKitsRateAndTheManagersMultiplier) {
  ProbeKit* k = MakeHero("Hero", 0);
  Begin(k);
  body->energy = 0;
  kit->RecoverPassiveEnergy(0.5f, 2);
  EXPECT_FLOAT_EQ(body->energy, 0) << "the base rate is 0";
  kit->passiveRate = 10;
  kit->RecoverPassiveEnergy(0.5f, 2);
  EXPECT_FLOAT_EQ(body->energy, 10);
  kit->RecoverPassiveEnergy(0, 2);
  kit->RecoverPassiveEnergy(-1, 2);
  EXPECT_FLOAT_EQ(body->energy, 10) << "no recovery for a frame of no time";
  kit->RecoverPassiveEnergy(100, 1);
  EXPECT_FLOAT_EQ(body->energy, 100) << "at most 100";
}

TEST_F(KitBase, TheComboTimerZeroesTheCombosWhenItRunsOut) {
  Begin(MakeHero("Hero", 0));
  kit->attackIndex = 2;
  kit->skillIndex = 1;
  kit->comboTimer = 0;
  kit->UpdateComboTimer();
  EXPECT_EQ(kit->attackIndex, 0);
  EXPECT_EQ(kit->skillIndex, 0);

  kit->attackIndex = 3;
  kit->comboTimer = kit->comboResetTime;
  kit->UpdateComboTimer();
  EXPECT_EQ(kit->attackIndex, 3) << "alive while the timer runs";
  kit->skillIndex = 2;
  kit->ResetAttackCombo();
  EXPECT_EQ(kit->attackIndex, 0);
  EXPECT_FLOAT_EQ(kit->comboTimer, 0);
  EXPECT_EQ(kit->skillIndex, 2) << "the skill combo is left alone";
}

// ------------------------------------------------------------------ the switch

// A kit switched out mid-attack finishes the attack on the field; once it idles it parks 100 units
// above the hero now on the field, unsimulated, and its switch-in brings it back whole.
TEST_F(KitBase, ABenchedKitFinishesItsMoveThenParksAboveTheNewHero) {
  ProbeKit* first = MakeHero("First", 0);
  ProbeKit* second = MakeHero("Second", 0, false);
  Begin(first);
  gm->Team[1] = second->gameObject();
  SwingNow();
  ASSERT_EQ(first->currentState, State::Attack);
  gm->adjustplayer(2);
  ASSERT_EQ(gm->player.Get(), second->gameObject());
  Controlable* benched = first->maincode.Get();
  EXPECT_FALSE(benched->isControlable);
  EXPECT_TRUE(first->oncontrol) << "still on the field until its move is over";
  Frames(3);
  EXPECT_EQ(first->currentState, State::Attack);
  EXPECT_LT(std::fabs(first->transform()->position().y), 1) << "not parked mid-attack";

  Frames(40);
  EXPECT_EQ(first->currentState, State::Idle);
  EXPECT_FALSE(first->oncontrol);
  EXPECT_FALSE(benched->rb->simulated());
  const engine::Vec3 hero = second->transform()->position();
  EXPECT_NEAR(first->transform()->position().y, hero.y + 100, 0.01f);
  EXPECT_NEAR(first->transform()->position().x, hero.x, 0.01f);
  EXPECT_TRUE(first->gameObject()->activeSelf()) << "parked, not switched off";

  Frames(30);
  const int resets = first->resets;
  gm->adjustplayer(1);
  EXPECT_EQ(first->resets, resets + 1) << "the switch-in reached the kit's override";
  EXPECT_TRUE(first->oncontrol);
  EXPECT_TRUE(benched->rb->simulated());
  EXPECT_NEAR(first->transform()->position().y, second->transform()->position().y, 0.01f) << "at the outgoing hero's place";
  Frames(2);
  EXPECT_TRUE(benched->OnGround);
}

// Parking never happens without a hero on the field to park above.
TEST_F(KitBase, ANeverControlledKitWithoutAManagerHeroStaysWhereItIs) {
  ProbeKit* lone = MakeHero("Lone", 5);
  gm->ISTesting = false;  // play never starts: no current hero
  Frames(10);
  EXPECT_FALSE(lone->oncontrol);
  EXPECT_NEAR(lone->transform()->position().x, 5, 0.01f);
  EXPECT_LT(lone->transform()->position().y, 1);
}

// The hero's resource widget lives under the persistent HUD, made once from its template (found by
// name again by a later copy of the hero) and shown only while its hero is on the field.
TEST_F(KitBase, TheResourceWidgetIsMadeUnderTheHudAndShownOnlyForTheHeroOnTheField) {
  engine::GameObject* hudObject = scene->CreateObject("HUD");
  hudObject->AddComponent<InGameUI>();
  ProbeKit* k = MakeHero("Hero", 0, false);
  k->resourceTemplate = engine::AssetRef<engine::Template>("TrainingHealthBar");
  k->gameObject()->SetActive(true);
  ASSERT_NE(k->Resource.Get(), nullptr);
  EXPECT_TRUE(InGameUI::instance->OwnsUIObject(k->Resource.Get()));
  EXPECT_EQ(k->Resource->gameObject()->name(), "TrainingHealthBar(Clone)");
  EXPECT_FALSE(k->Resource->gameObject()->activeSelf()) << "hidden until the hero comes in";
  Begin(k);
  EXPECT_TRUE(k->Resource->gameObject()->activeSelf());
  EXPECT_EQ(body->Resource.Get(), k->Resource.Get());

  ProbeKit* copy = MakeHero("Copy", 3, false);
  copy->resourceTemplate = k->resourceTemplate;
  copy->gameObject()->SetActive(true);
  EXPECT_EQ(copy->Resource.Get(), k->Resource.Get()) << "one widget of that name under the HUD";
}

// ------------------------------------------------------------------ costumes

// The two costume sets swap what the hero's renderer shows while its clips go on naming their own
// frames; no costume shows the clips' sprites.
TEST_F(KitBase, CostumeSetsSwapTheSpritesByName) {
  ProbeKit* k = MakeHero("Hero", 0, false);
  k->Transformation = engine::AssetRef<engine::SpriteLibraryAsset>(
      engine::SpriteLibraryAsset::FromJson("dusk", nlohmann::json::parse(R"({"sheets": {"traininghero": "traininghero2"}})"), "test"),
      "dusk");
  k->gameObject()->SetActive(true);
  Begin(k);
  auto* renderer = k->GetComponent<engine::SpriteRenderer>();
  auto shown = [&] { return renderer->sprite() ? renderer->sprite()->name : std::string(); };
  Frames(2);
  const std::string normal = shown();
  ASSERT_EQ(normal.rfind("traininghero/idle_", 0), 0u) << normal;

  k->WearCostume(k->Transformation);
  EXPECT_EQ(shown().rfind("traininghero2/idle_", 0), 0u) << shown();
  Frames(20);  // the idle clip moves on to other frames
  EXPECT_EQ(shown().rfind("traininghero2/idle_", 0), 0u) << "every frame of the clip, in costume";
  EXPECT_EQ(k->spriteLibrary->label()->name.rfind("traininghero/idle_", 0), 0u) << "the clip still names its own";

  k->WearCostume(k->Normal);
  EXPECT_EQ(shown().rfind("traininghero/idle_", 0), 0u) << shown();
}

TEST(CostumeSet, ABrokenSetNamesWhatIsWrong) {
  for (const char* text : {R"({"sprites": {"traininghero/idle_0": "no/such"}})", R"({"colours": {}})", R"({"sheets": {"a": ""}})"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(engine::SpriteLibraryAsset::FromJson("broken", nlohmann::json::parse(text), "broken.json"), engine::ContentError);
  }
}

}  // namespace
