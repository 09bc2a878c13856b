// The training arena "实战演练" from content, run headless for 600 frames: the swordsman's looping
// swing lands on the dummy and the goblin through its attack area, and what a player would see is
// checked frame by frame — health falling with every logged hit, the goblin knocked toward the
// wall, stagger, the hit flash, the floating damage numbers — and the logged `hit` lines add up to
// the health the bodies end with.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "combat/melee/attackarea.h"
#include "combat/body/enemy.h"
#include "combat/feedback/healthbar.h"
#include "combat/feedback/numberpool.h"
#include "combat/feedback/simpleflash.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/text_renderer.h"
#include "engine/ui/rect_transform.h"

namespace {

using engine::GameObject;

struct Seen {
  bool goblinStaggered = false;
  bool goblinFlashed = false;
  bool numberShown = false;
  float goblinLowestX = 1e9f, goblinHighestX = -1e9f;
};

class TrainingSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ProjectSettings::Load("project.json");  // the arena's layers and sorting layers
    engine::World::Get().Reset();
    engine::GameEvents::ClearRecent();
    engine::World::Get().LoadSceneNow("实战演练");
    goblin = engine::FindObjectByName("Goblin");
    dummy = engine::FindObjectByName("TrainingDummy");
    ASSERT_NE(goblin, nullptr);
    ASSERT_NE(dummy, nullptr);
  }

  static std::vector<nlohmann::json> HitsOn(const std::string& target) {
    std::vector<nlohmann::json> out;
    for (const auto& e : engine::GameEvents::Recent())
      if (e["event"] == "hit" && e["target"] == target) out.push_back(e);
    return out;
  }

  void Watch(Seen& seen) {
    auto* body = goblin->GetComponent<Enemy>();
    seen.goblinStaggered |= body->isstunked;
    seen.goblinFlashed |= goblin->GetComponent<SimpleFlash>()->triggered;
    const float x = goblin->transform()->position().x;
    seen.goblinLowestX = std::min(seen.goblinLowestX, x);
    seen.goblinHighestX = std::max(seen.goblinHighestX, x);
    if (NumberPool* pool = NumberPool::instance.Get())
      for (const auto& child : pool->gameObject()->children())
        if (child->activeSelf())
          if (auto* text = child->GetComponent<engine::TextRenderer>(); text && text->text == "12") seen.numberShown = true;
  }

  GameObject* goblin = nullptr;
  GameObject* dummy = nullptr;
};

TEST_F(TrainingSceneTest, SwingsLandAndTheLogAddsUpToTheHealthLeft) {
  auto* body = goblin->GetComponent<Enemy>();
  Seen seen;
  for (int frame = 0; frame < 600; ++frame) {
    engine::World::Get().Frame(1.0f / 60.0f);
    Watch(seen);
  }

  const auto goblinHits = HitsOn("Goblin");
  ASSERT_GE(goblinHits.size(), 8u) << "a swing every 10 clip frames lands on the goblin";
  float logged = 0;
  float previous = body->MaxHealth;
  for (const auto& h : goblinHits) {
    EXPECT_EQ(h["attacker"], "Swordsman");
    EXPECT_EQ(h["element"], "无");
    const float damage = h["damage"].get<float>();
    EXPECT_GE(damage, 0) << "a blow the shield takes whole logs 0";
    EXPECT_FLOAT_EQ(h["health"].get<float>(), previous - damage) << "each line carries the health after it";
    previous = h["health"].get<float>();
    logged += damage;
  }
  EXPECT_LT(body->health, body->MaxHealth);
  EXPECT_FLOAT_EQ(body->health, body->MaxHealth - logged);
  EXPECT_FLOAT_EQ(goblinHits.back()["health"].get<float>(), body->health);
  EXPECT_FALSE(body->isdead);

  // The respawning dummy takes more than its health and never dies.
  auto* dummyBody = dummy->GetComponent<Enemy>();
  float dummyTaken = 0;
  for (const auto& h : HitsOn("TrainingDummy")) dummyTaken += h["damage"].get<float>();
  EXPECT_GT(dummyTaken, dummyBody->MaxHealth);
  EXPECT_GT(dummyBody->health, 0);
  EXPECT_FALSE(dummyBody->isdead);

  EXPECT_TRUE(seen.goblinStaggered) << "three light hits fill its poise of 6";
  EXPECT_TRUE(seen.goblinFlashed);
  EXPECT_TRUE(seen.numberShown) << "the damage rises as a floating number";
  EXPECT_GT(seen.goblinHighestX - seen.goblinLowestX, 0.2f) << "knockback moves it toward the wall";
}

