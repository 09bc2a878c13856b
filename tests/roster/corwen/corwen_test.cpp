// Corwen, the fire-claymore hero on the kit base, from its own content in a small arena: the ground
// combo and its timer, the launcher and the jump attack, the fire skill and its cost, the ultimate's
// charge of active time, the firebird's aim and damage, and the flame and lights of the burning blade.
#include <cmath>
#include <string>
#include <vector>

#include "combat/projectiles/firebird.h"
#include "engine/render/light2d.h"
#include "heroes/kit/controlable.h"
#include "roster/corwen/corwen.h"
#include "tests/heroes/modebody_fixture.h"

namespace modebody_test {
namespace {

class CorwenTest : public ModeBodyTest {
 protected:
  // Corwen (and `others` benched) on the field at x = 0, standing.
  void Begin(const std::vector<std::string>& others = {}) {
    std::vector<std::string> team = {"Corwen"};
    team.insert(team.end(), others.begin(), others.end());
    Play(team);
    Frames(40);
    body = Body<Controlable>();
    ASSERT_NE(body, nullptr);
    kit = body->GetComponent<Corwen>();
    ASSERT_NE(kit, nullptr);
    ASSERT_TRUE(body->OnGround);
  }
  [[nodiscard]] std::string Clip() const { return body->GetComponent<engine::Animator>()->GetCurrentStateName(0); }
  [[nodiscard]] float ClipTime() const {
    return body->GetComponent<engine::Animator>()->GetCurrentAnimatorStateInfo(0).normalizedTime;
  }
  void Press(KeyCode k) { Hold(k, 1); }
  void WaitForClipEnd() {
    for (int i = 0; i < 300 && ClipTime() < 1; ++i) Frame();
  }
  [[nodiscard]] float BladeLight() const {
    engine::GameObject* blade = body->attackanim.empty() ? nullptr : body->attackanim[0].Get();
    auto* light = blade ? blade->GetComponent<engine::Light2D>() : nullptr;
    return light ? light->intensity : -1;
  }
  [[nodiscard]] bool FlameShown() const {
    engine::GameObject* f = kit->flame.Get();
    return f && f->activeSelf();
  }
  static std::vector<火鸟*> Birds() {
    std::vector<火鸟*> out;
    for (火鸟* b : engine::FindObjectsOfType<火鸟>()) out.push_back(b);
    return out;
  }

