// Tolvane's kit on a real body in a small headless scene (floor, game manager, input hub,
// combat-feel service): the attack chains of both forms from input, the skill's cost and Ember, the
// team energy by form, passive recovery, the dash and its perfect dodge, and parking while benched.
// The animator names every state the kit plays; the clips under them are the training hero's, so
// the moves end when a real clip does.
#include <cmath>
#include <string>
#include <vector>

#include "combat/body/parryproperty.h"
#include "combat/feel/attacksense.h"
#include "engine/anim/animator.h"
#include "engine/camera/virtual_camera.h"
#include "game/camera/cameramain.h"
#include "engine/core/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_library.h"
#include "engine/render/sprite_renderer.h"
#include "combat/body/attackdata.h"
#include "combat/projectiles/physicsprojectile.h"
#include <set>
#include "heroes/input/playerinput.h"
#include "heroes/kit/controlable.h"
#include "roster/tolvane/tolvane.h"
#include "tests/heroes/input_fixture.h"

using engine::KeyCode;
using State = Tolvane::State;

namespace {

// Every state the kit plays; moves over the training hero's 0.375 s swing, the rest over its loops.
std::string Controller() {
  const char* moves[] = {"TolvaneAttack2", "TolvaneAttack3", "TolvaneStab", "TolvaneSmash", "TolvaneSpinAttack",
                         "TolvaneSpinAttack2", "TolvaneAirSpinAttack", "TolvaneAttack", "TolvaneDash",
                         "DusthaneAttack2", "DusthaneAttack3", "DusthaneAttack", "DusthaneAirAttack",
                         "DusthaneAirAttack2", "Tolvane变身", "Dusthane入场", "Tolvane结束变身", "Tolvane结束变身2", "TolvaneParry", "DusthaneParry", "DusthaneParryAttack", "DusthaneAbility", "DusthaneAbility3"};
  const char* loops[] = {"Tolvane", "Walk", "TolvaneJump", "TolvaneLand", "DusthaneIDLE", "DusthaneWalk", "DusthaneJump", "DusthaneAbility2"};
  std::string states;
  for (const char* m : moves) states += std::string(states.empty() ? "" : ",") + R"({"name": ")" + m + R"(", "clip": "TrainingHeroAttack"})";
  for (const char* l : loops) states += std::string(",") + R"({"name": ")" + l + R"(", "clip": "TrainingHeroIdle"})";
  return R"({"layers": [{"name": "Base Layer", "defaultState": "Tolvane", "states": [)" + states + "]}]}";
}

class TolvaneTest : public HeroInputTest {
 protected:
  void SetUp() override {
    HeroInputTest::SetUp();
    engine::ProjectSettings::Load("project.json");
    engine::GameEvents::ClearRecent();
    engine::GameObject* floor = scene->CreateObject("Floor");
    floor->SetLayer(engine::ProjectSettings::Get().NameToLayer("Ground"));
    floor->transform()->SetPosition({0, -1, 0});
    floor->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Static);
    floor->AddComponent<engine::BoxCollider2D>()->SetSize({80, 1});
    engine::GameObject* g = scene->CreateObject("GameManager");
    g->SetTag("GameController");
    gm = g->AddComponent<gamemanager>();
    gm->colliders = {engine::LayerMask::GetMask({"Water"}), engine::LayerMask{}, engine::LayerMask::GetMask({"Ground"})};
    gm->ISTesting = true;
    AddHub();
    scene->CreateObject("AttackSense")->AddComponent<AttackSense>();
  }

