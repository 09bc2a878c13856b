// The pixel-art sprite driver: what it writes to its material each frame, the mirror sign of the
// angle, and when it writes nothing.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "tests/support/sprite_pivot_cases.h"
#include "visuals/driver/pixel.h"

namespace {

class PixelDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::World::Get().Reset();
    scene = engine::World::Get().CreateScene("PixelDriver");
    // A 64 x 32 sheet; the sprite is the 16 x 16 rect at (16, 8) from the top, pivot at its bottom centre.
    sheet = engine::Texture::FromRgba(64, 32, std::vector<uint8_t>(64 * 32 * 4, 255));
    sprite = engine::Sprite::Create(sheet, 16, 8, 16, 16, {0.5f, 0}, 16);
  }
  void TearDown() override { engine::World::Get().Reset(); }
  pixel* Make(engine::GameObject* parent = nullptr) {
    engine::GameObject* o = scene->CreateObject("Sprite", parent);
    o->SetActive(false);
    o->AddComponent<engine::SpriteRenderer>()->SetSprite(sprite);
    auto* p = o->AddComponent<pixel>();
    o->SetActive(true);
    return p;
  }
  engine::Scene* scene = nullptr;
  std::shared_ptr<engine::Texture> sheet;
  std::shared_ptr<engine::Sprite> sprite;
};

TEST_F(PixelDriverTest, WritesTheTextureSizeTheSignedAngleAndThePivotInTextureCoordinates) {
  pixel* p = Make();
  EXPECT_EQ(p->material, p->GetComponent<engine::SpriteRenderer>()->material()) << "its renderer's own instance";
  p->transform()->SetLocalEulerAngles({0, 0, 30});
  engine::World::Get().RunFrames(1);
  EXPECT_EQ(p->material->GetVector("_Unit"), engine::Vec4(64, 32, 0, 0));
  EXPECT_NEAR(p->material->GetFloat("_Angle"), -30, 1e-3f);
  // The pivot's place in the uvs the sprite is drawn with, as the creature body writes it too.
  for (const testsupport::SpritePivotCase& c : testsupport::kSpritePivotCases) {
    p->GetComponent<engine::SpriteRenderer>()->SetSprite(testsupport::PivotCaseSprite(c));
    engine::World::Get().RunFrames(1);
    const engine::Vec4 pivot = p->material->GetVector("_Pivot");
    EXPECT_FLOAT_EQ(pivot.x, c.uv.x) << c.what;
    EXPECT_FLOAT_EQ(pivot.y, c.uv.y) << c.what;
  }
}

TEST_F(PixelDriverTest, TheAngleIsTheWorldTurnInDegreesFrom0To360SignedByTheMirror) {
  struct Case {
    float parentZ, ownZ, xScale, angle;
  } cases[] = {
      {0, -30, 1, -330},  // a turn the other way is read as the turn round to it
      {0, -30, -1, 330},
      {20, 25, 1, -45},   // the parent's turn counts: the world rotation
      {200, 170, -1, 10},
      {0, 0, -1, 0},
  };
  for (const Case& c : cases) {
    engine::GameObject* parent = scene->CreateObject("Parent");
    parent->transform()->SetLocalEulerAngles({0, 0, c.parentZ});
    pixel* p = Make(parent);
    p->transform()->SetLocalEulerAngles({0, 0, c.ownZ});
    p->transform()->SetLocalScale({c.xScale, 1, 1});
    engine::World::Get().RunFrames(1);
    EXPECT_NEAR(p->material->GetFloat("_Angle"), c.angle, 1e-2f) << c.parentZ << " + " << c.ownZ << ", x " << c.xScale;
  }
}

TEST_F(PixelDriverTest, AMirroredSpriteWritesThePositiveAngle) {
  struct Case {
    float parentX, ownX, sign;
  } cases[] = {{1, 1, -1}, {-1, 1, 1}, {1, -2, 1}, {-1, -1, -1}, {0, 1, 1}};
  for (const Case& c : cases) {
    engine::GameObject* parent = scene->CreateObject("Parent");
    parent->transform()->SetLocalScale({c.parentX, 1, 1});
    pixel* p = Make(parent);
    p->transform()->SetLocalScale({c.ownX, 1, 1});
    EXPECT_FLOAT_EQ(p->GetTotalRotationZ(), c.sign) << c.parentX << " x " << c.ownX;
  }
}

TEST_F(PixelDriverTest, NothingIsWrittenWithoutASpriteOrWhileInactive) {
  pixel* p = Make();
  p->GetComponent<engine::SpriteRenderer>()->SetSprite(std::shared_ptr<engine::Sprite>());
  engine::World::Get().RunFrames(1);
  EXPECT_FALSE(p->material->HasProperty("_Unit"));
  p->GetComponent<engine::SpriteRenderer>()->SetSprite(sprite);
  p->gameObject()->SetActive(false);
  engine::World::Get().RunFrames(1);
  EXPECT_FALSE(p->material->HasProperty("_Unit"));
}

}  // namespace
