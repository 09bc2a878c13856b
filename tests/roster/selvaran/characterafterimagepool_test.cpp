// The afterimage pool on the flying-sword hero's figure: the pool's bounds, copies made inert
// before they are ever shown, stamping (at once, one a frame while catching up, the oldest reused
// when all are shown), the pose a copy freezes in, a template that cannot be shown, and copies
// destroyed by someone else never reused.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_library.h"
#include "engine/render/sprite_renderer.h"
#include "heroes/kit/controlable.h"
#include "roster/selvaran/characterafterimagepool.h"
#include "roster/selvaran/selvaran.h"

namespace {

using engine::GameObject;

// Each test starts from a reset world with one hero object carrying the renderer, sprite library,
// animator and pool. SetUp leaves the pool unconfigured, so a test calls Configure first, then
// stamps through StartEmitting or EmitNow and reads the pool's two queues directly. Time moves
// only through Frame, so a test without it sees the effect of the calls alone.
class AfterimagePool : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::World::Get().Reset();
    scene = engine::World::Get().CreateScene("afterimages");
    source = scene->CreateObject("Hero");
    source->AddComponent<engine::SpriteRenderer>()->color = {1, 1, 1, 1};
    source->AddComponent<engine::SpriteLibrary>();
    animator = source->AddComponent<engine::Animator>();
    animator->controller = engine::AssetRef<engine::AnimatorController>("Selvaran");
    pool = source->AddComponent<CharacterAfterimagePool>();
    Frame();
  }
  void TearDown() override { engine::World::Get().Reset(); }
  static void Frame(float dt = 1.0f / 60) { engine::World::Get().Frame(dt); }
  void Configure(int size, float interval = 0.045f, float lifetime = 0.5f, const char* copy = "SelvaranClone") {
    pool->Configure(source->transform(), engine::AssetRef<engine::Template>(copy), size, interval, lifetime,
                    {0.25f, 0.8f, 1, 0.55f});
  }
  // Counts idle and shown copies together, so the sum stays the same when a copy merely moves from
  // one queue to the other.
  [[nodiscard]] size_t Copies() const { return pool->available.size() + pool->active.size(); }

  engine::Scene* scene = nullptr;
  GameObject* source = nullptr;
  engine::Animator* animator = nullptr;
  CharacterAfterimagePool* pool = nullptr;
};

TEST_F(AfterimagePool, ConfigureKeepsItsBoundsAndMakesEveryCopyInertBeforeItShows) {
  // All three values lie below their floors: size 0 becomes 1, interval 0.001 becomes 0.01 and
  // lifetime 0.01 becomes 0.02.
  Configure(0, 0.001f, 0.01f);
  EXPECT_EQ(Copies(), 1u) << "at least one copy";
  EXPECT_FLOAT_EQ(pool->emitInterval, 0.01f);
  EXPECT_FLOAT_EQ(pool->ghostLifetime, 0.02f);
  Configure(3);
  ASSERT_EQ(Copies(), 3u);
  Configure(2);
  EXPECT_EQ(Copies(), 3u) << "a smaller pool later removes nothing";

  ASSERT_NE(pool->poolRoot.Get(), nullptr);
  EXPECT_EQ(pool->poolRoot.Get()->gameObject()->name(), "Hero Afterimage Pool");
  EXPECT_EQ(pool->poolRoot.Get()->parent(), nullptr) << "at the scene's top, not under the hero";
  EXPECT_FALSE(pool->stagingRoot.Get()->gameObject()->activeSelf());
  GameObject* copy = pool->available.front().root.Get();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Character Clone Afterimage");
  EXPECT_FALSE(copy->activeSelf());
  EXPECT_EQ(copy->layer(), 2) << "the layer casts and overlaps ignore";
  EXPECT_EQ(copy->tag(), "Untagged");
  EXPECT_FALSE(copy->GetComponent<Controlable>()->enabled());
  EXPECT_FALSE(copy->GetComponent<Selvaran>()->enabled());
  EXPECT_FALSE(copy->GetComponent<engine::Collider2D>()->enabled());
  EXPECT_FALSE(copy->GetComponent<engine::Rigidbody2D>()->simulated());
  EXPECT_TRUE(copy->GetComponent<engine::SpriteLibrary>()->enabled()) << "what draws the figure stays";
  // Disabled components alone would not prove this, since a copy could have woken before it was
  // switched off.
  EXPECT_FALSE(copy->GetComponent<Controlable>()->awoken()) << "made under the inactive holder: nothing woke";
}