  Tolvane* MakeHero(const std::string& name, float x, bool active = true) {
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
    o->AddComponent<engine::Animator>()->SetController(
        engine::AnimatorController::FromJson("tolvane_test", engine::Json::parse(Controller()), "tolvane_test"));
    auto* b = o->AddComponent<Controlable>();
    b->team = Mainbehavier::Team::Player;
    b->speed = 8;
    b->attackarea.emplace_back();
    o->AddComponent<engine::SpriteLibrary>();
    auto* k = o->AddComponent<Tolvane>();
    if (active) o->SetActive(true);
    return k;
  }
  void Begin() {
    kit = MakeHero("Tolvane", 0);
    body = kit->maincode.Get();
    Frames(10);
    ASSERT_EQ(gm->player.Get(), kit->gameObject());
    ASSERT_TRUE(body->isControlable);
    ASSERT_TRUE(body->OnGround);
    ASSERT_EQ(kit->currentState, State::Idle);
  }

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
  [[nodiscard]] std::string Clip() const { return body->anim->GetCurrentStateName(0); }
  // Back on the ground and idle after whatever move runs.
  void Settle() {
    for (int i = 0; i < 300 && !(kit->currentState == State::Idle && body->OnGround); ++i) Frame();
    ASSERT_EQ(kit->currentState, State::Idle);
  }
  void Lift(float y) {
    kit->transform()->SetPosition({0, y, 0});
    body->rb->SetPosition({0, y});
    body->rb->SetVelocity({0, 0});
    Frames(2);
  }
  [[nodiscard]] static int PerfectDodges() {
    int n = 0;
    for (const auto& e : engine::GameEvents::Recent()) n += e["event"] == "perfect_dodge";
    return n;
  }

  gamemanager* gm = nullptr;
  Tolvane* kit = nullptr;
  Controlable* body = nullptr;
};

// ------------------------------------------------------------------ the attack chains

enum class Lead { Ground, Air, JumpThenAir, DashThenGround, DashThenAir };

struct ChainCase {
  int startType;
  bool transformed;
  Lead lead;
  bool down;  // S held with the press
  const char* clip;
  State state;
  int nextType;
};

// From a step of the chain, form and what comes before the press, to the clip played and the step
// that follows. A jump starts the chain over, a dash skips its first step, and an air press past the
// smash plays nothing new.
TEST_F(TolvaneTest, EachPressTakesTheNextStepOfItsFormsChain) {
  const ChainCase cases[] = {
      {0, false, Lead::Ground, false, "TolvaneAttack2", State::Attack, 1},
      {1, false, Lead::Ground, false, "TolvaneAttack3", State::Attack, 2},
      {2, false, Lead::Ground, false, "TolvaneStab", State::Attack, 3},
      {3, false, Lead::Ground, false, "TolvaneSmash", State::Attack, 4},
      {4, false, Lead::Ground, false, "TolvaneSpinAttack", State::Attack, 5},
      {5, false, Lead::Ground, false, "TolvaneSpinAttack2", State::Attack, 0},
      {4, false, Lead::JumpThenAir, false, "TolvaneSpinAttack", State::JumpAttack, 1},
      {1, false, Lead::Air, false, "TolvaneSmash", State::JumpAttack, 2},
      {2, false, Lead::Air, false, "TolvaneLand", State::JumpAttack, 2},
      {4, false, Lead::DashThenGround, false, "TolvaneAttack3", State::Attack, 2},
      {4, false, Lead::DashThenAir, false, "TolvaneSmash", State::JumpAttack, 2},
      {0, true, Lead::Ground, false, "DusthaneAttack2", State::Attack, 1},
      {1, true, Lead::Ground, false, "DusthaneAttack3", State::Attack, 2},
      {2, true, Lead::Ground, false, "DusthaneAttack", State::Attack, 0},
      {0, true, Lead::Air, false, "DusthaneAttack2", State::Attack, 1},
      {0, true, Lead::Air, true, "DusthaneAirAttack", State::JumpAttack, 2},
  };
  Begin();
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.startType << (c.transformed ? " transformed " : " normal ")
                                    << static_cast<int>(c.lead) << " -> " << c.clip);
    kit->transformed = c.transformed;
    kit->ulttimer = c.transformed ? 30 : 0;
    kit->attacktype = c.startType;
    switch (c.lead) {
      case Lead::Ground: break;
      case Lead::Air: Lift(6); break;
      case Lead::JumpThenAir:
        Tap(KeyCode::W);
        Frames(3);
        break;
      case Lead::DashThenGround:
        Tap(KeyCode::LeftShift);
        for (int i = 0; i < 60 && kit->currentState == State::Dash; ++i) Frame();
        Frames(2);
        break;
      case Lead::DashThenAir:
        Lift(15);
        Tap(KeyCode::LeftShift);
        for (int i = 0; i < 60 && kit->currentState == State::Dash; ++i) Frame();
        break;
    }
    ASSERT_TRUE(kit->currentState == State::Idle || kit->currentState == State::Jump || kit->currentState == State::Fall);
    if (c.down) engine::Input::QueueKey(KeyCode::S, true);
    Tap(KeyCode::Mouse0);
    if (c.down) engine::Input::QueueKey(KeyCode::S, false);
    EXPECT_EQ(Clip(), c.clip);
    EXPECT_EQ(kit->currentState, c.state);
    EXPECT_EQ(kit->attacktype, c.nextType);
    Settle();
    kit->dashtimer = 0;
  }
}

