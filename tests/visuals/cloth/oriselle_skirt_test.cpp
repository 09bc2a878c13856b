// Oriselle's skirt from her roster template, played as the game manager brings her in: the folds
// of her back hem hang hidden behind her while she stands, stream out behind her while she runs,
// swing the other way when she turns, and hang still again soon after she stops.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/heroes/player_fixture.h"
#include "visuals/cloth/skirtverlet.h"

namespace {

using namespace player_test;

class OriselleSkirt : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    gm->character = {engine::AssetRef<engine::Template>("Oriselle")};
    gm->ISTesting = true;
    gm->StartGame();
    ASSERT_FALSE(gm->Team.empty());
    heroine = gm->Team[0].Get();
    gm->NewScene();
    Frames(90);  // her entrance
    skirt = heroine->GetComponent<SkirtVerlet>();
    ASSERT_NE(skirt, nullptr);
    hem = heroine->FindChild("SkirtHem3");
    waist = heroine->FindChild("SkirtWaist");
    ASSERT_TRUE(hem && waist);
  }
  // The lowest fold's place from the waist, x measured forwards (the way she faces).
  engine::Vec2 Fold() const {
    const engine::Vec3 d = hem->transform()->position() - waist->transform()->position();
    return {d.x * (heroine->transform()->localScale().x < 0 ? -1.0f : 1.0f), d.y};
  }

  engine::GameObject* heroine = nullptr;
  engine::GameObject* hem = nullptr;
  engine::GameObject* waist = nullptr;
  SkirtVerlet* skirt = nullptr;
};

TEST_F(OriselleSkirt, TheHemTrailsBehindHerRunAndTurnAndSettlesWhenSheStops) {
  const engine::Vec2 rest = Fold();
  EXPECT_NEAR(rest.x, 0, 0.05f) << "hanging straight under the waist";
  EXPECT_NEAR(rest.y, -0.58f, 0.05f) << "the chain keeps the skirt's length: sash to hem";
  EXPECT_TRUE(hem->GetComponent<engine::SpriteRenderer>()->sortingOrder <
              heroine->GetComponent<engine::SpriteRenderer>()->sortingOrder)
      << "the folds are drawn behind her";

  Hold(KeyCode::D);
  float behind = 0;
  for (int f = 0; f < 40; ++f) {
    Frame();
    behind = std::min(behind, Fold().x);
  }
  ASSERT_GT(heroine->transform()->position().x, 2) << "she ran";
  EXPECT_LT(behind, -0.3f) << "streaming out behind her";
  Release(KeyCode::D);
  Hold(KeyCode::A);
  float worldRight = -1e9f;  // the turn: the hem, still going right, swings out past the waist
  for (int f = 0; f < 20; ++f) {
    Frame();
    worldRight = std::max(worldRight, hem->transform()->position().x - waist->transform()->position().x);
  }
  EXPECT_LT(heroine->transform()->localScale().x, 0) << "she turned";
  EXPECT_GT(worldRight, 0.3f) << "the hem lags the turn on the side she came from";
  Release(KeyCode::A);
  Frames(120);
  EXPECT_NEAR(Fold().x, rest.x, 0.05f) << "at rest again";
  EXPECT_NEAR(Fold().y, rest.y, 0.05f);
}

}  // namespace