TEST_F(TrainingSceneTest, TheGoblinsShieldTakesTheFirstBlowsBeforeHealthDoes) {
  auto* body = goblin->GetComponent<Enemy>();
  engine::World::Get().RunFrames(1);
  ASSERT_EQ(body->AllShield.size(), 1u) << "the arena gives the goblin a 30-point shield";
  engine::World::Get().RunFrames(240);

  const auto hits = HitsOn("Goblin");
  ASSERT_GE(hits.size(), 4u);
  const float expectedDamage[] = {0, 0, 6, 12};  // 12 a blow against a 30-point shield
  const float expectedHealth[] = {240, 240, 234, 222};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(hits[i]["damage"].get<float>(), expectedDamage[i]) << "hit " << i;
    EXPECT_FLOAT_EQ(hits[i]["health"].get<float>(), expectedHealth[i]) << "hit " << i;
  }
  EXPECT_TRUE(body->AllShield.empty()) << "a spent shield is removed";
}

// The bars over the swordsman, the dummy and the goblin, who stand within a bar's width of one
// another, are stacked so that each reads on its own: each bar's whole frame with the shield strip
// above it and the poise strip below (shown or not) keeps a tenth of a unit (some 4 pixels of a
// 720-line screen) clear of every other bar.
TEST_F(TrainingSceneTest, EveryBodysBarStandsClearOfTheOthersAtTheStart) {
  engine::World::Get().RunFrames(2);
  struct Box {
    std::string body;
    float x0, y0, x1, y1;
  };
  std::vector<Box> boxes;
  for (HealthBar* bar : engine::FindObjectsOfType<HealthBar>()) {
    engine::GameObject* owner = bar->gameObject()->parent();
    if (!owner || !owner->GetComponent<Mainbehavier>() || !bar->gameObject()->activeInHierarchy()) continue;
    Box b{owner->name(), 1e9f, 1e9f, -1e9f, -1e9f};
    auto take = [&](engine::GameObject* part) {
      auto* rect = part ? part->GetComponent<engine::RectTransform>() : nullptr;
      if (!rect) return;
      for (const engine::Vec3& c : rect->GetWorldCorners()) {
        b.x0 = std::min(b.x0, c.x);
        b.y0 = std::min(b.y0, c.y);
        b.x1 = std::max(b.x1, c.x);
        b.y1 = std::max(b.y1, c.y);
      }
    };
    take(bar->gameObject());
    for (const auto& child : bar->gameObject()->children()) take(child.get());
    boxes.push_back(b);
  }
  ASSERT_GE(boxes.size(), 3u);
  const std::vector<std::string> near = {"Swordsman", "TrainingDummy", "Goblin"};
  for (const std::string& name : near)
    EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) { return b.body == name; })) << name;
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      const Box &a = boxes[i], &b = boxes[j];
      constexpr float kClear = 0.1f;
      EXPECT_FALSE(a.x0 < b.x1 + kClear && b.x0 < a.x1 + kClear && a.y0 < b.y1 + kClear && b.y0 < a.y1 + kClear)
          << a.body << " and " << b.body;
    }
}

TEST_F(TrainingSceneTest, TheSwordAreaTakesItsOpponentFromTheSwordsman) {
  engine::World::Get().RunFrames(2);
  GameObject* sword = engine::FindObjectByName("Swordsman/SwordArea");
  ASSERT_NE(sword, nullptr);
  auto* area = sword->GetComponent<attackarea>();
  EXPECT_EQ(area->enemytag, "enemy") << "a body tagged Player fights the enemy tag";
  EXPECT_EQ(area->owner.Get(), engine::FindObjectByName("Swordsman"));
  ASSERT_TRUE(area->smallcircle && area->bigcircle);
  EXPECT_NE(area->smallcircle.Get(), area->bigcircle.Get()) << "the two circles are told apart by size";
  EXPECT_EQ(goblin->GetComponent<Enemy>()->Mainbehavier::Enemy, "Player");
}

}  // namespace
