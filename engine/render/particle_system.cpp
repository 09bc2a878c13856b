/*
 * Emits, moves and draws particles. Update scales the frame time and passes it to Simulate, which
 * spawns what is due, ages and moves the particles, records trails, removes the dead and may then
 * end the system; BuildWorldQuads reads the same lists without advancing them. particles_ and
 * trails_ run in parallel while trails are on, so a particle and its trail share an index. Random
 * numbers come from one generator per system, so the order of draws shapes what a given seed
 * produces. VisualEffect stores named floats and passes one of them on to particle systems.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/gameobject.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"

namespace engine {

VEL_REGISTER_COMPONENT(ParticleSystem);
VEL_REGISTER_COMPONENT(VisualEffect);

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
Vec3 Direction(float degrees) { return {std::cos(degrees * kDegToRad), std::sin(degrees * kDegToRad), 0}; }
Color LerpColor(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

// A plain number gives a constant and a pair gives a range. The index is added to the path so that
// an error points at the bad end of the pair.
void FieldCodec<ParticleValue>::Load(ParticleValue& v, const Json& j, LoadContext& c, const std::string& p) {
  if (j.is_number()) {
    float f = 0;
    FieldCodec<float>::Load(f, j, c, p);
    v = ParticleValue(f);
  } else if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
    float lo = 0, hi = 0;
    FieldCodec<float>::Load(lo, j[0], c, p + "[0]");
    FieldCodec<float>::Load(hi, j[1], c, p + "[1]");
    v = ParticleValue(lo, hi);
  } else {
    c.Fail(p, "a number or [min, max]");
  }
}

// Writes the same two forms that Load accepts, so a dumped value can be read back.
Json FieldCodec<ParticleValue>::Dump(const ParticleValue& v) {
  if (v.isConstant()) return Json(v.min);
  return Json::array({v.min, v.max});
}

void ParticleBurst::Reflect(RecordBuilder<ParticleBurst>& b) {
  b.Field("time", &ParticleBurst::time)
      .Field("count", &ParticleBurst::count)
      .Field("cycles", &ParticleBurst::cycles)
      .Field("interval", &ParticleBurst::interval)
      .Field("probability", &ParticleBurst::probability);
}

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
  using P = ParticleSystem;
  t.Field("duration", &P::duration)
      .Field("looping", &P::looping)
      .Field("startDelay", &P::startDelay)
      .Field("startLifetime", &P::startLifetime)
      .Field("startSpeed", &P::startSpeed)
      .Field("startSize", &P::startSize)
      .Field("startRotation", &P::startRotation)
      .Field("startColor", &P::startColor)
      .Field("startColor2", &P::startColor2)
      .Field("randomStartColor", &P::randomStartColor)
      .Field("gravityModifier", &P::gravityModifier)
      .Field("simulationSpace", &P::simulationSpace)
      .Field("simulationSpeed", &P::simulationSpeed)
      .Field("useUnscaledTime", &P::useUnscaledTime)
      .Field("playOnAwake", &P::playOnAwake)
      .Field("maxParticles", &P::maxParticles)
      .Field("stopAction", &P::stopAction)
      .Field("randomSeed", &P::randomSeed)
      .Field("mirrorX", &P::mirrorX)
      .Field("prewarm", &P::prewarm)
      .Field("emissionEnabled", &P::emissionEnabled)
      .Field("rateOverTime", &P::rateOverTime)
      .Field("bursts", &P::bursts)
      .Field("shapeEnabled", &P::shapeEnabled)
      .Field("shapeType", &P::shapeType)
      .Field("radius", &P::radius)
      .Field("shapeAngle", &P::shapeAngle)
      .Field("coneAngle", &P::coneAngle)
      .Field("arc", &P::arc)
      .Field("boxSize", &P::boxSize)
      .Field("boxRotation", &P::boxRotation)
      .Field("shapeOffset", &P::shapeOffset)
      .Field("shapeSpriteRenderer", &P::shapeSpriteRenderer)
      .Field("velocityOverLifetimeEnabled", &P::velocityOverLifetimeEnabled)
      .Field("velocityOverLifetime", &P::velocityOverLifetime)
      .Field("colorOverLifetimeEnabled", &P::colorOverLifetimeEnabled)
      .Field("colorOverLifetimeStart", &P::colorOverLifetimeStart)
      .Field("colorOverLifetimeEnd", &P::colorOverLifetimeEnd)
      .Field("sizeOverLifetimeEnabled", &P::sizeOverLifetimeEnabled)
      .Field("sizeOverLifetimeStart", &P::sizeOverLifetimeStart)
      .Field("sizeOverLifetimeEnd", &P::sizeOverLifetimeEnd)
      .Field("rotationOverLifetimeEnabled", &P::rotationOverLifetimeEnabled)
      .Field("rotationOverLifetime", &P::rotationOverLifetime)
      .Field("trailsEnabled", &P::trailsEnabled)
      .Field("trailLifetime", &P::trailLifetime)
      .Field("trailMinVertexDistance", &P::trailMinVertexDistance)
      .Field("trailWidth", &P::trailWidth)
      .Field("trailColor", &P::trailColor)
      .Field("trailSprite", &P::trailSprite)
      .Field("sprite", &P::sprite)
      .Field("tint", &P::tint);
  t.Method("Play", &P::Play).Method("Stop", &P::Stop).Method("Clear", &P::Clear).Method("Emit", &P::Emit);
}

// ------------------------------------------------------------------ control

void ParticleSystem::Awake() {
  // A nonzero seed makes runs repeatable. The seed made from the instance id has its lowest bit
  // set because Rand01 works by shifts and xors, which would stay at zero for ever from a zero
  // state.
  rng_ = randomSeed ? randomSeed : static_cast<uint32_t>(GetInstanceID() * 2654435761u) | 1u;
}

void ParticleSystem::OnEnable() {
  // Automatic play happens once: enabling the component again later does not restart it. Without a
  // scene the flag stays unset, so a later enable can still start it.
  if (playOnAwake && !awakePlayed_ && gameObject()->scene()) {
    awakePlayed_ = true;
    Play();
  }
}

void ParticleSystem::Play() {
  // Calling Play on an emitting system changes nothing. After Stop it restarts the clock, the
  // bursts and the delay, while particles still in flight live on.
  if (playing_ && emitting_) return;
  playing_ = emitting_ = true;
  time_ = 0;
  emitCarry_ = 0;
  // One counter per burst, found by the same index as the burst in EmitOverTime.
  burstCycles_.assign(bursts.size(), 0);
  delayLeft_ = std::max(Pick(startDelay), 0.0f);
  // Comes last because it runs Simulate on the state set above. A start delay is therefore used up
  // within the prewarmed time and leaves less of it for emission.
  if (prewarm && looping) Prewarm();
}

// One whole loop in steps of a thirtieth of a second (coarser for a very long loop, at most 90
// steps), so that the particles it leaves are spread over their ages as a running stream's are.
void ParticleSystem::Prewarm() {
  // A 2-second loop takes steps of 1/30 s; a 9-second loop takes steps of 9 / 90 = 0.1 s. The last
  // step is cut short so that the total does not run past one duration.
  const float step = std::max(1.0f / 30.0f, duration / 90.0f);
  for (float done = 0; done < duration; done += step) Simulate(std::min(step, duration - done));
}

// Ends emission only. playing_ stays set until Simulate finds that the last particle has gone.
void ParticleSystem::Stop() { emitting_ = false; }

void ParticleSystem::Clear() {
  particles_.clear();
  trails_.clear();
  // A system that is still emitting goes on playing and fills up again.
  if (!emitting_) playing_ = false;
}

// Also works on a system that is not playing, since Simulate carries on while particles are left.
void ParticleSystem::Emit(int count) { Spawn(count); }

float ParticleSystem::Rand01() {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The low 24 bits fit a float exactly. Both 0 and 1 can come out, so code that turns the result
  // into an index has to clamp it.
  return static_cast<float>(rng_ & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// A constant draws no random number, so turning a constant into a range shifts the later draws of
// a seeded system.
float ParticleSystem::Pick(const ParticleValue& v) { return v.isConstant() ? v.min : v.min + (v.max - v.min) * Rand01(); }

// ------------------------------------------------------------------ simulation

void ParticleSystem::Update() {
  const float dt = (useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) * std::max(simulationSpeed, 0.0f);
  Simulate(dt);
}

void ParticleSystem::Simulate(float dt) {
  // With no time passing nothing happens at all: no removal of dead particles and no stop action.
  if (dt <= 0 || (!playing_ && particles_.empty())) return;
  if (playing_ && emitting_) {
    float step = dt;
    if (delayLeft_ > 0) {
      // A delay of 0.3 s met by a step of 0.5 s leaves 0.2 s for emission. Living particles still
      // move by the full dt further down.
      const float used = std::min(delayLeft_, step);
      delayLeft_ -= used;
      step -= used;
    }
    if (step > 0 && delayLeft_ <= 0) {
      float from = time_, to = time_ + step;
      // Splits a step that crosses the end of the loop. With duration 1, time 0.9 and a step of
      // 0.3, the first pass emits for 0.9 to 1.0 and the second for 0 to 0.2, leaving time_ at
      // 0.2. A long step can go round several times.
      while (emitting_ && step > 0) {
        const float end = std::min(to, duration);
        EmitOverTime(from, end);
        if (to < duration) {
          time_ = to;
          break;
        }
        if (!looping) {
          time_ = duration;
          emitting_ = false;
          break;
        }
        // A new loop: bursts fire again from its start.
        step = to - duration;
        from = 0;
        to = step;
        time_ = 0;
        std::fill(burstCycles_.begin(), burstCycles_.end(), 0);
        // With no duration a pass uses up none of the step, so the loop would never end.
        if (duration <= 0) break;
      }
    }
  }
  const float gravity = ProjectSettings::Get().gravity.y * gravityModifier;
  // Added to the movement of each step but not stored in the particle's velocity, so it does not
  // build up as gravity does.
  Vec3 extra = velocityOverLifetimeEnabled ? velocityOverLifetime : Vec3{};
  extra.x *= mirrorX;
  // Particles born in this step are included and move by the whole dt. Velocity changes before
  // position, so gravity already acts on the same step: at -10 and dt 0.1, a resting particle
  // drops 0.1.
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y += gravity * dt;
    p.position += (p.velocity + extra) * dt;
    if (rotationOverLifetimeEnabled) p.rotation += p.angularVelocity * dt;
  }
  // Goes before RemoveDead, which carries trails along only when both lists have the same length.
  if (trailsEnabled) RecordTrails();
  RemoveDead();
  if (!emitting_ && particles_.empty()) playing_ = false;
  // Comes last because it may disable or destroy the object that owns this component.
  AfterStep();
}

// Particles past their lifetime go, their trails with them; the others keep their order.
void ParticleSystem::RemoveDead() {
  // Lists of different length, as when trails were switched off and new particles came, can't be
  // matched by index, so the trails are dropped.
  const bool withTrails = trails_.size() == particles_.size();
  size_t kept = 0;
  for (size_t i = 0; i < particles_.size(); ++i) {
    if (particles_[i].age >= particles_[i].lifetime) continue;
    if (kept != i) {
      // Survivors slide down over the gaps: of A, B and C with B dead, C moves to slot 1 and two
      // are kept.
      particles_[kept] = particles_[i];
      if (withTrails) trails_[kept] = trails_[i];
    }
    ++kept;
  }
  particles_.resize(kept);
  trails_.resize(withTrails ? kept : 0);
}

// Each trail ages its points out and records the particle's place once it has moved far enough.
void ParticleSystem::RecordTrails() {
  // New particles get empty trails. Points are stored newest first, and born holds the particle's
  // age at the time of recording, so the difference from its present age is the age of the point.
  trails_.resize(particles_.size());
  const float minDistance = std::max(trailMinVertexDistance, 0.0f);
  for (size_t i = 0; i < particles_.size(); ++i) {
    const Particle& p = particles_[i];
    Trail& t = trails_[i];
    while (t.count > 0 && p.age - t.born[static_cast<size_t>(t.count - 1)] > trailLifetime) --t.count;
    if (t.count > 0 && Vec3::Distance(t.points[0], p.position) < minDistance) continue;
    // A full trail gives up its oldest point to make room for the new one.
    const int keep = std::min(t.count, kTrailPoints - 1);
    // Runs from the tail to the front so that a point is copied before its slot is overwritten.
    for (int k = keep; k > 0; --k) {
      t.points[static_cast<size_t>(k)] = t.points[static_cast<size_t>(k - 1)];
      t.born[static_cast<size_t>(k)] = t.born[static_cast<size_t>(k - 1)];
    }
    t.points[0] = p.position;
    t.born[0] = p.age;
    t.count = keep + 1;
  }
}

int ParticleSystem::trailPointCount(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= trails_.size()) return 0;
  return trails_[static_cast<size_t>(index)].count;
}

void ParticleSystem::EmitOverTime(float from, float to) {
  if (!emissionEnabled || to <= from) return;
  // The fraction of a particle is carried over. At a rate of 10 and steps of 0.016 s, 0.16 is
  // added each time; the seventh step reaches 1.12, spawns one and keeps 0.12. The carry also
  // survives the start of a new loop.
  emitCarry_ += rateOverTime * (to - from);
  const int n = static_cast<int>(emitCarry_);
  emitCarry_ -= static_cast<float>(n);
  Spawn(n);
  for (size_t i = 0; i < bursts.size(); ++i) {
    const ParticleBurst& b = bursts[i];
    // One step can hold several cycles: a burst at 0.5 with interval 0.1 fires twice in the span
    // 0.48 to 0.65. With cycles at 0 or below it repeats until the loop ends.
    for (;;) {
      if (b.cycles > 0 && burstCycles_[i] >= b.cycles) break;
      // The least interval makes the time grow with each cycle, so that an endless burst with
      // interval 0 still gets past the end of the step.
      const float at = b.time + static_cast<float>(burstCycles_[i]) * std::max(b.interval, 0.001f);
      // A burst at the very start fires on the first step; later ones when their time is crossed.
      const bool due = at < to && (at >= from || (from == 0 && at <= 0));
      if (!due) break;
      // Counted before the chance is drawn, so a cycle that fails its draw is used up and not
      // tried again.
      ++burstCycles_[i];
      if (b.probability >= 1 || Rand01() < b.probability) Spawn(b.count);
    }
  }
}

void ParticleSystem::AfterStep() {
  if (!isStopped() || stopAction == ParticleSystemStopAction::None) return;
  if (stopAction == ParticleSystemStopAction::Disable) {
    gameObject()->SetActive(false);
  } else {
    engine::Destroy(gameObject());
  }
}

void ParticleSystem::Spawn(int count) {
  // What does not fit is dropped, not kept for later: with a limit of 100 and 95 alive, a request
  // for 20 spawns 5.
  count = std::min(count, maxParticles - static_cast<int>(particles_.size()));
  if (count <= 0) return;
  // A new system's stream starts with room for a few dozen, not one particle at a time (doubling
  // from one costs a handful of allocations per effect shown).
  if (const size_t need = particles_.size() + static_cast<size_t>(count); particles_.capacity() < need)
    particles_.reserve(std::min(static_cast<size_t>(maxParticles), std::max({need, 2 * particles_.capacity(), kFirstRoom})));
  for (int i = 0; i < count; ++i) {
    Particle p;
    Vec3 dir;
    SpawnPosition(p.position, dir);
    // Kept above zero because the size and colour curves divide by the lifetime.
    p.lifetime = std::max(Pick(startLifetime), 0.001f);
    p.velocity = dir * Pick(startSpeed);
    p.startSize = Pick(startSize);
    p.rotation = Pick(startRotation);
    p.angularVelocity = Pick(rotationOverLifetime);
    p.startColor = randomStartColor ? LerpColor(startColor, startColor2, Rand01()) : startColor;
    // World particles are fixed in the world at birth and no longer follow the system. Local ones
    // stay in its frame and are transformed when drawn.
    if (simulationSpace == ParticleSystemSimulationSpace::World) {
      p.position = transform()->TransformPoint(p.position);
      p.velocity = transform()->TransformDirection(p.velocity);
    }
    particles_.push_back(p);
    if (trailsEnabled) {
      // Brings the list level with the particles before this one, even if trails were only just
      // switched on, so that the new trail lands at the particle's index.
      trails_.resize(particles_.size() - 1);
      trails_.emplace_back();
    }
  }
}

// Position and direction of a new particle in the system's local frame.
void ParticleSystem::SpawnPosition(Vec3& position, Vec3& direction) {
  // With the shape off, particles start at the offset and leave along shapeAngle.
  position = shapeOffset;
  float angle = shapeAngle;
  if (shapeEnabled) {
    switch (shapeType) {
      case ParticleSystemShapeType::Circle: {
        angle = shapeAngle + (Rand01() - 0.5f) * arc;
        // The square root spreads points evenly over the area: a draw of 0.25 gives half the
        // radius, which encloses a quarter of the disc. Without it they would crowd at the centre.
        position += Direction(angle) * (radius * std::sqrt(Rand01()));
        break;
      }
      case ParticleSystemShapeType::Hemisphere: {
        // The side view of a half ball: born within the half disc facing shapeAngle, moving out
        // from its centre.
        angle = shapeAngle + (Rand01() - 0.5f) * 180;
        position += Direction(angle) * (radius * std::sqrt(Rand01()));
        break;
      }
      case ParticleSystemShapeType::Cone: {
        // coneAngle is the spread to either side, where arc is the full spread: 25 about a
        // shapeAngle of 90 gives 65 to 115. The place on the base is drawn separately and has no
        // bearing on the direction.
        angle = shapeAngle + (Rand01() * 2 - 1) * coneAngle;
        const Vec3 across = Direction(shapeAngle + 90);
        position += across * ((Rand01() * 2 - 1) * radius);
        break;
      }
      case ParticleSystemShapeType::Box: {
        const float bx = (Rand01() - 0.5f) * boxSize.x, by = (Rand01() - 0.5f) * boxSize.y;
        const float a = boxRotation * kDegToRad, cs = std::cos(a), sn = std::sin(a);
        // Turns the point about the offset. boxRotation leaves the direction alone, which stays at
        // shapeAngle.
        position += Vec3{bx * cs - by * sn, bx * sn + by * cs, 0};
        break;
      }
      case ParticleSystemShapeType::Edge:
        position += Direction(shapeAngle + 90) * ((Rand01() * 2 - 1) * radius);
        break;
      case ParticleSystemShapeType::Sprite: {
        Vec3 local;
        // Without a usable sprite the position stays at the offset.
        if (SpritePosition(local)) position = local + shapeOffset;
        angle = shapeAngle + (Rand01() - 0.5f) * arc;
        break;
      }
    }
  }
  direction = Direction(angle);
  // Flips the direction left to right: with mirrorX at -1, an angle of 30 leaves at 150.
  direction.x *= mirrorX;
  // A sprite shape is where its renderer is; other shapes mirror about the system.
  if (!(shapeEnabled && shapeType == ParticleSystemShapeType::Sprite)) position.x *= mirrorX;
}

// A random opaque pixel of the shape sprite renderer's sprite, in this system's local frame.
bool ParticleSystem::SpritePosition(Vec3& local) {
  SpriteRenderer* r = shapeSpriteRenderer.Get();
  const Sprite* s = r ? r->sprite() : nullptr;
  if (!s || !s->texture) return false;
  // The scan of the pixels is done once per sprite and repeated only when the renderer shows
  // another one.
  if (s != shapeSpriteCached_) {
    shapeSpriteCached_ = s;
    shapePixels_.clear();
    const Vec2 pivot = s->PivotInPixels();
    for (int y = 0; y < s->height; ++y)
      for (int x = 0; x < s->width; ++x)
        if (s->texture->GetPixel(s->x + x, s->y + y).a > 0.5f)
          // Pixel rows run down from the top; local y runs up from the pivot.
          shapePixels_.push_back({(static_cast<float>(x) + 0.5f - pivot.x) / s->pixelsPerUnit,
                                  (static_cast<float>(s->height - y) - 0.5f - pivot.y) / s->pixelsPerUnit});
  }
  if (shapePixels_.empty()) return false;
  // A draw of exactly 1 would give an index one past the end, so it is held at the last pixel.
  const size_t i = std::min(shapePixels_.size() - 1, static_cast<size_t>(Rand01() * static_cast<float>(shapePixels_.size())));
  // Goes through the world because the renderer may sit on another object. Spawn then treats the
  // result like that of the other shapes.
  const Vec3 world = r->transform()->TransformPoint({shapePixels_[i].x, shapePixels_[i].y, 0});
  local = transform()->InverseTransformPoint(world);
  return true;
}

// ------------------------------------------------------------------ drawing

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
  return simulationSpace == ParticleSystemSimulationSpace::Local ? transform()->TransformPoint(p.position) : p.position;
}

float ParticleSystem::CurrentSize(const Particle& p) const {
  if (!sizeOverLifetimeEnabled) return p.startSize;
  const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  // The curve scales the starting size: a size of 2 with a curve from 1 to 0 is 1 at half the
  // lifetime.
  return p.startSize * (sizeOverLifetimeStart + (sizeOverLifetimeEnd - sizeOverLifetimeStart) * t);
}

Color ParticleSystem::CurrentColor(const Particle& p) const {
  if (!colorOverLifetimeEnabled) return p.startColor;
  const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  return Multiply(p.startColor, LerpColor(colorOverLifetimeStart, colorOverLifetimeEnd, t));
}

void ParticleSystem::BuildWorldQuads(std::vector<TexturedQuad>& out) {
  const Sprite* s = sprite.Get();
  const Texture* tex = s && s->texture ? s->texture.get() : Texture::White().get();
  const Vec4 uv = s ? s->UvRect() : Vec4{0, 0, 1, 1};
  const float aspect = s && s->width > 0 ? static_cast<float>(s->height) / static_cast<float>(s->width) : 1.0f;
  const float scale = std::fabs(transform()->lossyScale().x);
  for (const Particle& p : particles_) {
    const Vec3 c = WorldPosition(p);
    // World particles ignore the object's scale. The sign is dropped in scale, so a mirrored
    // object does not turn its quads inside out.
    const float size = CurrentSize(p) * (simulationSpace == ParticleSystemSimulationSpace::Local ? scale : 1.0f);
    // Size is the width and the height follows the sprite: size 2 with a 32 by 16 sprite gives a
    // quad 2 wide and 1 high.
    const float hx = size * 0.5f, hy = size * 0.5f * aspect;
    const float a = p.rotation * kDegToRad, cs = std::cos(a), sn = std::sin(a);
    auto corner = [&](float x, float y) { return Vec3{c.x + x * cs - y * sn, c.y + x * sn + y * cs, c.z}; };
    const Color col = Multiply(CurrentColor(p), tint);
    TexturedQuad q;
    q.texture = tex;
    q.vertices[0] = {corner(-hx, -hy), {uv.x, uv.y}, col};
    q.vertices[1] = {corner(hx, -hy), {uv.z, uv.y}, col};
    q.vertices[2] = {corner(hx, hy), {uv.z, uv.w}, col};
    q.vertices[3] = {corner(-hx, hy), {uv.x, uv.w}, col};
    out.push_back(q);
  }
  if (trailsEnabled) BuildTrailQuads(out);
}

// A ribbon from the particle back through its points: one quad per stretch between two points,
// as wide as the width curve says across the line, fading out toward the tail.
void ParticleSystem::BuildTrailQuads(std::vector<TexturedQuad>& out) const {
  // Trails switched on since the last step may not match the particles yet; they are drawn once
  // Simulate has lined the lists up.
  if (trails_.size() != particles_.size()) return;
  const Sprite* s = trailSprite.Get();
  const Texture* tex = s && s->texture ? s->texture.get() : Texture::White().get();
  const Vec4 uv = s ? s->UvRect() : Vec4{0, 0, 1, 1};
  const bool local = simulationSpace == ParticleSystemSimulationSpace::Local;
  auto toWorld = [&](Vec3 v) { return local ? transform()->TransformPoint(v) : v; };
  std::array<Vec3, kTrailPoints + 1> line{};
  for (size_t i = 0; i < particles_.size(); ++i) {
    const Trail& t = trails_[i];
    if (t.count == 0) continue;
    const Particle& p = particles_[i];
    // Starts at the particle itself, since the newest recorded point can lag behind it.
    line[0] = WorldPosition(p);
    int n = 1;
    for (int k = 0; k < t.count; ++k) {
      const Vec3 w = toWorld(t.points[static_cast<size_t>(k)]);
      // Points that coincide are left out because a stretch without length has no direction to set
      // the ribbon's width across.
      if (Vec3::Distance(w, line[static_cast<size_t>(n - 1)]) > 1e-5f) line[static_cast<size_t>(n++)] = w;
    }
    if (n < 2) continue;
    const Color base = Multiply(Multiply(CurrentColor(p), trailColor), tint);
    const float scale = local ? std::fabs(transform()->lossyScale().x) : 1.0f;
    auto widthAt = [&](float f) { return std::max(trailWidth, 0.0f) * scale * (1 - mathf::SmoothStep01(f)); };
    auto colorAt = [&](float f) { return Color{base.r, base.g, base.b, base.a * (1 - f)}; };
    for (int k = 0; k + 1 < n; ++k) {
      const Vec3 a = line[static_cast<size_t>(k)], b = line[static_cast<size_t>(k + 1)];
      const Vec2 d = (b - a).xy().Normalized();
      const Vec3 across{-d.y, d.x, 0};
      // The share counts points, not distance: with five points the values are 0, 0.25, 0.5, 0.75
      // and 1, however far apart they lie. Width, texture and fade all use it.
      const float fa = static_cast<float>(k) / static_cast<float>(n - 1);
      const float fb = static_cast<float>(k + 1) / static_cast<float>(n - 1);
      const float ha = widthAt(fa) * 0.5f, hb = widthAt(fb) * 0.5f;
      const float ua = uv.x + (uv.z - uv.x) * fa, ub = uv.x + (uv.z - uv.x) * fb;
      TexturedQuad q;
      q.texture = tex;
      q.vertices[0] = {a - across * ha, {ua, uv.y}, colorAt(fa)};
      q.vertices[1] = {b - across * hb, {ub, uv.y}, colorAt(fb)};
      q.vertices[2] = {b + across * hb, {ub, uv.w}, colorAt(fb)};
      q.vertices[3] = {a + across * ha, {ua, uv.w}, colorAt(fa)};
      out.push_back(q);
    }
  }
}

// ------------------------------------------------------------------ visual effect

void VisualEffect::Reflect(TypeBuilder<VisualEffect>&) {}

// Values are stored under their name, and only "Direction" acts at once: below zero it mirrors the
// systems found now, otherwise it sets them back to unmirrored. Particles already born keep their
// own velocity, but their velocity over lifetime turns round at the next step.
void VisualEffect::SetFloat(const std::string& name, float value) {
  floats_[name] = value;
  if (name != "Direction") return;
  for (ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
    ps->mirrorX = value < 0 ? -1.0f : 1.0f;
}

float VisualEffect::GetFloat(const std::string& name) const {
  auto it = floats_.find(name);
  // An unset name reads as 0, the same as a stored 0; HasFloat tells the two apart.
  return it == floats_.end() ? 0.0f : it->second;
}

bool VisualEffect::HasFloat(const std::string& name) const { return floats_.count(name) > 0; }

}  // namespace engine
