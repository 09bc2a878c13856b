// The training hero in the arena "实战演练" from content (its body driven by the training heroes'
// kit), played with real keys through the key bindings: walking up to the dummy, swinging at it,
// jumping, dashing, parrying the goblin's blow when the meter allows and getting hurt when it does not, the touch controls on a phone, and the
// committed run tests/runs/hero-moves.json frame by frame.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "combat/body/enemy.h"
#include "combat/body/parryproperty.h"
#include "combat/melee/attackarea.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input_script.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/ui/rect_transform.h"
#include "heroes/input/joystick.h"
#include "heroes/input/mobileactionbutton.h"
#include "heroes/kit/controlable.h"
#include "roster/traininghero/trainingkit.h"
#include "tests/heroes/input_fixture.h"

using engine::KeyCode;

namespace {

class HeroMovesTest : public HeroInputTest {
 protected:
  void SetUp() override {
    HeroInputTest::SetUp();
    engine::ProjectSettings::Load("project.json");
    engine::GameEvents::ClearRecent();
    engine::World::Get().LoadSceneNow("实战演练");
    goblin = engine::FindObjectByName("Goblin")->GetComponent<Enemy>();
    dummy = engine::FindObjectByName("TrainingDummy")->GetComponent<Enemy>();
  }

  // The first frame starts everything: the game manager makes the team from its roster and brings
  // the first hero in. Were it not to, the hero standing on the Player team comes in as its
  // switch-in would bring it.
  void Begin() {
    Frame();
    gamemanager* gm = gamemanager::instance.Get();
    ASSERT_NE(gm, nullptr);
    heroObject = gm->player.Get();
    if (!heroObject) {
      for (engine::GameObject* o : engine::FindGameObjectsWithTag("Player"))
        if (auto* body = o->GetComponent<Controlable>(); body && body->team == Mainbehavier::Team::Player) heroObject = o;
      ASSERT_NE(heroObject, nullptr);
      gm->player = heroObject;
      heroObject->GetComponent<Controlable>()->Initialize();
      heroObject->GetComponent<Controlable>()->reset();
    }
    hero = heroObject->GetComponent<Controlable>();
    ASSERT_NE(hero, nullptr) << "the arena's hero is a kit-driven body";
    ASSERT_TRUE(hero->isControlable);
    ASSERT_NE(heroObject->GetComponent<TrainingKit>(), nullptr) << "the training heroes' kit drives it";
    hero->OnHitTarget.Subscribe([this](const Attackdata&, Mainbehavier* t) { struck.insert(t->gameObject()->name()); });
  }

  // The sparring swordsman at the far left strikes whoever comes close; tests that go there put it
  // aside so that only the hero's own moves count.
  static void SetSparrerAside() {
    if (engine::GameObject* sparrer = engine::FindObjectByName("Sparrer")) sparrer->SetActive(false);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Frame();
      Watch();
    }
  }
  void Hold(KeyCode k, int frames) {
    engine::Input::QueueKey(k, true);
    Frames(frames);
    engine::Input::QueueKey(k, false);
    Frames(1);
  }
  void Tap(KeyCode k) { Hold(k, 2); }

  void Watch() {
    if (const engine::Animator* a = hero->anim.Get()) states.insert(a->GetCurrentStateName(0));
    const engine::Vec3 p = X();
    lowest = std::min(lowest, p.x);
    rightmost = std::max(rightmost, p.x);
    highest = std::max(highest, p.y);
  }
  [[nodiscard]] engine::Vec3 X() const { return heroObject->transform()->position(); }
  [[nodiscard]] std::string State() const { return hero->anim->GetCurrentStateName(0); }

  static std::vector<nlohmann::json> Events(const std::string& name, const std::string& key = {},
                                            const std::string& value = {}) {
    std::vector<nlohmann::json> out;
    for (const auto& e : engine::GameEvents::Recent())
      if (e["event"] == name && (key.empty() || e[key] == value)) out.push_back(e);
    return out;
  }
  [[nodiscard]] std::vector<nlohmann::json> HeroHitsOn(const std::string& target) const {
    std::vector<nlohmann::json> out;
    for (const auto& e : Events("hit", "attacker", heroObject->name()))
      if (e["target"] == target) out.push_back(e);
    return out;
  }

