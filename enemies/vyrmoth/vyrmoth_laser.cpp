// The beam, front and side: a preparation that turns the beam's base toward the target, then (from
// the clip's `enablelaser` to its `disablelaser`) a beam from the head that sweeps toward the target
// at 30 degrees a second within [-150, -30], ends at the ground or 60 units out, strikes through the
// body's attack start every 9th physics step and shakes the camera; after it, the base folds the
// sweep in and eases back to its rest angle.
#include <algorithm>
#include <cmath>

#include "engine/physics/colliders2d.h"
#include "engine/physics/physics2d.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "enemies/vyrmoth/vyrmoth.h"

namespace {
constexpr float kPrepareShare = 0.08f;
constexpr float kFrontPrepareMin = -140, kFrontPrepareMax = -30;
constexpr float kSweepMin = -150, kSweepMax = -30;
constexpr float kSweepRate = 30;  // degrees per second
constexpr float kSettleAfter = 4;
constexpr float kSettleShare = 0.05f;
constexpr float kBoxShare = 0.9f;
constexpr float kWidthShare = 0.2f;
constexpr int kStrikeParticles = 3;

float Degrees(engine::Vec2 v) { return std::atan2(v.y, v.x) * engine::kRad2Deg; }
engine::Vec2 Heading(float degrees) {
  const float r = degrees * engine::kDeg2Rad;
  return {std::cos(r), std::sin(r)};
}
void Show(const engine::Ref<engine::GameObject>& o, bool shown) {
  if (engine::GameObject* g = o.Get()) g->SetActive(shown);
}
}  // namespace

void Vyrmoth::shotinglaser(float preparetime, float attackinterval, float offset) {
  ::Enemy* body = maincode.Get();
  engine::GameObject* t = Target();
  if (!body || !t) return;
  const engine::Transform* box = attackarea ? attackarea->transform() : nullptr;
  const engine::Vec2 from = box ? box->position().xy() : Position();
  const float aim = Degrees(t->transform()->position().xy() - from);
  if (side && direction <= 0) offset -= 180;
  if (attackduration < preparetime) {
    rotate();
    laserdirection += (aim - laserdirection) * kPrepareShare;
    if (!side) laserdirection = std::clamp(laserdirection, kFrontPrepareMin, kFrontPrepareMax);
  } else if (laserattack) {
    FireBeam(*body, aim, attackinterval);
  } else {
    EaseBeamWidths(0);
    ShowBeamEffects(false);
    if (attackduration > kSettleAfter) {
      if (laserdirectionextra != 0) {
        laserdirection += laserdirectionextra;
        laserdirectionextra = 0;
      }
      laserdirection += (initialrotation - laserdirection) * kSettleShare;
    }
  }
  TurnHead(offset);
}

void Vyrmoth::FireBeam(::Enemy& body, float aim, float attackinterval) {
  if (const engine::GameObject* fx = shooteffect.Get(); fx && !fx->activeSelf()) ShowBeamEffects(true);
  if (count > attackinterval) {
    body.StartAttacking();
    count = 0;
    body.Startparticle(kStrikeParticles);
  }
  count += 1;
  body.camerashake(1);
  SweepBeam(aim);
  const float beam = laserdirection + laserdirectionextra;
  const engine::Vec2 origin = head ? head->transform()->position().xy() : Position();
  const engine::RaycastHit2D hit = engine::Physics2D::Raycast(origin, Heading(beam), kBeamReach, ground);
  const engine::Vec2 end = hit ? hit.point : origin + Heading(beam) * kBeamReach;
  const engine::Transform* box = attackarea ? attackarea->transform() : nullptr;
  const engine::Vec2 from = box ? box->position().xy() : Position();
  engine::LineRenderer* line = nullptr;
  if (engine::GameObject* l = laser.Get()) {
    l->SetActive(true);
    line = l->GetComponent<engine::LineRenderer>();
  }
  if (line) {
    line->SetPositionCount(2);
    line->SetPosition(0, {from.x, from.y, 0});
    line->SetPosition(1, {end.x, end.y, 0});
  }
  FitBeamBox(from, end, beam);
  if (engine::ParticleSystem* p = body.particle.Get()) p->transform()->SetPosition({end.x, end.y + 0.5f, 0});
  body.direction = Target()->transform()->position().x >= Position().x ? 1.0f : -1.0f;
  if (engine::GameObject* fx = shooteffect.Get()) {
    fx->transform()->SetPosition({from.x, from.y, 0});
    fx->transform()->SetRotation(engine::Quat::AngleZ(-beam));
  }
  if (engine::GameObject* fx = shooteffectend.Get()) fx->transform()->SetPosition({end.x, end.y, 0});
  if (line) {
    line->material()->SetFloat("_Angle", beam);
    EaseBeamWidths(kBeamWidth);
    line->textureScale = {1 / line->startWidth, 1};
  }
}