// No timer starts the chain over: six presses with long pauses between them play the six steps and
// the seventh starts again at the first.
TEST_F(TolvaneTest, TheNormalChainIgnoresPausesAndWrapsAfterSixSteps) {
  Begin();
  const char* expected[] = {"TolvaneAttack2", "TolvaneAttack3", "TolvaneStab", "TolvaneSmash", "TolvaneSpinAttack",
                            "TolvaneSpinAttack2", "TolvaneAttack2"};
  for (const char* clip : expected) {
    SCOPED_TRACE(clip);
    Tap(KeyCode::Mouse0);
    EXPECT_EQ(Clip(), clip);
    EXPECT_TRUE(body->attacking);
    Settle();
    EXPECT_FALSE(body->attacking) << "the move is over";
    Frames(240);  // four seconds of nothing
  }
}

// ------------------------------------------------------------------ skill, Ember and energy

// The normal skill needs 30 team energy and spends it at once, gives 2 Ember and zooms the camera
// while it runs; the ultimate needs 12 Ember and spends them.
TEST_F(TolvaneTest, TheSkillAndTheUltimateSpendWhatTheyNeedOrDoNothing) {
  Begin();
  body->energy = 29;
  Tap(KeyCode::E);
  EXPECT_EQ(kit->currentState, State::Idle) << "29 is not enough";
  EXPECT_NEAR(body->energy, 29, 0.3f);

  body->energy = 40;
  Tap(KeyCode::E);
  EXPECT_EQ(kit->currentState, State::Skill);
  EXPECT_EQ(Clip(), "TolvaneAttack");
  EXPECT_NEAR(body->energy, 10, 0.3f) << "30 spent at once (and a trickle of passive energy)";
  EXPECT_EQ(kit->ember.value, 2);
  EXPECT_TRUE(body->isInvincible);
  Settle();
  EXPECT_FALSE(body->isInvincible);

  kit->ember.value = 11;
  Hold(KeyCode::Q, 2);
  EXPECT_EQ(kit->currentState, State::Idle) << "11 Ember refuse the ultimate";
  EXPECT_EQ(kit->ember.value, 11);
  kit->ember.value = 12;
  engine::Input::QueueKey(KeyCode::Q, true);
  Frame();
  engine::Input::QueueKey(KeyCode::Q, false);
  EXPECT_EQ(kit->currentState, State::Transform);
  EXPECT_EQ(kit->ember.value, 0);
}