  // Gives the goblin a claw that reaches the hero where it stands, for the goblin's own swing.
  ::attackarea* GiveGoblinAClaw() {
    engine::GameObject* claw = Arena()->CreateObject("Claw", goblin->gameObject());
    const float reach = X().x + 0.5f - goblin->transform()->position().x;
    claw->transform()->SetLocalPosition({reach, 1.2f, 0});
    auto* small = claw->AddComponent<engine::CircleCollider2D>();
    small->SetRadius(1.2f);
    small->SetIsTrigger(true);
    auto* big = claw->AddComponent<engine::CircleCollider2D>();
    big->SetRadius(2.4f);
    big->SetIsTrigger(true);
    auto* area = claw->AddComponent<::attackarea>();
    area->enemytag = "Player";
    goblin->attackarea.emplace_back(claw);
    goblin->ATK = 15;
    return area;
  }
  static engine::Scene* Arena() { return engine::World::Get().activeScene(); }

  engine::GameObject* heroObject = nullptr;
  Controlable* hero = nullptr;
  Enemy* goblin = nullptr;
  Enemy* dummy = nullptr;
  std::set<std::string> struck, states;
  float lowest = 1e9f, rightmost = -1e9f, highest = -1e9f;
};

TEST_F(HeroMovesTest, TheHeroWalksToTheDummyAndItsSwingsLand) {
  Begin();
  const engine::Vec3 start = X();
  Hold(KeyCode::D, 40);
  EXPECT_GT(X().x - start.x, 3) << "walked toward the dummy";
  EXPECT_TRUE(states.count("Walk"));
  EXPECT_FLOAT_EQ(hero->direction, 1);
  Frames(15);
  EXPECT_EQ(State(), "Idle");
  EXPECT_NEAR(X().y, start.y, 0.05f) << "walking keeps the hero on the floor";

  for (int swing = 0; swing < 3; ++swing) {
    Tap(KeyCode::Mouse0);
    EXPECT_EQ(State(), "Attack");
    Frames(28);
  }
  const auto hits = HeroHitsOn("TrainingDummy");
  ASSERT_EQ(hits.size(), 3u) << "one blow per swing";
  for (const auto& h : hits) EXPECT_FLOAT_EQ(h["damage"].get<float>(), 20) << "the hero's attack power";
  EXPECT_TRUE(struck.count("TrainingDummy")) << "the kit heard of every target";
  EXPECT_EQ(State(), "Idle") << "a finished swing returns to idle";
  EXPECT_FALSE(hero->attacking);
  EXPECT_FALSE(dummy->isdead);
}

TEST_F(HeroMovesTest, AJumpRisesAboveTheFloorAndLandsAgain) {
  Begin();
  const engine::Vec3 start = X();
  Tap(KeyCode::W);
  EXPECT_EQ(State(), "Jump");
  EXPECT_TRUE(hero->jumping);
  Frames(90);
  EXPECT_GT(highest - start.y, 3.5f) << "a jump adds 28 to the vertical speed";
  EXPECT_TRUE(states.count("Fall"));
  EXPECT_TRUE(hero->OnGround);
  EXPECT_FALSE(hero->jumping);
  EXPECT_TRUE(hero->jumpable);
  EXPECT_NEAR(X().y, start.y, 0.05f);
  EXPECT_EQ(State(), "Idle");
}

TEST_F(HeroMovesTest, ADashIsFastInvulnerableAndWaitsForItsCooldown) {
  Begin();
  SetSparrerAside();
  engine::Input::QueueKey(KeyCode::A, true);
  Frames(3);
  const float x0 = X().x;
  engine::Input::QueueKey(KeyCode::LeftShift, true);
  Frames(1);
  EXPECT_TRUE(hero->Dashing);
  EXPECT_TRUE(hero->isInvincible);
  EXPECT_EQ(State(), "Dash");
  engine::Input::QueueKey(KeyCode::LeftShift, false);
  Frames(8);
  EXPECT_FALSE(hero->Dashing) << "0.13 s of game time";
  EXPECT_FALSE(hero->isInvincible);
  const float dashed = x0 - X().x;
  EXPECT_GT(dashed, 3) << "much farther than 9 frames of walking";

  // Another press within the half-second cooldown does not dash.
  engine::Input::QueueKey(KeyCode::A, false);
  Frames(3);
  float before = X().x;
  Tap(KeyCode::LeftShift);
  EXPECT_FALSE(hero->Dashing);
  Frames(8);
  EXPECT_LT(before - X().x, 1);

  Frames(20);
  before = X().x;
  engine::Input::QueueKey(KeyCode::D, true);
  Frames(1);
  Tap(KeyCode::LeftShift);
  EXPECT_TRUE(hero->Dashing) << "the cooldown is over";
  Frames(8);
  engine::Input::QueueKey(KeyCode::D, false);
  Frames(1);
  EXPECT_GT(X().x - before, 3) << "dashes the way the hero faces";
}

