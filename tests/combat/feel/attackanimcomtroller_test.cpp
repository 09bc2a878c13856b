// An attack effect's light follows its frames: each trigger (an event of the effect's clip) puts the
// renderer's current sprite into the light's cookie, and the light draws that shape in its colour,
// its intensity in the alpha and its size about the sprite's pivot.
#include <gtest/gtest.h>

#include "combat/feel/attackanimcomtroller.h"
#include "engine/core/world.h"
#include "engine/render/light2d.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"

namespace {

class EffectLight : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::World::Get().Reset();
    scene = engine::World::Get().CreateScene("EffectLight");
  }
  void TearDown() override { engine::World::Get().Reset(); }
  engine::Scene* scene = nullptr;
};

TEST_F(EffectLight, ATriggerCopiesTheCurrentFrameIntoTheLightsCookie) {
  engine::GameObject* fx = scene->CreateObject("Slash");
  auto* sr = fx->AddComponent<engine::SpriteRenderer>();
  auto* light = fx->AddComponent<engine::Light2D>();
  auto* ctl = fx->AddComponent<Attackanimcomtroller>();
  ctl->s = sr;
  engine::World::Get().RunFrames(1);
  ASSERT_EQ(ctl->_light2D.Get(), light) << "found on its object when it starts";

  ctl->trigger();
  EXPECT_EQ(light->lightCookieSprite(), nullptr) << "no sprite showing: nothing to copy";
  EXPECT_FALSE(light->HasContent());
  for (const char* frame : {"elements/frost_glow_0", "elements/frost_glow_2"}) {
    sr->SetSprite(engine::AssetRef<engine::Sprite>(frame));
    ctl->trigger();
    ASSERT_NE(light->lightCookieSprite(), nullptr);
    EXPECT_EQ(light->lightCookieSprite(), sr->sprite()) << frame;
  }

  light->color = {0.5f, 1, 1, 0.8f};
  light->intensity = 0.5f;
  light->size = 3;
  engine::RenderQuad q;
  ASSERT_TRUE(light->BuildQuad(q));
  const engine::Vec4 bounds = sr->sprite()->LocalBounds();
  EXPECT_FLOAT_EQ(q.local.z - q.local.x, 3 * (bounds.z - bounds.x)) << "three times the cookie's width";
  EXPECT_FLOAT_EQ(q.color.a, 0.4f) << "the intensity in the alpha";
  EXPECT_FLOAT_EQ(q.color.g, 1);
  light->intensity = 0;
  EXPECT_FALSE(light->HasContent()) << "a light at 0 draws nothing";
}

TEST_F(EffectLight, WithoutALightATriggerDoesNothing) {
  engine::GameObject* fx = scene->CreateObject("Slash");
  auto* sr = fx->AddComponent<engine::SpriteRenderer>();
  sr->SetSprite(engine::AssetRef<engine::Sprite>("elements/frost_glow_1"));
  auto* ctl = fx->AddComponent<Attackanimcomtroller>();
  ctl->s = sr;
  engine::World::Get().RunFrames(1);
  ctl->trigger();
  ctl->UpdateCookieSprite(sr->spriteShared());
  EXPECT_FALSE(ctl->_light2D);
}

}  // namespace