// The team energy's maximum follows the form, and passive recovery (3 a second, twice that on the
// field) stops while transformed.
TEST_F(TolvaneTest, TeamEnergyIsScaledByFormAndRecoversOnlyInTheNormalForm) {
  Begin();
  struct Case {
    bool transformed;
    float multiplier;
    float seconds;
    float from;
    float expected;
  };
  const Case cases[] = {{false, 2, 1, 0, 6}, {false, 1, 2, 10, 16}, {false, 2, 10, 90, 100}, {true, 2, 1, 3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.transformed << " x" << c.multiplier << " " << c.seconds << "s");
    kit->transformed = c.transformed;
    body->energy = c.from;
    kit->RecoverPassiveEnergy(c.seconds, c.multiplier);
    EXPECT_NEAR(body->energy, c.expected, 1e-3f);
  }
  kit->transformed = false;
  kit->ChangeEnergy(500);
  EXPECT_FLOAT_EQ(body->energy, 100);
  kit->transformed = true;
  kit->ChangeEnergy(1);
  EXPECT_FLOAT_EQ(body->energy, 7) << "the transformed form holds 7 at most";
  kit->transformed = false;
}

// ------------------------------------------------------------------ the dash

// A dash with an enemy's blow about to land within 8 units runs bullet time; farther away it does
// not. Either way it is invulnerable, ends after its short burst and waits half a second to dash
// again; it gives no energy.
TEST_F(TolvaneTest, ADashIsAPerfectDodgeOnlyWithTheAttackerClose) {
  Begin();
  for (float distance : {5.0f, 12.0f}) {
    SCOPED_TRACE(distance);
    engine::GameEvents::ClearRecent();
    engine::GameObject* foe = scene->CreateObject("Foe");
    const engine::Vec3 p = kit->transform()->position();
    foe->transform()->SetPosition({p.x + distance, p.y, 0});
    ParryProperty::CreateParryProperty({p.x, p.y}, {p.x + distance, p.y}, 10, foe->transform(), 0.4f);
    body->energy = 0;
    Tap(KeyCode::LeftShift);
    ASSERT_EQ(kit->currentState, State::Dash);
    EXPECT_TRUE(body->isInvincible);
    EXPECT_EQ(Clip(), "TolvaneDash");
    EXPECT_EQ(PerfectDodges(), distance < 8 ? 1 : 0);
    EXPECT_NEAR(body->energy, 0, 0.2f) << "a dash gives no energy, perfect or not";
    Tap(KeyCode::LeftShift);
    Frames(40);
    EXPECT_NE(kit->currentState, State::Dash);
    EXPECT_FALSE(body->isInvincible);
    EXPECT_FALSE(body->Dashing);
    ParryProperty::ClearParryProperty();
    engine::Destroy(foe);
    Frames(60);
  }
}

// ------------------------------------------------------------------ the transformation

// Enemies stand still through the Transform state and get back exactly what the freeze took: an
// animator the frost had already stopped stays stopped. The hero comes out transformed with full
// health, 6 of 7 energy and 30 s on the clock, and the camera's size requests are all taken back.
TEST_F(TolvaneTest, TheTransformationFreezesEnemiesAndGivesBackOnlyWhatItTook) {
  engine::GameObject* rig = scene->CreateObject("Rig");
  rig->AddComponent<engine::VirtualCamera>()->lens.orthographicSize = 5;
  auto* camera = scene->CreateObject("Camera")->AddComponent<Cameramain>();
  Begin();
  const size_t requests = camera->Flist.size();
  auto enemy = [&](const char* name, bool animatorOn) {
    engine::GameObject* o = scene->CreateObject(name);
    o->SetTag("enemy");
    o->transform()->SetPosition({6, 3, 0});
    o->AddComponent<engine::Rigidbody2D>();
    o->AddComponent<engine::Animator>()->SetEnabled(animatorOn);
    return o;
  };
  engine::GameObject* moving = enemy("Moving", true);
  engine::GameObject* frosted = enemy("Frosted", false);
  body->MaxHealth = 100;
  body->health = 40;
  kit->ember.value = 12;
  Hold(KeyCode::Q, 1);
  ASSERT_EQ(kit->currentState, State::Transform);
  EXPECT_FLOAT_EQ(body->health, 100) << "the transformation heals";
  EXPECT_TRUE(body->isInvincible);
  EXPECT_FALSE(moving->GetComponent<engine::Rigidbody2D>()->simulated());
  EXPECT_FALSE(moving->GetComponent<engine::Animator>()->enabled());
  EXPECT_GT(camera->Flist.size(), requests) << "the camera closes in";

  for (int i = 0; i < 300 && kit->currentState == State::Transform; ++i) Frame();
  EXPECT_EQ(kit->currentState, State::Idle);
  EXPECT_TRUE(kit->transformed);
  EXPECT_EQ(Clip(), "DusthaneIDLE");
  EXPECT_NEAR(kit->ulttimer, 30, 0.1f);
  EXPECT_NEAR(body->energy, 6, 0.01f);
  EXPECT_FLOAT_EQ(body->teamEnergyMaximum, 7);
  EXPECT_FALSE(body->isInvincible);
  EXPECT_TRUE(moving->GetComponent<engine::Rigidbody2D>()->simulated());
  EXPECT_TRUE(moving->GetComponent<engine::Animator>()->enabled());
  EXPECT_FALSE(frosted->GetComponent<engine::Animator>()->enabled()) << "the frost's stop outlasts the thaw";
  EXPECT_EQ(camera->Flist.size(), requests);
}