TEST_F(HeroMovesTest, AttackingWithAChargeParriesTheGoblinAndWithoutOneTheBlowHurts) {
  Begin();
  Hold(KeyCode::D, 40);
  Frames(15);
  PlayerInput* hub = PlayerInput::instance.Get();
  ASSERT_NE(hub, nullptr) << "the arena's touch controls carry the input hub";
  GiveGoblinAClaw();
  Frames(2);

  // Mid-swing, with a full meter: the goblin's blow is parried.
  hub->ParryTime = 60;
  const float health = hero->health;
  Tap(KeyCode::Mouse0);
  ASSERT_TRUE(hero->attacking);
  goblin->StartAttacking();  // the goblin's swing lands now
  const auto parries = Events("parry");
  ASSERT_EQ(parries.size(), 1u);
  EXPECT_EQ(parries[0]["hero"], heroObject->name());
  EXPECT_EQ(parries[0]["attacker"], "Goblin");
  EXPECT_FLOAT_EQ(hero->health, health) << "a parried blow does no damage";
  EXPECT_FLOAT_EQ(hub->ParryTime, 50);
  EXPECT_FLOAT_EQ(goblin->stiffness, 2);
  Frames(1);
  EXPECT_EQ(State(), "Parry");
  EXPECT_TRUE(hero->isInvincible) << "the first moment of a parry";
  goblin->StartAttacking();
  EXPECT_FLOAT_EQ(hero->health, health) << "a second blow in the same moment misses";
  Frames(40);
  EXPECT_FALSE(hero->isInvincible);

  // Mid-swing with too little meter: the blow lands and the hero is hurt.
  hub->ParryTime = 5;
  Tap(KeyCode::Mouse0);
  ASSERT_TRUE(hero->attacking);
  goblin->StartAttacking();
  EXPECT_FLOAT_EQ(hero->health, health - 15);
  EXPECT_EQ(Events("parry").size(), 1u);
  EXPECT_EQ(Events("hit", "target", heroObject->name()).size(), 1u);
  Frames(2);
  EXPECT_EQ(State(), "Hurt");
  Frames(30);
  EXPECT_EQ(State(), "Idle") << "the hurt pose ends";
  EXPECT_FALSE(hero->attacking);
}

// Where a finger lands on the centre of a touch control (pointer positions are y down).
engine::Vec2 PointerAtCentreOf(const engine::GameObject* control) {
  const auto corners = control->GetComponent<engine::RectTransform>()->GetWorldCorners();
  const engine::Vec2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  return {centre.x, engine::Input::kReferenceHeight - centre.y};
}

TEST_F(HeroMovesTest, OnAPhoneTheTouchControlsShowAndMoveTheHero) {
  Begin();
  engine::GameObject* controls = engine::FindObjectByName("TouchControls");
  ASSERT_NE(controls, nullptr);
  engine::GameObject* stick = controls->FindChild("MoveStick");
  engine::GameObject* attack = controls->FindChild("AttackButton");
  ASSERT_TRUE(stick && attack);
  EXPECT_FALSE(stick->activeSelf()) << "hidden on desktop";
  EXPECT_FALSE(attack->activeSelf());

  engine::Input::SetPlatform(engine::PlatformKind::Mobile);
  Frames(1);
  EXPECT_TRUE(stick->activeSelf());
  EXPECT_TRUE(attack->activeSelf());
  EXPECT_EQ(attack->GetComponent<MobileActionButton>()->action, PlayerKeyBindings::Action::Attack);
  ASSERT_EQ(Joystick::instance.Get(), stick->GetComponent<Joystick>());

  // A finger on the stick's centre, pushed right.
  const engine::Vec2 centre = PointerAtCentreOf(stick);
  const float x0 = X().x;
  engine::Input::QueueTouch(1, engine::TouchPhase::Began, centre);
  Frames(1);
  engine::Input::QueueTouch(1, engine::TouchPhase::Moved, {centre.x + 120, centre.y});
  Frames(30);
  EXPECT_GT(X().x - x0, 2) << "the stick walks the hero";
  EXPECT_FLOAT_EQ(hero->HM2, 1);
  engine::Input::QueueTouch(1, engine::TouchPhase::Ended, {centre.x + 120, centre.y});
  Frames(10);
  EXPECT_FLOAT_EQ(hero->HM2, 0);

  // A tap on the attack button.
  const engine::Vec2 button = PointerAtCentreOf(attack);
  engine::Input::QueueTouch(2, engine::TouchPhase::Began, button);
  Frames(1);
  EXPECT_EQ(State(), "Attack");
  engine::Input::QueueTouch(2, engine::TouchPhase::Ended, button);
  Frames(1);

  engine::Input::SetPlatform(engine::PlatformKind::Desktop);
  Frames(1);
  EXPECT_FALSE(stick->activeSelf());
  EXPECT_EQ(Joystick::instance.Get(), nullptr) << "a hidden stick steers nothing";
}