  Controlable* body = nullptr;
  Corwen* kit = nullptr;
};

// Five presses, each after the previous step's clip: A 0 .. A 3, then A 0 again, each +3 team
// energy; a pause past the combo timer starts over at A 0 and puts the skill back at its first cut.
TEST_F(CorwenTest, TheGroundComboWrapsAfterFourStepsAndAPauseStartsItOver) {
  Begin();
  struct Step {
    float pauseBefore;  // seconds after the previous clip ended
    const char* clip;
  };
  const Step steps[] = {{0, "A 0"}, {0, "A 1"}, {0, "A 2"}, {0, "A 3"}, {0, "A 0"}, {3.4f, "A 0"}, {0.5f, "A 1"}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.clip);
    Seconds(s.pauseBefore);
    const float energy = body->energy;
    Press(KeyCode::Mouse0);
    EXPECT_EQ(Clip(), s.clip);
    EXPECT_NEAR(body->energy - energy, 3, 0.2f) << "+3 per step (and a trickle of passive energy)";
    WaitForClipEnd();
  }
  kit->skillIndex = 2;
  Seconds(3.4f);
  EXPECT_EQ(kit->attackIndex, 0);
  EXPECT_EQ(kit->skillIndex, 0) << "the combo timer also starts the skill over";
}

// A press in the very frame the step's clip ends goes one step on, not two: the end of the clip
// takes the press into the next step, and the same frame's later checks see that new step.
TEST_F(CorwenTest, APressOnTheLastFrameOfAStepAdvancesExactlyOneStep) {
  Begin();
  Press(KeyCode::Mouse0);
  ASSERT_EQ(Clip(), "A 0");
  engine::Animator* a = body->GetComponent<engine::Animator>();
  const float length = a->GetCurrentAnimatorStateInfo(0).length;
  ASSERT_GT(length, 0);
  // Up to the last frame before the end; the press lands in the frame the clip reaches its end.
  while (ClipTime() + kFrame / length < 1) Frame();
  ASSERT_LT(ClipTime(), 1);
  const float energy = body->energy;
  Press(KeyCode::Mouse0);
  EXPECT_EQ(Clip(), "A 1");
  EXPECT_EQ(kit->attackIndex, 2);
  EXPECT_NEAR(body->energy - energy, 3, 0.2f) << "one step entered, once";
}

// Up held in the air: the launcher "JA2" lifts the hero; an attack after a fifth of it is a jump
// attack, which restarts the combo: the next ground step is A 0 again. Down held plunges and slams.
TEST_F(CorwenTest, TheLauncherLeadsIntoAJumpAttackAndTheComboStartsOverAtItsFirstStep) {
  Begin();
  Press(KeyCode::Mouse0);
  ASSERT_EQ(Clip(), "A 0");
  WaitForClipEnd();
  Frames(2);
  ASSERT_EQ(kit->attackIndex, 1);
  Down(KeyCode::W);
  Frames(6);  // jumping, up still held
  ASSERT_EQ(kit->currentState, 角色基础代码::State::Jump);
  Press(KeyCode::Mouse0);
  EXPECT_EQ(Clip(), "JA2");
  EXPECT_EQ(kit->attackIndex, -1);
  EXPECT_FLOAT_EQ(kit->comboTimer, -1);
  Up(KeyCode::W);
  Frames(8);
  Press(KeyCode::Mouse0);
  EXPECT_EQ(Clip(), "JA");
  EXPECT_EQ(kit->currentState, 角色基础代码::State::JumpAttack);
  EXPECT_EQ(kit->attackIndex, 0);
  for (int i = 0; i < 240 && Clip() != "JA1"; ++i) Frame();
  EXPECT_EQ(Clip(), "JA1") << "the jump attack lands with its slam";
  for (int i = 0; i < 240 && kit->currentState == 角色基础代码::State::JumpAttack; ++i) Frame();
  Frames(2);
  Press(KeyCode::Mouse0);
  EXPECT_EQ(Clip(), "A 0");

  // Down held: the plunge.
  WaitForClipEnd();
  Frames(2);
  Tap(KeyCode::W);
  Frames(10);
  Down(KeyCode::S);
  Press(KeyCode::Mouse0);
  EXPECT_EQ(Clip(), "JA");
  EXPECT_LT(body->rb->velocity().y, -5) << "the plunge goes down";
  Up(KeyCode::S);
}

// The skill needs 20 team energy: below it the press falls through to nothing; with it the three
// fire cuts run E 1, E 2, E 3, each spending 20, and the blade burns 4 s after the last: flame shown
// and lights lit exactly while the element is fire. The end of a cut resets the element in a way
// that raises the body's enchant flag; that must not keep the blade burning for good. A real
// enchantment does keep it.
TEST_F(CorwenTest, TheSkillCostsTwentyAndSetsTheBladeOnFireForFourSeconds) {
  Begin();
  body->ChangeEnergy(-100, 100);
  body->ChangeEnergy(19, 100);
  Press(KeyCode::E);
  EXPECT_EQ(Clip(), "Idle") << "19 energy is not enough";
  EXPECT_FALSE(FlameShown());
  EXPECT_FLOAT_EQ(BladeLight(), 0);

  body->ChangeEnergy(100, 100);
  for (const char* cut : {"E 1", "E 2", "E 3"}) {
    SCOPED_TRACE(cut);
    const float energy = body->energy;
    Press(KeyCode::E);
    EXPECT_EQ(Clip(), cut);
    EXPECT_NEAR(energy - body->energy, 20, 0.2f);
    Frames(2);  // the blade catches in the step after the cut starts, and shows it in the next
    EXPECT_EQ(body->currentElement, Mainbehavier::Element::火);
    EXPECT_TRUE(FlameShown());
    EXPECT_FLOAT_EQ(BladeLight(), Corwen::kLightIntensity);
    WaitForClipEnd();
    Frames(2);
  }
  Seconds(4.2f);
  EXPECT_EQ(body->currentElement, Mainbehavier::Element::无);
  EXPECT_FALSE(FlameShown());
  EXPECT_FLOAT_EQ(BladeLight(), 0);

  Press(KeyCode::E);
  WaitForClipEnd();
  Frames(2);
  body->weaponenchant = true;  // an enchantment of the blade from elsewhere
  Seconds(4.2f);
  EXPECT_EQ(body->currentElement, Mainbehavier::Element::火) << "the enchanted blade goes on burning";
}

// The ultimate charges with time on the field only (a benched Corwen keeps its charge), is refused
// below 10, and leaves the charge at -5 with the blade on fire for 16 s.
TEST_F(CorwenTest, TheUltimateChargesOnlyOnTheFieldAndStartsTheNextChargeAtMinusFive) {
  Begin({"TrainingHero"});
  Seconds(4);
  EXPECT_NEAR(kit->ulttimer, 4 + 40 * kFrame, 0.1f);
  Press(KeyCode::Q);
  EXPECT_EQ(Clip(), "Idle") << "not charged yet";
  Press(KeyCode::Alpha2);
  Seconds(3);
  const float benched = kit->ulttimer;
  Seconds(3);
  EXPECT_FLOAT_EQ(kit->ulttimer, benched) << "the charge waits on the bench";
  Press(KeyCode::Alpha1);
  Seconds(8);
  EXPECT_FLOAT_EQ(kit->ulttimer, Corwen::kUltCharge);
  Press(KeyCode::Q);
  EXPECT_EQ(Clip(), "ULT");
  EXPECT_TRUE(body->isInvincible);
  EXPECT_NEAR(kit->ulttimer, Corwen::kUltAfterUse, 0.05f);
  EXPECT_NEAR(kit->flametime, Corwen::kUltFlame, 0.05f);
}

// Thrown with no foe in reach the bird flies straight the way the hero faces, upright (a negative y
// scale when thrown leftwards); at a foe it flies at it. Its damage is a fifth of the hero's attack,
// throw after throw: the hero's own attack percentage is not worn down by throwing.
TEST_F(CorwenTest, TheFirebirdFliesTheWayTheHeroFacesOrAtTheFoeAndKeepsItsShareOfTheAttack) {
  Begin();
  const float percent = body->ATKpercent;
  ASSERT_GT(percent, 0);
  struct Throw {
    float facing;
    float wantAngle;  // degrees of its heading
    float wantScaleY;
  };
  for (const Throw& t : {Throw{1, 0, 1}, Throw{-1, 180, -1}, Throw{1, 0, 1}}) {
    body->FacetoDirection(t.facing);
    kit->releasfirebird();
    auto birds = Birds();
    ASSERT_FALSE(birds.empty());
    火鸟* bird = birds.back();
    const engine::Vec3 right = bird->transform()->right();
    EXPECT_NEAR(std::fabs(std::atan2(right.y, right.x) * 180 / 3.14159265f), t.wantAngle, 0.5f);
    EXPECT_GT(bird->transform()->localScale().y * t.wantScaleY, 0);
    EXPECT_FLOAT_EQ(bird->damage, body->ATK * percent * Corwen::kFirebirdShare / 100);
    engine::Destroy(bird->gameObject());
    Frame();
  }
  EXPECT_FLOAT_EQ(body->ATKpercent, percent);

  GameObject* foe = Dummy("Above", 6)->gameObject();
  foe->transform()->SetPosition({6, 6 + kFloorTop, 0});
  foe->GetComponent<engine::Rigidbody2D>()->SetGravityScale(0);
  body->FacetoDirection(1);
  const engine::Vec2 dir = kit->releasfirebird360(foe->transform()->position().xy());
  EXPECT_NEAR(dir.x, std::sqrt(0.5f), 0.05f);
  EXPECT_NEAR(dir.y, std::sqrt(0.5f), 0.05f);
  EXPECT_EQ(kit->releasfirebird360(kit->transform()->position().xy()).x, 0) << "no direction to itself";
}

// Each bought level changes what its text says, from the moment of use; the levels below it leave it
// alone. (The free parry of level 6 is the body's hook, asked per parry.)
TEST_F(CorwenTest, EachBoughtLevelChangesWhatItsShopTextSays) {
  struct Case {
    int level;
    float flame, share, cost, charge, parry;
    bool parrySpendsMeter;
  };
  const Case cases[] = {{0, 4, 0.2f, 20, 10, 10, true},  {1, 6, 0.2f, 20, 10, 10, true},
                        {2, 6, 0.3f, 20, 10, 10, true},  {3, 6, 0.3f, 15, 10, 10, true},
                        {4, 6, 0.3f, 15, 8, 10, true},   {5, 6, 0.3f, 15, 8, 20, true},
                        {6, 6, 0.3f, 15, 8, 20, false}};
  Begin();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    body->Level = c.level;
    EXPECT_FLOAT_EQ(kit->SkillFlameTime(), c.flame);
    EXPECT_FLOAT_EQ(kit->FirebirdShare(), c.share);
    EXPECT_FLOAT_EQ(kit->SkillCost(), c.cost);
    EXPECT_FLOAT_EQ(kit->UltCharge(), c.charge);
    EXPECT_FLOAT_EQ(kit->ParryEnergy(), c.parry);
    ASSERT_TRUE(body->ShouldConsumeParryCharge);
    EXPECT_EQ(body->ShouldConsumeParryCharge(), c.parrySpendsMeter);
  }
  // Bought mid-fight, level 3 lets a skill cut start on 15 energy, and spends 15.
  body->Level = 3;
  body->ChangeEnergy(-100, 100);
  body->ChangeEnergy(15, 100);
  Press(KeyCode::E);
  EXPECT_EQ(Clip(), "E 1");
  EXPECT_NEAR(body->energy, 0, 0.2f);
}

}  // namespace
}  // namespace modebody_test