// The time running out ends the transformation only once the move under way is over; the hero
// goes through EndTransform to the normal form with 6 of 100 energy. A benched hero's time runs
// on and ends the same way, without touching the camera that follows the hero on the field.
TEST_F(TolvaneTest, TheTransformationEndsAfterTheMoveUnderWayAndAlsoOnTheBench) {
  engine::GameObject* rig = scene->CreateObject("Rig");
  rig->AddComponent<engine::VirtualCamera>()->lens.orthographicSize = 5;
  auto* camera = scene->CreateObject("Camera")->AddComponent<Cameramain>();
  Begin();
  const size_t requests = camera->Flist.size();
  kit->ember.value = 24;
  Hold(KeyCode::Q, 1);
  for (int i = 0; i < 300 && kit->currentState == State::Transform; ++i) Frame();
  ASSERT_TRUE(kit->transformed);
  Tap(KeyCode::Mouse0);
  ASSERT_EQ(kit->currentState, State::Attack);
  kit->ulttimer = 0.01f;
  Frames(3);
  EXPECT_EQ(kit->currentState, State::Attack) << "the swing goes on";
  for (int i = 0; i < 120 && kit->currentState == State::Attack; ++i) Frame();
  EXPECT_EQ(kit->currentState, State::EndTransform);
  EXPECT_EQ(Clip(), "Tolvane结束变身");
  for (int i = 0; i < 300 && kit->currentState == State::EndTransform; ++i) Frame();
  EXPECT_EQ(kit->currentState, State::Idle);
  EXPECT_FALSE(kit->transformed);
  EXPECT_EQ(Clip(), "Tolvane");
  EXPECT_NEAR(body->energy, 6, 0.3f);
  EXPECT_FLOAT_EQ(body->teamEnergyMaximum, 100);
  EXPECT_EQ(camera->Flist.size(), requests) << "the end took back what it asked of the camera";

  Hold(KeyCode::Q, 1);
  for (int i = 0; i < 300 && kit->currentState == State::Transform; ++i) Frame();
  ASSERT_TRUE(kit->transformed);
  Tolvane* other = MakeHero("Other", 3, false);
  gm->Team[1] = other->gameObject();
  gm->adjustplayer(2);
  ASSERT_EQ(gm->player.Get(), other->gameObject());
  for (int i = 0; i < 120 && camera->Flist.size() > requests; ++i) Frame();
  ASSERT_EQ(camera->Flist.size(), requests);
  const float fieldSize = camera->TopSize();
  kit->ulttimer = 0.5f;
  for (int i = 0; i < 600 && kit->transformed; ++i) {
    Frame();
    ASSERT_EQ(camera->Flist.size(), requests) << "a benched hero asks nothing of the camera";
    ASSERT_FLOAT_EQ(camera->TopSize(), fieldSize);
  }
  EXPECT_FALSE(kit->transformed) << "the time ran out on the bench";
  Frames(120);
  EXPECT_TRUE(kit->currentState == State::Idle || kit->currentState == State::Fall) << "waiting, parked";
  EXPECT_FALSE(kit->oncontrol);
  EXPECT_FLOAT_EQ(body->teamEnergyMaximum, 100);
}