TEST_F(HeroMovesTest, TheCommittedRunWalksJumpsDashesAndLandsHitsOnTheDummy) {
  engine::Input::PlayScript(engine::InputScript::Load(VELLORIN_SOURCE_DIR "/tests/runs/hero-moves.json"));
  Begin();
  const engine::Vec3 start = X();
  std::vector<float> xs;
  for (int frame = 1; frame < 400; ++frame) {
    Frames(1);
    xs.push_back(X().x);
  }
  const auto hits = HeroHitsOn("TrainingDummy");
  EXPECT_GE(hits.size(), 4u) << "three swings, then two more after coming back";
  EXPECT_TRUE(HeroHitsOn("Goblin").empty()) << "the goblin behind the dummy stays out of reach";
  EXPECT_GT(rightmost - start.x, 3.5f) << "walked to the dummy";
  EXPECT_GT(highest - start.y, 3.5f) << "jumped";
  EXPECT_LT(lowest, start.x - 1) << "walked and dashed away";
  EXPECT_TRUE(Events("hit", "target", heroObject->name()).empty()) << "nothing struck the hero";
  float fastest = 0;
  for (size_t i = 1; i < xs.size(); ++i) fastest = std::max(fastest, std::abs(xs[i] - xs[i - 1]) * 60);
  EXPECT_GT(fastest, 25) << "a dash is far faster than walking";
  EXPECT_TRUE(states.count("Dash"));
  EXPECT_TRUE(states.count("Attack"));
  EXPECT_EQ(State(), "Idle");
}

// A dash while the goblin's blow is about to land, closer than 8 units, is a perfect dodge: bullet
// time, 5 team energy and protection from the goblin's blows for 0.9 s of real time. From farther
// away it is a plain dash.
TEST_F(HeroMovesTest, ADashCloseToAComingBlowIsAPerfectDodge) {
  struct Case {
    float distance;
    bool perfect;
  };
  for (const Case c : {Case{7.5f, true}, Case{8.3f, false}}) {
    SCOPED_TRACE(c.distance);
    SetUp();
    Begin();
    SetSparrerAside();
    const float x = goblin->transform()->position().x - c.distance;
    heroObject->transform()->SetPosition({x, X().y, 0});
    hero->rb->SetPosition({x, X().y});
    Frames(2);
    GiveGoblinAClaw();
    const float energy = hero->energy;
    goblin->ParryWarning(0);
    Tap(KeyCode::LeftShift);
    ASSERT_TRUE(hero->Dashing || c.perfect);
    const auto dodges = Events("perfect_dodge");
    ASSERT_EQ(dodges.size(), c.perfect ? 1u : 0u);
    if (!c.perfect) {
      EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1) << "a plain dash keeps full speed";
      EXPECT_FLOAT_EQ(hero->energy, energy);
      continue;
    }
    EXPECT_EQ(dodges[0]["hero"], heroObject->name());
    EXPECT_EQ(dodges[0]["attacker"], "Goblin");
    EXPECT_LT(engine::Time::timeScale(), 1) << "bullet time";
    EXPECT_FLOAT_EQ(hero->energy, energy + 5);
    Frames(30);  // the dash is over (0.13 s of slowed game time), the protection is not
    ASSERT_FALSE(hero->Dashing);
    ASSERT_FALSE(hero->isInvincible);
    const float health = hero->health;
    GiveGoblinAClaw();  // reaching where the dash took the hero
    goblin->StartAttacking();
    EXPECT_FLOAT_EQ(hero->health, health) << "the dodged attacker's blow does nothing";
    Frames(30);  // past 0.9 s of real time
    goblin->StartAttacking();
    EXPECT_FLOAT_EQ(hero->health, health - 15) << "the protection has run out";
  }
}

}  // namespace
