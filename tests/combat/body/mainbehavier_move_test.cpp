// Movement, facing, lunges, ground probes, the nearest-first searches with their gap limits, the
// area hit on the N nearest bodies of a tag, and the sound picking of the creature body.
#include "combat/body/attackdata.h"
#include "tests/combat/combat_fixture.h"
#include "engine/physics/physics2d.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"

using combat_test::CombatScene;
using E = Mainbehavier::Element;

namespace {

// Puts one player-side hero at the origin, facing and pushes left to each test. Wake has to follow
// MakeBody: its single frame starts the body, and only then can gravity be switched off so that
// positions stay exact.
class BodyMoves : public CombatScene {
 protected:
  Mainbehavier* body = nullptr;
  void SetUp() override {
    CombatScene::SetUp();
    body = MakeBody("Hero", {0, 0}, "Player", [](Mainbehavier& m) { m.team = Mainbehavier::Team::Player; });
    Wake({body});
  }
  // A target standing still (no rigid body) with a collider, tagged for the hero's searches.
  engine::GameObject* Foe(const std::string& name, engine::Vec2 at, const std::string& tag = "enemy") {
    // Without a rigid body nothing moves the foe. It is also not woken here, so a test that needs
    // it started must run a frame itself.
    Mainbehavier* f = MakeBody(name, at, tag, {}, false);
    return f->gameObject();
  }
};

TEST_F(BodyMoves, PushesAndTheirZeroStops) {
  body->direction = -1;
  body->StickForce = {5, 6};
  // The push is scaled by ten and by the facing: 2 x 10 x -1 = -20. A non-zero push leaves the
  // lunge's x of 5 alone.
  body->moveforword(2);
  EXPECT_FLOAT_EQ(body->Force, -20);
  EXPECT_FLOAT_EQ(body->StickForce.x, 5);
  body->moveforword(0);
  EXPECT_FLOAT_EQ(body->Force, 0);
  EXPECT_FLOAT_EQ(body->StickForce.x, 0) << "a zero push also clears the horizontal lunge";
  body->moveupword(0);
  EXPECT_FLOAT_EQ(body->StickForce.y, 0);
  body->moveupword(7);
  EXPECT_FLOAT_EQ(body->rb->velocity().y, 7);
  body->speed = 3;
  body->Move();
  EXPECT_FLOAT_EQ(body->WalkForce, -3);
}

TEST_F(BodyMoves, FlippingAndFacing) {
  // 1 becomes -1, any other facing but 0 becomes 1: whatever a kit left there, one flip makes it a
  // facing again.
  const float cases[][2] = {{1, -1}, {-1, 1}, {0, 0}, {2, 1}, {-0.5f, 1}, {-3, 1}, {0.5f, 1}};
  // Each pair holds the facing before the flip and the facing expected after it.
  for (const auto& c : cases) {
    body->direction = c[0];
    body->FlipDirection();
    EXPECT_FLOAT_EQ(body->direction, c[1]) << c[0];
  }
  body->transform()->SetLocalScale({2, 3, 1});
  body->direction = -1;
  body->faceatDirection();
  // The facing sets the sign of the x scale and y is kept, while z drops from 1 to 0.
  EXPECT_EQ(body->transform()->localScale(), engine::Vec3(-2, 3, 0));
}

TEST_F(BodyMoves, AimAnglesWithAndWithoutATarget) {
  body->direction = 1;
  EXPECT_FLOAT_EQ(body->directionfacetotarget(nullptr), 0);
  body->direction = -1;
  EXPECT_FLOAT_EQ(body->directionfacetotarget(nullptr), 180);
  engine::GameObject* foe = Foe("Foe", {4, -1});
  // The pivot offset is zeroed so that only the fixed one-unit lift is left: the foe at (4, -1) is
  // aimed at as (4, 0), level with the hero, which gives 0 degrees.
  foe->GetComponent<Mainbehavier>()->pivotadjust = 0;
  EXPECT_NEAR(body->directionfacetotarget(foe), 0, 1e-4) << "aimed one unit above the target's origin";
  EXPECT_NEAR(body->directionfacetoPosition({0, 1, 0}), 90, 1e-4);
}

TEST_F(BodyMoves, LungeTakesOnlyTargetsInFrontWithinThreeTimesItsSpeed) {
  engine::GameObject* ahead = Foe("Ahead", {3, 1.5f});
  Foe("Behind", {-2, 0});
  body->direction = 1;
  // The reach is 3 x 2 = 6. Behind is nearer, at 2, but lies on the wrong side, so Ahead at about
  // 3.35 is taken.
  body->SticktoClosestTarget(2);
  EXPECT_EQ(body->CurrentTarget.Get(), ahead);
  EXPECT_FLOAT_EQ(body->StickForce.x, 33);
  EXPECT_FLOAT_EQ(body->StickForce.y, 11);

  // Cleared so that the last check proves the failed lunge set no stick force, rather than seeing
  // the first lunge's values.
  body->StickForce = {};
  body->direction = -1;
  body->SticktoClosestTarget(0.5f);  // the foe behind at 2 is beyond 3 x 0.5
  // A failed lunge drops the stored target, unlike FindClosestTarget2, which keeps it. The
  // fallback push has moveforword's scale: 0.5 x 10 x -1 = -5.
  EXPECT_FALSE(body->CurrentTarget);
  EXPECT_FLOAT_EQ(body->Force, -5) << "no target: a push forward instead";
  EXPECT_EQ(body->StickForce, engine::Vec2());
}

// Each search sorts every object of the tag nearest first and takes the first that passes.
TEST_F(BodyMoves, SearchesHonourSideAndGapLimits) {
  // The distances from the hero are 2, 13 (a 5-12-13 triangle) and 20, so the nearest-first order
  // is NearBehind, AheadHigh, FarAhead.
  engine::GameObject* near_behind = Foe("NearBehind", {-2, 0});
  engine::GameObject* ahead_high = Foe("AheadHigh", {5, 12});
  engine::GameObject* far_ahead = Foe("FarAhead", {20, 0});
  body->direction = 1;
  EXPECT_EQ(body->FindClosestTarget(), near_behind) << "either side";
  EXPECT_EQ(body->FindClosestFacedTarget(), ahead_high) << "in front, y gap 12 < 20.5";
  // NearBehind is passed over as well, although it is nearest and its y gap is 0, so height is not
  // the only filter in this overload.
  EXPECT_EQ(body->FindClosestTarget(std::string("enemy")), far_ahead) << "y gap limit 10.5 drops the high one";
  // The first limit is for the y gap and the second for the x gap. AheadHigh passes with 12 < 13
  // and 5 < 6; FarAhead fails on x with 20. Swapping the arguments would drop AheadHigh too.
  EXPECT_EQ(body->FindClosestTarget(13.0f, 6.0f), ahead_high);
  EXPECT_EQ(body->FindClosestTarget(12.0f, 6.0f), nullptr) << "the gap must be strictly below the limit";
  // This search accepts a target behind the hero: NearBehind has y gap 0 < 1 and x gap 2 < 2.5.
  // With an x limit of 1, below, it fails.
  EXPECT_EQ(body->FindClosestTarget2(1.0f, 2.5f), near_behind);
  body->CurrentTarget = ahead_high;
  EXPECT_EQ(body->FindClosestTarget2(1.0f, 1.0f), nullptr);
  EXPECT_EQ(body->CurrentTarget.Get(), ahead_high) << "a failed search keeps the stored target";
}

TEST_F(BodyMoves, EquallyNearCandidatesKeepTheSceneOrder) {
  // Both foes are exactly 2 away, so the sort must not reorder equal distances; the one created
  // first wins.
  engine::GameObject* first = Foe("First", {2, 0});
  Foe("Second", {-2, 0});
  std::vector<engine::GameObject*> none;
  EXPECT_TRUE(body->CompareDistance(none).empty());
  EXPECT_EQ(body->FindClosestTarget(), first);
}

// The area hit with the body's own tag hits the body first (distance 0) and uses up its entry.
TEST_F(BodyMoves, AreaHitOnOwnTagHitsItselfAndLeavesItsEntryEmpty) {
  Mainbehavier* a = MakeBody("A", {2, 0}, "Player", {}, false);
  Mainbehavier* b = MakeBody("B", {-3, 0}, "Player", {}, false);
  Mainbehavier* far = MakeBody("Far", {20, 0}, "Player", {}, false);
  Frames(1);
  const float h = body->health;
  // Three hits are allowed within 7.2. The body itself takes one of them, then A at 2 and B at 3,
  // so Far is excluded both by the count and by its distance of 20.
  auto hit = body->attack(30, 0, E::感电, 3, 7.2f, "Player", Mainbehavier::AttackType::Normal);
  ASSERT_EQ(hit.size(), 3u);
  // The body's entry stays in the list as null instead of being removed, so code walking the
  // result must check each entry before using it.
  EXPECT_EQ(hit[0], nullptr);
  EXPECT_EQ(hit[1], a->gameObject());
  EXPECT_EQ(hit[2], b->gameObject());
  EXPECT_FLOAT_EQ(body->health, h - 30);
  EXPECT_FLOAT_EQ(a->health, 70);
  EXPECT_FLOAT_EQ(b->health, 70);
  EXPECT_FLOAT_EQ(far->health, 100);
  EXPECT_TRUE(body->attack(30, 0, E::无, 0, 7.2f, "Player", Mainbehavier::AttackType::Normal).empty());
}

TEST_F(BodyMoves, AreaHitStopsAtItsCountAndSkipsColliderlessObjects) {
  Mainbehavier* a = MakeBody("A", {1, 0}, "enemy", {}, false);
  Mainbehavier* b = MakeBody("B", {2, 0}, "enemy", {}, false);
  // The ghost is nearest, at 0.5, but has no collider. It must be skipped without using up the
  // count of 1, or A would not be hit.
  engine::GameObject* ghost = scene->CreateObject("Ghost");
  ghost->SetTag("enemy");
  ghost->transform()->SetPosition({0.5f, 0, 0});
  Frames(1);
  auto hit = body->attack(10, 0, E::无, 1, 5, "enemy", Mainbehavier::AttackType::Normal);
  EXPECT_EQ(hit, std::vector<engine::GameObject*>{a->gameObject()});
  EXPECT_FLOAT_EQ(b->health, 100);
}

TEST_F(BodyMoves, EdgeProbeSeesALedgeInFront) {
  engine::GameObject* ground = scene->CreateObject("Ground");
  ground->SetLayer(combat_test::kGroundLayer);
  ground->transform()->SetPosition({-5, -1.5f, 0});
  // The box is centred at y -1.5 and one unit high, so its top is at y -1, below the body.
  ground->AddComponent<engine::BoxCollider2D>()->SetSize({10, 1});  // x from -10 to 0
  Frames(1);
  engine::Physics2D::SyncTransforms();
  // No frame runs between this move and the probe, so the transform and the rigid body are both
  // set by hand to agree. The body now stands half a unit from the ground's right end at x 0.
  body->transform()->SetPosition({-0.5f, 0, 0});
  body->rb->SetPosition({-0.5f, 0});
  body->direction = 1;
  EXPECT_TRUE(body->detectClosetoEdge(1)) << "facing the drop";
  body->direction = -1;
  EXPECT_FALSE(body->detectClosetoEdge(1)) << "facing solid ground";
}

TEST_F(BodyMoves, DownDirectionIsPerpendicularOnTheLowerSide) {
  // A zero vector has no perpendicular, so straight down is the fallback.
  EXPECT_EQ(Mainbehavier::GetDownDirection({0, 0}), engine::Vec2(0, -1));
  EXPECT_EQ(Mainbehavier::GetDownDirection({2, 0}), engine::Vec2(0, -1));
  EXPECT_EQ(Mainbehavier::GetDownDirection({-2, 0}), engine::Vec2(0, -1));
  // The perpendiculars of (3, 4) are (4, -3) and (-4, 3). The one pointing down is taken and
  // divided by its length 5, giving (0.8, -0.6).
  const engine::Vec2 up_right = Mainbehavier::GetDownDirection({3, 4});
  EXPECT_NEAR(up_right.x, 0.8f, 1e-6);
  EXPECT_NEAR(up_right.y, -0.6f, 1e-6);
}

// ------------------------------------------------------------------ sound picking

class SoundPicking : public BodyMoves {
 protected:
  static Audio Make(const char* name, Audio::Type t) {
    Audio a;
    a.name = name;
    a.type = t;
    return a;
  }
};

TEST_F(SoundPicking, OwnRecordsFirstThenTheSharedOnes) {
  // Both lists hold an attack record, so the first check shows that the own one wins. The ability
  // exists only among the shared ones, so the fallback is decided per type, not by whether the own
  // list is empty.
  body->generalsounds = {Make("shared_hit", Audio::Type::attack), Make("shared_skill", Audio::Type::ability)};
  body->sounds = {Make("own_hit", Audio::Type::attack)};
  EXPECT_EQ(body->DeterminSound(Audio::Type::attack), "own_hit");
  EXPECT_EQ(body->DeterminSound(Audio::Type::ability), "shared_skill");
  EXPECT_EQ(body->DeterminSound(Audio::Type::hited), "");
}

TEST_F(SoundPicking, ARememberedRecordIsDrawnAgainAndSwordsAreNotRemembered) {
  body->sounds = {Make("a", Audio::Type::attack), Make("b", Audio::Type::attack)};
  int repeats = 0;
  std::string last = body->DeterminSound(Audio::Type::attack);
  // With two records a repeat has a chance of 1 in 2048 per call, about 0.1 expected over 200
  // calls, hence the allowance of one. The fixture's fixed random seed keeps the outcome the same
  // from run to run.
  for (int i = 0; i < 200; ++i) {
    std::string next = body->DeterminSound(Audio::Type::attack);
    repeats += next == last;
    last = next;
  }
  EXPECT_LE(repeats, 1) << "a repeat needs eleven draws of the same record in a row";

  body->sounds.push_back(Make("swish", Audio::Type::sword));
  // A copy, so that the later comparison would notice the sword draw overwriting the remembered
  // record.
  const Audio before = body->lastsound;
  EXPECT_EQ(body->DeterminSound(Audio::Type::sword), "swish");
  EXPECT_EQ(body->lastsound, before);
}

}  // namespace