// ------------------------------------------------------------------ the meteors

// The transformed skill: a press starts it, its release arms the second press, which calls the
// rain for 4 energy: exactly 10 volleys of two straight meteors falling from 20 above the hero,
// each carrying three times the hero's attack and the fire element. The rain runs on the game
// manager, so it goes on after the skill is over.
TEST_F(TolvaneTest, TheSecondPressOfTheMeteorSkillCallsARainOfTwentyMeteors) {
  Begin();
  kit->Meteorite = engine::AssetRef<engine::Template>("GloamcasterBolt");
  kit->transformed = true;
  kit->ulttimer = 30;
  body->ATK = 10;
  kit->ChangeEnergy(7);
  std::set<int64_t> seen;
  int fire = 0;
  int heavy = 0;
  auto count = [&] {
    for (射弹移动轨迹* m : engine::FindObjectsOfType<射弹移动轨迹>())
      if (seen.insert(m->GetInstanceID()).second) {
        fire += m->CurrentElement == Mainbehavier::Element::火;
        heavy += std::fabs(m->damage - 30) < 1e-3f;
      }
  };
  Hold(KeyCode::E, 2);
  ASSERT_EQ(kit->currentState, State::Skill);
  EXPECT_EQ(Clip(), "DusthaneAbility");
  EXPECT_NEAR(body->energy, 7, 1e-3f) << "the transformed skill spends nothing on entry";
  Frame();
  EXPECT_EQ(kit->abilitycount, 1);
  Tap(KeyCode::E);
  EXPECT_EQ(kit->abilitycount, 2);
  EXPECT_EQ(Clip(), "DusthaneAbility3");
  EXPECT_NEAR(body->energy, 3, 1e-3f);
  for (int i = 0; i < 180; ++i) {
    Frame();
    count();
  }
  EXPECT_EQ(seen.size(), 20u);
  EXPECT_EQ(fire, 20);
  EXPECT_EQ(heavy, 20);
  EXPECT_NE(kit->currentState, State::Skill) << "the skill ended while the rain fell";
}

// ------------------------------------------------------------------ the transformed stance

// Dash held while transformed is the stance: each hit it soaks up adds 50 attack and spends 10 of
// the meter; letting go after a few tenths with hits soaked starts the counter, whose end takes the
// bonus back. With the meter below 10 the stance ends at once, with nothing to counter.
TEST_F(TolvaneTest, TheTransformedStanceStoresHitsForTheCounterAndGivesTheBonusBack) {
  Begin();
  kit->transformed = true;
  kit->ulttimer = 30;
  body->ATK = 100;
  PlayerInput::instance->ParryTime = 60;
  engine::Input::QueueKey(KeyCode::LeftShift, true);
  Frame();
  ASSERT_EQ(kit->currentState, State::Parry);
  EXPECT_EQ(Clip(), "DusthaneParry");
  EXPECT_TRUE(body->isInvincible);
  Attackdata hit;
  for (int i = 0; i < 3; ++i) body->OnGethit.Raise(hit);
  EXPECT_FLOAT_EQ(kit->charge, 3);
  EXPECT_FLOAT_EQ(body->ATK, 250);
  EXPECT_NEAR(PlayerInput::instance->ParryTime, 30, 1) << "10 of the meter per soaked hit";
  Frames(30);
  EXPECT_EQ(kit->currentState, State::Parry) << "held with the meter full enough";
  engine::Input::QueueKey(KeyCode::LeftShift, false);
  Frame();
  ASSERT_EQ(kit->currentState, State::Dash) << "the counter";
  EXPECT_EQ(Clip(), "DusthaneParryAttack");
  EXPECT_FLOAT_EQ(body->ATK, 250) << "the counter strikes with the bonus";
  for (int i = 0; i < 300 && kit->currentState == State::Dash; ++i) Frame();
  EXPECT_FLOAT_EQ(body->ATK, 100);
  EXPECT_FLOAT_EQ(kit->charge, 0);
  body->OnGethit.Raise(hit);
  EXPECT_FLOAT_EQ(kit->charge, 0) << "out of the stance a hit stores nothing";
  Settle();

  PlayerInput::instance->ParryTime = 5;
  engine::Input::QueueKey(KeyCode::LeftShift, true);
  Frame();
  Frame();
  EXPECT_EQ(kit->currentState, State::Idle) << "below 10 the stance cannot hold";
  engine::Input::QueueKey(KeyCode::LeftShift, false);
  Frame();
}