TEST_F(AfterimagePool, StampingShowsACopyAtOnceAndReusesTheOldestWhenAllAreShown) {
  // A lifetime of 10 s and no Frame call in this test mean that no copy can expire, so any change
  // in the queues comes from the stamps.
  Configure(3, 0.045f, 10);
  source->transform()->SetPosition({1, 0, 0});
  pool->StartEmitting();
  ASSERT_EQ(pool->active.size(), 1u) << "the first copy in the same frame";
  // The handle is kept to recognise the same object later, once it has moved from the front of the
  // queue to the back.
  const engine::Ref<GameObject> oldest = pool->active.front().root;
  EXPECT_EQ(oldest.Get()->transform()->position().x, 1);
  EXPECT_TRUE(oldest.Get()->activeSelf());
  auto* r = oldest.Get()->GetComponent<engine::SpriteRenderer>();
  EXPECT_FLOAT_EQ(r->color.a, 0.55f) << "tinted";
  for (int i = 2; i <= 3; ++i) {
    source->transform()->SetPosition({static_cast<float>(i), 0, 0});
    pool->EmitNow();
  }
  ASSERT_EQ(pool->active.size(), 3u);
  source->transform()->SetPosition({9, 0, 0});
  // The fourth stamp finds no idle copy, so the front one, stamped at x = 1, is taken to x = 9 and
  // becomes the newest. The active queue thus runs from oldest to newest.
  pool->EmitNow();
  EXPECT_EQ(pool->active.size(), 3u) << "the pool stays at its size";
  EXPECT_EQ(pool->active.back().root.Get(), oldest.Get()) << "the oldest moved to the new pose";
  EXPECT_EQ(oldest.Get()->transform()->position().x, 9);
  pool->StopEmitting(true);
  EXPECT_TRUE(pool->active.empty());
  EXPECT_FALSE(oldest.Get()->activeSelf());
}

TEST_F(AfterimagePool, LongFramesStampOneCopyAFrameAndEachCopyLivesItsLifetime) {
  Configure(18, 0.045f, 10);
  pool->StartEmitting();
  // Each 0.1 s frame spans more than two intervals of 0.045 s. One stamp at the start and one per
  // frame make 4; stamping every interval due in 0.3 s would make 7. The size of 18 keeps reuse
  // from hiding extra stamps.
  for (int i = 0; i < 3; ++i) Frame(0.1f);
  EXPECT_EQ(pool->active.size(), 4u) << "one a frame while the timer catches up, never two";
  pool->StopEmitting(true);

  Configure(18, 0.045f, 0.25f);
  pool->StartEmitting();
  // Passing false ends the stamping but lets the copy already shown live out its time, where true
  // hides it at once.
  pool->StopEmitting(false);
  // Fourteen frames are about 0.233 s, still short of 0.25 s. The fifteenth lands right on the
  // limit, so two more are run to keep float rounding from deciding the result.
  for (int i = 0; i < 14; ++i) Frame();
  EXPECT_EQ(pool->active.size(), 1u) << "shown for its 0.25 s";
  Frame();
  Frame();
  EXPECT_TRUE(pool->active.empty()) << "then gone at once";
}

TEST_F(AfterimagePool, ACopyFreezesTheSourcesPoseAtItsNormalizedTime) {
  struct Case {
    const char* state;
    float time;
    float frozen;
  };
  // A looping state keeps only the fraction, 2.3 giving 0.3, while one that does not loop is held
  // at its end, 1.7 giving 1. A time within the first pass, 0.4, is kept as it is.
  const Case cases[] = {{"idle", 2.3f, 0.3f}, {"a 1", 1.7f, 1}, {"a 1", 0.4f, 0.4f}};  // idle loops, "a 1" does not
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.state << " at " << c.time);
    Configure(1, 0.045f, 10);
    animator->Play(c.state, 0, c.time);
    // No frame runs between Play and the stamp, so the source's time is still exactly the one set.
    pool->EmitNow();
    ASSERT_FALSE(pool->active.empty());
    engine::Animator* copy = pool->active.back().animator.Get();
    EXPECT_EQ(copy->GetCurrentStateName(0), c.state);
    EXPECT_NEAR(copy->GetCurrentAnimatorStateInfo(0).normalizedTime, c.frozen, 1e-4f);
    EXPECT_FALSE(copy->enabled()) << "frozen";
    EXPECT_FLOAT_EQ(copy->speed, 0);
    // Hides the pool's one copy before the next case stamps again.
    pool->StopEmitting(true);
  }
}

TEST_F(AfterimagePool, ATemplateWithoutAnAnimatorIsNeverShown) {
  Configure(2, 0.045f, 1, "SelvaranSword");
  ASSERT_EQ(Copies(), 2u);
  pool->StartEmitting();
  Frame();
  EXPECT_TRUE(pool->active.empty());
  EXPECT_EQ(pool->available.size(), 2u) << "straight back to the idle queue";
}

TEST_F(AfterimagePool, CopiesDestroyedBySomeoneElseAreNeverReused) {
  Configure(2, 0.045f, 10);
  engine::Destroy(pool->poolRoot.Get()->gameObject());  // the holders went (a scene change took them)
  engine::Destroy(pool->stagingRoot.Get()->gameObject());
  // Lets the destruction take effect, so the idle queue's handles point at nothing when the next
  // stamp looks for a copy.
  Frame();
  pool->EmitNow();
  ASSERT_EQ(pool->active.size(), 1u);
  GameObject* shown = pool->active.front().root.Get();
  ASSERT_NE(shown, nullptr) << "a fresh copy under fresh holders";
  // Checked through the hierarchy because a copy left under the inactive staging holder would be
  // active itself and still not show.
  EXPECT_TRUE(shown->activeInHierarchy());
  // Both dead entries have left the queue, and only the copy needed for this stamp was made.
  EXPECT_TRUE(pool->available.empty());
}

}  // namespace