namespace {

// The body's own particle system, copied at set-up from the game manager's shared one: a burst of
// the count asked, in the colour of the body's attack element, from the weapon's sprite for the
// weapon's form.
class BodyParticles : public CombatScene {
 protected:
  Mainbehavier* Make(const std::function<void(Mainbehavier&)>& configure = {}) {
    // Must be set before Wake, because the body makes its copy when it starts.
    gm->Particle = {engine::AssetRef<engine::Template>("CreatureBurst")};
    Mainbehavier* b = MakeBody("Hero", {2, 1}, "Player", configure);
    Wake({b});
    return b;
  }
  // A weapon sprite, 8 x 4 texels (half a unit by a quarter) at `at` from the body, all opaque.
  static engine::GameObject* AddWeapon(Mainbehavier& m, engine::Vec2 at) {
    engine::GameObject* w = m.gameObject()->scene()->CreateObject("Weapon", m.gameObject());
    w->transform()->SetLocalPosition({at.x, at.y, 0});
    auto sheet = engine::Texture::FromRgba(8, 4, std::vector<uint8_t>(8 * 4 * 4, 255));
    // The pivot at the lower left corner makes the sprite reach right and up from `at`, and 16
    // texels to the unit give 8 / 16 = 0.5 by 4 / 16 = 0.25.
    w->AddComponent<engine::SpriteRenderer>()->SetSprite(engine::Sprite::Create(sheet, 0, 0, 8, 4, {0, 0}, 16));
    m.weapon = w;
    return w;
  }
};

TEST_F(BodyParticles, ABurstOfTheCountAskedInTheAttackElementsColour) {
  Mainbehavier* b = Make();
  engine::ParticleSystem* ps = b->particle.Get();
  ASSERT_NE(ps, nullptr) << "the body's own copy of the shared particle system";
  EXPECT_NE(ps->gameObject(), gm->gameObject());
  EXPECT_FALSE(ps->isPlaying()) << "it waits for a burst";
  const E elements[] = {E::无, E::火, E::冰, E::雷, E::Umbrane};
  for (E e : elements) {
    // Removes the previous element's particles, which would otherwise spoil both the count and the
    // colour check.
    ps->Clear();
    b->currentElement = e;
    b->Startparticle(5);
    Frames(1);
    ASSERT_EQ(ps->particleCount(), 5) << static_cast<int>(e);
    for (const auto& p : ps->particles()) EXPECT_EQ(p.startColor, Mainbehavier::getcolorcode(e)) << static_cast<int>(e);
    ps->Stop();
  }
}

TEST_F(BodyParticles, TheFirstBurstKeepsItsTime) {
  Mainbehavier* b = Make();
  engine::ParticleSystem* ps = b->particle.Get();
  ASSERT_NE(ps, nullptr);
  // Startparticle may change the burst's count but not this time. Three frames reach 0.05 s,
  // before the burst; seven reach about 0.117 s, just past it.
  ps->bursts[0].time = 0.1f;
  ps->duration = 0.5f;
  b->Startparticle(3);
  EXPECT_FLOAT_EQ(ps->bursts[0].time, 0.1f);
  EXPECT_EQ(ps->bursts[0].count, 3);
  Frames(3);  // 0.05 s
  EXPECT_EQ(ps->particleCount(), 0) << "not before its time";
  Frames(4);
  EXPECT_EQ(ps->particleCount(), 3);
}

TEST_F(BodyParticles, TheWeaponsFormLeavesTheWeaponsSprite) {
  // The weapon is added in the configure step, before the body wakes. The body at (2, 1) plus the
  // offset (3, 2) puts the sprite's corner at (5, 3).
  Mainbehavier* b = Make([](Mainbehavier& m) { AddWeapon(m, {3, 2}); });
  engine::ParticleSystem* ps = b->particle.Get();
  ASSERT_NE(ps, nullptr);
  // Without speed or gravity the particles stay where they were emitted, so their positions after
  // a frame still show the emission area.
  ps->startSpeed = 0;
  ps->gravityModifier = 0;
  b->currentElement = E::火;
  b->StartWeaponparticle(20);
  Frames(1);
  ASSERT_EQ(ps->particleCount(), 20);
  for (const auto& p : ps->particles()) {
    const engine::Vec3 at = ps->WorldPosition(p);
    // The weapon covers x 5 to 5.5 and y 3 to 3.25 in the world.
    EXPECT_TRUE(at.x >= 5 && at.x <= 5.5f && at.y >= 3 && at.y <= 3.25f) << at.x << ", " << at.y;
    EXPECT_EQ(p.startColor, Mainbehavier::getcolorcode(E::火));
  }
}

TEST_F(BodyParticles, NothingBurstsWithoutAWeaponOrAParticleSystem) {
  // Despite its name this body gets no weapon; it does have a particle system, so only the missing
  // weapon can hold the burst back.
  Mainbehavier* armed = Make();
  armed->StartWeaponparticle(4);
  Frames(1);
  EXPECT_EQ(armed->particle->particleCount(), 0) << "the weapon's form needs a weapon";

  // Emptied before the second body starts, so that body finds nothing to copy. Both calls below
  // must then return without touching the missing system.
  gm->Particle.clear();
  Mainbehavier* plain = MakeBody("Plain", {0, 0});
  Wake({plain});
  EXPECT_FALSE(plain->particle);
  plain->Startparticle(4);
  plain->StartWeaponparticle(4);
  Frames(1);
}

}  // namespace