// ------------------------------------------------------------------ upgrades

// The hooks the kit lends its body: whether a parry spends the meter (free while transformed from
// level 3, and once after a switch parry) and the switch counter's 1.5 x melee damage (level 4).
TEST_F(TolvaneTest, TheBodysHooksFollowTheBoughtLevel) {
  Begin();
  struct Case {
    int level;
    bool transformed;
    bool waiver;
    bool boosted;
    bool spends;
    float damageOf10;
  };
  const Case cases[] = {
      {0, true, false, false, true, 10},  {3, true, false, false, false, 10}, {3, false, false, false, true, 10},
      {0, false, true, false, false, 10}, {4, false, false, true, true, 15},  {3, false, false, true, true, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << (c.transformed ? " transformed" : "")
                                    << (c.waiver ? " waiver" : "") << (c.boosted ? " boosted" : ""));
    body->Level = c.level;
    kit->transformed = c.transformed;
    kit->waiveNextParryCharge = c.waiver;
    kit->switchParryCounterBoosted = c.boosted;
    ASSERT_TRUE(body->ShouldConsumeParryCharge);
    EXPECT_EQ(body->ShouldConsumeParryCharge(), c.spends);
    EXPECT_FALSE(kit->waiveNextParryCharge) << "a waiver frees one parry only";
    ASSERT_TRUE(body->OutgoingMeleeDamageModifier);
    EXPECT_FLOAT_EQ(body->OutgoingMeleeDamageModifier(10), c.damageOf10);
  }
  kit->transformed = false;
  kit->switchParryCounterBoosted = false;
}

// With level 6 Ember starts at 6 and has no cap; without it, gains stop at 15.
TEST_F(TolvaneTest, EmberStartsAtSixWithoutACapOnlyWithTheSixthLevel) {
  for (const int level : {5, 6}) {
    SCOPED_TRACE(level);
    Tolvane* k = MakeHero("Tolvane" + std::to_string(level), 0, false);
    k->GetComponent<Controlable>()->Level = level;
    k->gameObject()->SetActive(true);
    EXPECT_EQ(k->ember.value, level == 6 ? 6 : 0);
    EXPECT_TRUE(k->Add_Resource(20));
    EXPECT_EQ(k->ember.value, level == 6 ? 26 : 15);
    EXPECT_FALSE(k->Add_Resource(-30)) << "a spend below 0 is refused";
    EXPECT_EQ(k->ember.value, level == 6 ? 26 : 15);
  }
}

// ------------------------------------------------------------------ the switch parry