// 30 degrees a second toward the aim, never past the bounds (a step that would pass one is undone).
void Vyrmoth::SweepBeam(float aim) {
  const float turn = kSweepRate * Step();
  if (aim > laserdirection + laserdirectionextra) {
    laserdirectionextra += turn;
    if (laserdirection + laserdirectionextra > kSweepMax) laserdirectionextra -= turn;
  } else {
    laserdirectionextra -= turn;
    if (laserdirection + laserdirectionextra < kSweepMin) laserdirectionextra += turn;
  }
}

void Vyrmoth::EaseBeamWidths(float toward) {
  engine::GameObject* l = laser.Get();
  auto* line = l ? l->GetComponent<engine::LineRenderer>() : nullptr;
  if (!line) return;
  line->startWidth += (toward - line->startWidth) * kWidthShare;
  line->endWidth += (toward - line->endWidth) * kWidthShare;
}

// The box keeps its width and reaches 0.9 of the way to the beam's end. Its height runs down its own
// y axis, so it is turned to lay that axis along the beam, whatever the head's turn and mirroring.
void Vyrmoth::FitBeamBox(engine::Vec2 from, engine::Vec2 end, float beam) {
  engine::BoxCollider2D* box = attackarea.Get();
  if (!box) return;
  const float height = kBoxShare * engine::Vec2::Distance(from, end);
  box->SetSize({box->size().x, height});
  box->SetOffset({box->offset().x, -0.5f * height});
  engine::Transform* bt = box->transform();
  if (const engine::Transform* parent = bt->parent()) {
    const engine::Vec3 at = bt->position();
    const engine::Vec2 d = Heading(beam);
    const engine::Vec3 local = parent->InverseTransformPoint({at.x + d.x, at.y + d.y, at.z}) - parent->InverseTransformPoint(at);
    bt->SetLocalRotation(engine::Quat::AngleZ(std::atan2(local.x, -local.y) * engine::kRad2Deg));
  } else {
    bt->SetRotation(engine::Quat::AngleZ(beam + 90));
  }
}

void Vyrmoth::CollapseBeamBox() {
  engine::BoxCollider2D* box = attackarea.Get();
  if (!box) return;
  box->SetSize({box->size().x, 0});
  box->SetOffset({box->offset().x, 0});
}

void Vyrmoth::ShowBeamEffects(bool shown) {
  Show(shooteffect, shown);
  Show(shooteffectend, shown);
  if (!shown) return;
  for (const auto* fx : {&shooteffect, &shooteffectend})
    if (engine::GameObject* o = fx->Get())
      if (auto* p = o->GetComponent<engine::ParticleSystem>()) p->Play();
}

void Vyrmoth::TurnHead(float offset) {
  rotation1 = engine::Quat::AngleZ(offset + laserdirection + laserdirectionextra);
  if (engine::GameObject* h = head.Get()) h->transform()->SetRotation(rotation1);
}
