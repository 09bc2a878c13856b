// The drop-through platform: its mask over time for single, overlapping and held requests, the
// sorting rule of its sprite, and a body that stands on it, drops through and falls on.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/platform_effector2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "game/world/onewayplatform.h"

namespace {

constexpr int kHeroLayer = 8;
constexpr float kFrame = 1.0f / 60.0f;

class OneWayPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::World::Get().Reset();
    engine::Time::SetFixedDeltaTime(0.02f);
    now = 0;
    scene = engine::World::Get().CreateScene("platform-test");
    engine::GameObject* o = scene->CreateObject("Ledge");
    o->SetTag("OneWay");
    o->SetLayer(12);
    auto* box = o->AddComponent<engine::BoxCollider2D>();
    box->SetSize({6, 0.4f});
    box->SetUsedByEffector(true);
    o->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Static);
    effector = o->AddComponent<engine::PlatformEffector2D>();
    effector->colliderMask = held;
    platform = o->AddComponent<OneWayPlatform>();
    platform->layerI = held;
    platform->layerAfter = dropping;
    engine::GameObject* planks = scene->CreateObject("Planks", o);
    sprite = planks->AddComponent<engine::SpriteRenderer>();
    platform->platform = planks;
  }
  void TearDown() override { engine::World::Get().Reset(); }

  // Runs frames until `seconds` have passed since the test began, asking to drop at every frame
  // whose time lies in one of the windows [from, to).
  void RunUntil(float seconds, const std::vector<std::pair<float, float>>& windows = {}) {
    while (now + 1e-4f < seconds) {
      for (const auto& [from, to] : windows)
        if (now + 1e-4f >= from && now + 1e-4f < to) platform->through();
      engine::World::Get().Frame(kFrame);
      now += kFrame;
    }
  }
  [[nodiscard]] bool Dropping() const { return effector->colliderMask == dropping; }

  const engine::LayerMask held{-1};
  const engine::LayerMask dropping{~(1 << kHeroLayer)};
  engine::Scene* scene = nullptr;
  engine::PlatformEffector2D* effector = nullptr;
  OneWayPlatform* platform = nullptr;
  engine::SpriteRenderer* sprite = nullptr;
  float now = 0;
};

// Requests keep the dropping mask until 0.4 s after the last of them: a later request is never cut
// short by an earlier one putting the holding mask back.
TEST_F(OneWayPlatformTest, TheMaskDropsUntilTheLastRequestHasRunItsTime) {
  struct Case {
    const char* name;
    std::vector<std::pair<float, float>> requests;  // frames in [from, to) ask
    std::vector<std::pair<float, bool>> expect;      // time, dropping
  };
  const std::vector<Case> cases = {
      {"one request", {{0, 0.01f}}, {{0.1f, true}, {0.38f, true}, {0.45f, false}, {1.0f, false}}},
      {"two requests 0.3 s apart", {{0, 0.01f}, {0.3f, 0.31f}},
       {{0.35f, true}, {0.45f, true}, {0.65f, true}, {0.75f, false}}},
      {"held for half a second", {{0, 0.5f}}, {{0.2f, true}, {0.45f, true}, {0.85f, true}, {0.95f, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    for (const auto& [at, dropping] : c.expect) {
      RunUntil(at, c.requests);

      EXPECT_EQ(Dropping(), dropping) << "at " << at << " s";
    }
    EXPECT_EQ(platform->pendingDrops(), 0);
    TearDown();
  }
}

TEST_F(OneWayPlatformTest, TheSpriteIsInFrontWhileOccupiedAndBehindSoonAfter) {
  RunUntil(0.1f);
  EXPECT_EQ(sprite->sortingOrder, OneWayPlatform::kBehindOrder);
  engine::GameObject* rider = scene->CreateObject("Rider");
  platform->player = rider;
  RunUntil(1.0f);
  EXPECT_EQ(sprite->sortingOrder, OneWayPlatform::kFrontOrder) << "kept in front however long the rider stays";
  EXPECT_FLOAT_EQ(platform->count, 0);
  platform->player = nullptr;
  RunUntil(1.1f);
  EXPECT_EQ(sprite->sortingOrder, OneWayPlatform::kFrontOrder) << "not yet 0.17 s";
  RunUntil(1.2f);
  EXPECT_EQ(sprite->sortingOrder, OneWayPlatform::kBehindOrder);

  platform->player = rider;
  RunUntil(1.3f);
  platform->through();
  EXPECT_EQ(platform->player.Get(), nullptr) << "a drop clears the rider";
  EXPECT_EQ(sprite->sortingOrder, OneWayPlatform::kBehindOrder) << "and sends the sprite behind at once";

  // Without a sprite object the drop still works.
  platform->platform = nullptr;
  platform->through();
  EXPECT_TRUE(Dropping());
  platform->resetcoll();
  EXPECT_FALSE(Dropping());
}

TEST_F(OneWayPlatformTest, ABodyStandingOnItDropsThroughOnRequest) {
  engine::GameObject* hero = scene->CreateObject("Hero");
  hero->SetLayer(kHeroLayer);
  hero->transform()->SetPosition({0, 1, 0});
  hero->AddComponent<engine::BoxCollider2D>()->SetSize({0.6f, 1});
  auto* body = hero->AddComponent<engine::Rigidbody2D>();
  body->SetFreezeRotation(true);
  RunUntil(1.0f);
  const float standing = hero->transform()->position().y;
  ASSERT_NEAR(standing, 0.7f, 0.05f) << "it stands on the platform";
  RunUntil(1.6f, {{1.0f, 1.02f}});
  EXPECT_LT(hero->transform()->position().y, -1) << "one request lets it through";
  EXPECT_FALSE(Dropping());
}

// Deactivating the platform stops its requests; it holds again when it comes back.
TEST_F(OneWayPlatformTest, ADeactivatedPlatformHoldsAgain) {
  platform->through();
  platform->through();
  ASSERT_TRUE(Dropping());
  platform->gameObject()->SetActive(false);
  EXPECT_FALSE(Dropping());
  EXPECT_EQ(platform->pendingDrops(), 0);
  platform->gameObject()->SetActive(true);
  RunUntil(1.0f);
  EXPECT_FALSE(Dropping());
}

}  // namespace