// Switched in by the number key while an enemy's blow is about to land: the game manager finds the
// kit's hooks, and the kit (not the body) takes the parry pose at the blow's point for a second of
// game time, its own step waiting meanwhile. A hit in that second is a normal-form parry that
// leads to the stab; a second without one gives the hero back its actions.
TEST_F(TolvaneTest, ASwitchDuringAnEnemysBlowStartsTheKitsOwnSwitchParry) {
  Begin();
  Tolvane* in = MakeHero("Incoming", 3, false);
  gm->Team[1] = in->gameObject();
  Frames(30);
  for (const bool parried : {true, false}) {
    SCOPED_TRACE(parried ? "a hit lands in the window" : "the window runs out");
    Tolvane* out = gm->player.Get() == kit->gameObject() ? kit : in;
    Tolvane* next = out == kit ? in : kit;
    engine::GameObject* foeObject = scene->CreateObject("Foe");
    foeObject->transform()->SetPosition({out->transform()->position().x + 4, 0, 0});
    auto* foe = foeObject->AddComponent<Mainbehavier>();
    PlayerInput::instance->ParryTime = 10;
    const float pointX = out->transform()->position().x + 2;
    ParryProperty::CreateParryProperty({pointX, -0.45f}, {pointX + 2, 0}, 10, foeObject->transform(), 5);
    const int ember = next->ember.value;
    Tap(out == kit ? KeyCode::Alpha2 : KeyCode::Alpha1);
    ASSERT_EQ(gm->player.Get(), next->gameObject());
    Controlable* nextBody = next->maincode.Get();
    ASSERT_NE(nextBody, nullptr);
    EXPECT_TRUE(next->switchParryPending);
    EXPECT_EQ(next->maincode->anim->GetCurrentStateName(0), "TolvaneParry");
    EXPECT_TRUE(nextBody->isParrying);
    EXPECT_TRUE(nextBody->attacking) << "so the body's parry gate is open";
    EXPECT_FALSE(nextBody->isInvincible);
    EXPECT_NEAR(next->transform()->position().x, pointX, 0.01f) << "at the blow's point";
    const State waiting = next->currentState;
    Frames(30);
    EXPECT_TRUE(next->switchParryPending) << "half a second in";
    EXPECT_EQ(next->currentState, waiting) << "the kit's step waits";
    if (parried) {
      Attackdata hit;
      hit.Source = foe;
      nextBody->OnParry.Raise(hit);
      EXPECT_FALSE(next->switchParryPending);
      EXPECT_EQ(next->currentState, State::Parry);
      EXPECT_TRUE(next->stabCounterPending);
      EXPECT_EQ(next->attacktype, 2) << "the next attack is the stab";
      EXPECT_EQ(next->ember.value, ember + 1);
    } else {
      Frames(40);
      EXPECT_FALSE(next->switchParryPending);
      EXPECT_FALSE(nextBody->isParrying);
      EXPECT_FALSE(nextBody->attacking);
      EXPECT_NE(next->currentState, State::Parry);
    }
    ParryProperty::ClearParryProperty();
    engine::Destroy(foeObject);
    Frames(60);
  }
}

// ------------------------------------------------------------------ the bench

// Benched, the kit waits 200 above the hero on the field with its body off; switched back in it
// stands where that hero was, its body on again.
TEST_F(TolvaneTest, ABenchedKitParksTwoHundredAboveTheHeroOnTheField) {
  Begin();
  Tolvane* other = MakeHero("Other", 3, false);
  gm->Team[1] = other->gameObject();
  gm->adjustplayer(2);
  ASSERT_EQ(gm->player.Get(), other->gameObject());
  Frames(5);
  EXPECT_FALSE(kit->oncontrol);
  EXPECT_FALSE(body->rb->simulated());
  const engine::Vec3 hero = other->transform()->position();
  EXPECT_NEAR(kit->transform()->position().y, hero.y + 200, 0.01f);
  EXPECT_NEAR(kit->transform()->position().x, hero.x, 0.01f);

  Frames(30);
  gm->adjustplayer(1);
  ASSERT_EQ(gm->player.Get(), kit->gameObject());
  EXPECT_TRUE(kit->oncontrol);
  EXPECT_TRUE(body->rb->simulated());
  EXPECT_NEAR(kit->transform()->position().x, other->transform()->position().x, 0.01f);
  Frames(5);
  EXPECT_TRUE(body->OnGround);
  EXPECT_NEAR(other->transform()->position().y, kit->transform()->position().y + 200, 0.01f) << "and the other one parks";
}

}  // namespace
