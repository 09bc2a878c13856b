// The hit flash on a creature of one sprite and on a composite one: timing on game time, each
// sprite getting its own material back, and the hand-off to the body and the parts' pixel drivers.
#include <gtest/gtest.h>

#include "combat/feedback/simpleflash.h"
#include "engine/render/sprite_renderer.h"
#include "tests/combat/combat_fixture.h"
#include "visuals/driver/pixel.h"

namespace {

using combat_test::CombatScene;
using engine::SpriteRenderer;
using E = Mainbehavier::Element;

class FlashTest : public CombatScene {
 protected:
  // A body with its own sprite and, for a composite, three parts with a material each.
  Mainbehavier* MakeCreature(bool composite) {
    Mainbehavier* b = MakeBody("Golem", {0, 0}, "enemy", [&](Mainbehavier& m) {
      engine::GameObject* o = m.gameObject();
      o->AddComponent<SpriteRenderer>()->SetSprite(engine::AssetRef<engine::Sprite>("training/dummy_idle_0"));
      auto* f = o->AddComponent<SimpleFlash>();
      f->flashMaterial = engine::AssetRef<engine::Material>("Vellorin/HitFlash");
      f->Color = {1, 0.1f, 0, 1};
      f->iscomposite = composite;
      if (!composite) return;
      for (const char* part : {"Head", "Arm", "Leg"}) {
        engine::GameObject* p = scene->CreateObject(part, o);
        auto* r = p->AddComponent<SpriteRenderer>();
        r->SetSprite(engine::AssetRef<engine::Sprite>("training/dummy_idle_0"));
        r->SetMaterial(std::make_shared<engine::Material>(*engine::Material::DefaultSprite()));
        r->material()->name = part;
        p->AddComponent<pixel>();
        f->Componets.emplace_back(p);
      }
    });
    Wake({b});
    return b;
  }
  SimpleFlash* Flash(Mainbehavier* b) { return b->GetComponent<SimpleFlash>(); }
  static SpriteRenderer* Renderer(engine::GameObject* o) { return o->GetComponent<SpriteRenderer>(); }
};

TEST_F(FlashTest, AFlashShowsTheFlashMaterialForATenthOfASecondOfGameTime) {
  struct Case {
    const char* what;
    float secondHitAfter;  // 0: one hit
    float timeScale;
    float stillFlashingAt, overAt;  // real seconds after the first hit
  } cases[] = {
      {"one hit", 0, 1, 0.08f, 0.12f},
      {"a second hit 0.05 s later restarts it", 0.05f, 1, 0.13f, 0.17f},
      {"in slow motion it lasts longer", 0, 0.5f, 0.18f, 0.22f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mainbehavier* b = MakeCreature(false);
    SimpleFlash* f = Flash(b);
    const auto own = Renderer(b->gameObject())->material();
    engine::Time::SetTimeScale(c.timeScale);
    b->gethit(10, 1, 0, E::火);
    EXPECT_TRUE(f->triggered);
    EXPECT_EQ(Renderer(b->gameObject())->sharedMaterial()->shader()->name(), "Vellorin/HitFlash");
    EXPECT_EQ(Renderer(b->gameObject())->color, f->Color);
    float ran = 0;
    if (c.secondHitAfter > 0) {
      RunSeconds(c.secondHitAfter);
      ran = c.secondHitAfter;
      b->hitcd = 0;
      b->gethit(10, 1, 0, E::火);
    }
    RunSeconds(c.stillFlashingAt - ran);
    EXPECT_TRUE(f->triggered);
    RunSeconds(c.overAt - c.stillFlashingAt);
    EXPECT_FALSE(f->triggered);
    EXPECT_EQ(Renderer(b->gameObject())->sharedMaterial(), own) << "its own material instance is back";
    EXPECT_EQ(Renderer(b->gameObject())->color, engine::Color::White());
    EXPECT_EQ(b->material, own) << "the body writes its values to what is shown";
    engine::Time::SetTimeScale(1);
    engine::Destroy(b->gameObject());
    Frames(1);
  }
}

// Each part used to come back with the first part's material, and the main sprite too.
TEST_F(FlashTest, EveryPartOfACompositeGetsItsOwnMaterialBackAndItsDriverTheShownOne) {
  Mainbehavier* b = MakeCreature(true);
  SimpleFlash* f = Flash(b);
  std::vector<std::shared_ptr<engine::Material>> before;
  for (const auto& part : f->Componets) before.push_back(Renderer(part.Get())->material());
  const auto mainBefore = Renderer(b->gameObject())->material();
  // A driver holding some other material (one it took before the part's was swapped) is handed
  // the part's shown material by the flash.
  for (const auto& part : f->Componets)
    part->GetComponent<pixel>()->material = std::make_shared<engine::Material>(*engine::Material::DefaultSprite());
  b->gethit(10, 1, 0, E::水);
  for (const auto& part : f->Componets)
    EXPECT_EQ(Renderer(part.Get())->sharedMaterial()->shader()->name(), "Vellorin/HitFlash") << part->name();
  RunSeconds(0.15f);
  for (size_t i = 0; i < f->Componets.size(); ++i) {
    engine::GameObject* part = f->Componets[i].Get();
    EXPECT_EQ(Renderer(part)->sharedMaterial(), before[i]) << part->name();
    EXPECT_EQ(Renderer(part)->material()->name, part->name());
    EXPECT_EQ(part->GetComponent<pixel>()->material, Renderer(part)->material()) << part->name();
    EXPECT_EQ(Renderer(part)->color, engine::Color::White());
  }
  EXPECT_EQ(Renderer(b->gameObject())->sharedMaterial(), mainBefore);
  // The driver then writes to the material that is drawn.
  Frames(1);
  for (const auto& part : f->Componets)
    EXPECT_GT(Renderer(part.Get())->material()->GetVector("_Unit").x, 0) << part->name();
}

TEST_F(FlashTest, ACreatureDisabledMidFlashComesBackInItsOwnMaterial) {
  Mainbehavier* b = MakeCreature(true);
  SimpleFlash* f = Flash(b);
  const auto own = Renderer(b->gameObject())->material();
  b->gethit(10, 1, 0, E::雷);
  b->gameObject()->SetActive(false);
  RunSeconds(0.3f);
  EXPECT_TRUE(f->triggered) << "the routine stopped with the object";
  b->gameObject()->SetActive(true);
  EXPECT_FALSE(f->triggered);
  EXPECT_EQ(Renderer(b->gameObject())->sharedMaterial(), own);
  EXPECT_EQ(Renderer(b->gameObject())->color, engine::Color::White());
}

TEST_F(FlashTest, APartWithoutARecordedMaterialKeepsTheFlashAndSaysSo) {
  Mainbehavier* b = MakeCreature(true);
  SimpleFlash* f = Flash(b);
  engine::GameObject* extra = scene->CreateObject("Tail", b->gameObject());
  extra->AddComponent<SpriteRenderer>()->SetSprite(engine::AssetRef<engine::Sprite>("training/dummy_idle_0"));
  f->Componets.emplace_back(extra);  // added after the materials were recorded
  engine::Log::Capture log;
  b->gethit(10, 1, 0, E::火);
  RunSeconds(0.15f);
  EXPECT_TRUE(log.Contains("Material index 3 is out of range for originalMaterial list."));
  EXPECT_EQ(Renderer(extra)->sharedMaterial()->shader()->name(), "Vellorin/HitFlash");
}

}  // namespace
