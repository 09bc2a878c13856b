// A press counts whatever frame it comes in. Frames (60 a second) and physics steps (50) beat
// against each other: one frame in six runs no physics step. Some heroes on the mode-driven body
// read their dash, attack, skill and ultimate in the physics step, so a press that comes in such a
// frame, or a tap let go before the next step, must still reach that step. Every hero, every move,
// pressed at six consecutive frames (one whole beat).
#include <string>
#include <vector>

#include "tests/heroes/modebody_fixture.h"

namespace modebody_test {
namespace {

struct Move {
  std::string name;
  KeyCode key;
  int heldFrames;  // a dash held long, the others a one-frame tap
  bool (*took)(const 玩家主要代码*);
};

bool Dashed(const 玩家主要代码* b) { return b->Dashing; }
bool Jumped(const 玩家主要代码* b) { return b->jumping; }
bool Attacked(const 玩家主要代码* b) { return b->attacking; }
bool InSkill(const 玩家主要代码* b) { return b->attacking && !b->abilityable; }
bool UltimateUsed(const 玩家主要代码* b) { return b->Skillcooldownnow > 0; }

const std::vector<Move> kMoves = {
    {"dash", KeyCode::LeftShift, 20, &Dashed}, {"jump", KeyCode::W, 1, &Jumped},
    {"attack", KeyCode::Mouse0, 1, &Attacked},  {"skill", KeyCode::E, 1, &InSkill},
    {"ultimate", KeyCode::Q, 1, &UltimateUsed},
};

const std::vector<std::string> kHeroes = {"Aerolin", "Ilvane", "Traveler", "NewBehaviourScript",
                                          "Sarokh",  "ZhuJue", "Peloria"};

constexpr int kBeat = 6;  // frames in which the 60/50 pattern repeats

class ModeHeroesPressPhaseTest : public ModeBodyTest {
 protected:
  // Presses `m` after `settle` frames of standing; true when the hero took it within 15 frames.
  // `stepless` tells whether the press's first frame ran no physics step.
  bool PressAndSee(const std::string& hero, const Move& m, int settle, bool& stepless) {
    TearDown();
    SetUp();
    Dummy("Dummy", 3);
    Play({hero}, 0);
    Frames(settle);
    玩家主要代码* body = Body();
    EXPECT_NE(body, nullptr);
    if (!body) return false;
    EXPECT_TRUE(Standing(body));
    bool took = false;
    Down(m.key);
    for (int f = 0; f < 15; ++f) {
      if (f == m.heldFrames) Up(m.key);
      const int64_t steps = engine::Time::fixedStepCount();
      Frame();
      if (f == 0) stepless = engine::Time::fixedStepCount() == steps;
      took = took || m.took(body);
    }
    return took;
  }
};

TEST_F(ModeHeroesPressPhaseTest, EveryHeroTakesEveryPressAtEveryFramePhase) {
  for (const std::string& hero : kHeroes) {
    for (const Move& m : kMoves) {
      bool sawSteplessFrame = false;
      for (int phase = 0; phase < kBeat; ++phase) {
        SCOPED_TRACE(hero + " " + m.name + " pressed at phase " + std::to_string(phase));
        bool stepless = false;
        EXPECT_TRUE(PressAndSee(hero, m, 40 + phase, stepless))
            << (stepless ? "(a frame without a physics step)" : "(a frame with a physics step)");
        sawSteplessFrame = sawSteplessFrame || stepless;
      }
      EXPECT_TRUE(sawSteplessFrame) << hero << " " << m.name << ": the six presses never met a frame without a step";
    }
  }
}

}  // namespace
}  // namespace modebody_test
