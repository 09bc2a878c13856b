// The scene's pool of spent copies, as the wind vortex uses it for its shards: a vortex standing
// for seven seconds throws a shard every few steps but makes only a handful of them, each reused
// after its clip has ended it; a reused shard looks and plays like a new one (colours put back,
// clip from its first frame); things that are no pooled copy are destroyed by 删除 as before.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "combat/projectiles/selfdestroy.h"
#include "combat/fx/templatepool.h"
#include "combat/projectiles/windhole.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "tests/combat/projectile_fixture.h"

namespace projectile_test {
namespace {

using Element = Mainbehavier::Element;

class TemplatePoolTest : public ProjectileRange {
 protected:
  static std::vector<PooledCopy*> Copies() { return engine::FindObjectsOfType<PooledCopy>(true); }
  static engine::AssetRef<engine::Template> Shard() { return engine::AssetRef<engine::Template>("WindShard"); }
  // Frames until `o` is no longer active in the scene, up to `limit` seconds.
  float SecondsUntilHidden(engine::GameObject* o, float limit) {
    for (int f = 1; f <= static_cast<int>(limit * 60); ++f) {
      Frames(1);
      if (!o->activeInHierarchy()) return static_cast<float>(f) / 60.0f;
    }
    return limit + 1;
  }
};

TEST_F(TemplatePoolTest, AStandingVortexThrowsItsShardsFromAHandfulOfReusedCopies) {
  auto* v = Make<WindHole>("Vortex", {0, 0}, 2.5f, [](WindHole& w) { w.windsword = Shard(); });
  v->setattribute(10, "enemy", "Shooter", shooter->gameObject());
  v->setstatus("风洞", 1, 2, 1, Element::风);

  int throws = 0;              // shards that came into play, counted when they show
  std::set<int64_t> shown;     // active in the previous frame
  std::map<int64_t, int> uses;  // times each copy came into play
  engine::Ref<engine::GameObject> vortex = v->gameObject();
  for (int f = 0; f < 60 * 8; ++f) {
    Frames(1);
    std::set<int64_t> now;
    for (PooledCopy* c : Copies())
      if (c->gameObject()->activeInHierarchy()) now.insert(c->gameObject()->GetInstanceID());
    for (int64_t id : now)
      if (!shown.contains(id)) ++throws, ++uses[id];
    shown = now;
  }
  ASSERT_FALSE(vortex) << "the vortex is gone after its 7 s";

  const auto copies = Copies();
  EXPECT_GE(throws, 60) << "a shard every few physics steps for 6.7 s";
  EXPECT_LE(copies.size(), 10u) << "only as many copies as are in flight at once";
  int reused = 0;
  for (const auto& [id, n] : uses) reused += n > 1;
  EXPECT_GT(reused, 0);
  // Every copy's clip has ended it: all are back, hidden under the pool, waiting.
  TemplatePool* pool = TemplatePool::Of(scene);
  for (PooledCopy* c : copies) {
    EXPECT_FALSE(c->gameObject()->activeSelf());
    EXPECT_EQ(c->gameObject()->parent(), pool->gameObject());
  }
  EXPECT_EQ(pool->Waiting(Shard()), copies.size());
  EXPECT_EQ(TemplatePool::Of(scene), pool) << "one pool per scene";
}

TEST_F(TemplatePoolTest, AReusedCopyHasItsColoursBackAndPlaysItsClipAgain) {
  TemplatePool* pool = TemplatePool::Of(scene);
  engine::GameObject* first = pool->Take(Shard(), {1, 2, 0}, engine::Quat::Euler(0, 0, 30));
  ASSERT_NE(first, nullptr);
  auto* sprite = first->GetComponent<engine::SpriteRenderer>();
  ASSERT_NE(sprite, nullptr);
  const engine::Color bornColour = sprite->color;
  const engine::Color bornMaterial = sprite->material()->GetColor("_Color");
  // Tinted as the vortex tints it for an absorbed element.
  sprite->color = {1, 0.2f, 0.1f, 0.5f};
  sprite->material()->SetColor("_Color", {1, 0.2f, 0.1f, 1});
  const float firstLife = SecondsUntilHidden(first, 2);
  ASSERT_LT(firstLife, 2) << "its clip gives it back";
  EXPECT_EQ(pool->Waiting(Shard()), 1u);

  engine::GameObject* again = pool->Take(Shard(), {-3, 4, 0}, engine::Quat::Euler(0, 0, 90));
  EXPECT_EQ(again, first) << "the waiting copy is reused";
  EXPECT_EQ(pool->Waiting(Shard()), 0u);
  EXPECT_TRUE(again->activeInHierarchy());
  EXPECT_FLOAT_EQ(again->transform()->position().x, -3);
  EXPECT_FLOAT_EQ(again->transform()->position().y, 4);
  EXPECT_NEAR(again->transform()->eulerAngles().z, 90, 1e-3f);
  EXPECT_FLOAT_EQ(sprite->color.g, bornColour.g);
  EXPECT_FLOAT_EQ(sprite->color.a, bornColour.a);
  EXPECT_FLOAT_EQ(sprite->material()->GetColor("_Color").g, bornMaterial.g);
  EXPECT_NEAR(SecondsUntilHidden(again, 2), firstLife, 1.5f / 60) << "the clip plays whole again";

  // A second copy is made only while the first is in play.
  engine::GameObject* a = pool->Take(Shard(), {}, {});
  engine::GameObject* b = pool->Take(Shard(), {}, {});
  EXPECT_EQ(a, first);
  EXPECT_NE(b, first);
  EXPECT_EQ(Copies().size(), 2u);
}

// The spark of a blow plays on the body struck; once spent it waits in the pool, and the next
// blow, on another body, plays the same copy there from its start.
TEST_F(TemplatePoolTest, AHitSparkIsReusedOnTheNextBodyStruck) {
  const engine::AssetRef<engine::Template> spark("HitSpark");
  const auto struck = [&](const std::string& name, engine::Vec2 at) {
    Mainbehavier* b = MakeBody(name, at, "enemy", [&](Mainbehavier& m) {
      m.health = 1000;
      m.gethiteffect[0] = spark;
    });
    return b;
  };
  Mainbehavier* first = struck("First", {0, 0});
  Mainbehavier* second = struck("Second", {6, 0});
  Wake({first, second});
  first->gethit(5, 1, 0, Element::无);
  const std::vector<PooledCopy*> made = Copies();
  ASSERT_EQ(made.size(), 1u);
  engine::GameObject* copy = made.front()->gameObject();
  EXPECT_EQ(copy->parent(), first->gameObject());
  auto* particles = copy->GetComponent<engine::ParticleSystem>();
  ASSERT_NE(particles, nullptr);
  Frames(1);
  EXPECT_GT(particles->particleCount(), 0) << "its burst shows";
  ASSERT_LT(SecondsUntilHidden(copy, 2), 2) << "spent, it hides";
  EXPECT_EQ(TemplatePool::Of(scene)->Waiting(spark), 1u);

  second->gethit(5, 1, 0, Element::无);
  EXPECT_EQ(Copies().size(), 1u) << "no new copy";
  EXPECT_EQ(copy->parent(), second->gameObject());
  EXPECT_TRUE(copy->activeInHierarchy());
  const engine::Vec3 local = spark.Get()->root()->transform()->localPosition();
  EXPECT_FLOAT_EQ(copy->transform()->localPosition().y, local.y) << "at the template's place on the body";
  Frames(1);
  EXPECT_GT(particles->particleCount(), 0) << "the burst plays again";
  // Its whole burst again: the system's 0.2 s, then its particles' own lives (drawn anew).
  const float again = SecondsUntilHidden(copy, 2);
  EXPECT_GE(again, 0.2f);
  EXPECT_LE(again, 0.2f + 0.28f + 2.0f / 60);
  EXPECT_EQ(TemplatePool::Of(scene)->Waiting(spark), 1u);
}

TEST_F(TemplatePoolTest, DestroyStillRemovesWhatNoPoolMade) {
  engine::GameObject* effect = scene->CreateObject("Spark");
  effect->AddComponent<删除>()->destroy();
  engine::Ref<engine::GameObject> kept = effect;
  Frames(1);
  EXPECT_FALSE(kept) << "an ordinary effect goes";
  EXPECT_FALSE(TemplatePool::Return(nullptr));

  // A copy whose pool is gone (its scene object destroyed) goes too, instead of waiting nowhere.
  TemplatePool* pool = TemplatePool::Of(scene);
  engine::GameObject* shard = pool->Take(Shard(), {}, {});
  ASSERT_NE(shard, nullptr);
  shard->SetParent(nullptr);
  engine::Destroy(pool->gameObject());
  Frames(1);
  engine::Ref<engine::GameObject> orphan = shard;
  shard->GetComponent<删除>()->destroy();
  Frames(1);
  EXPECT_FALSE(orphan);
}

}  // namespace
}  // namespace projectile_test
