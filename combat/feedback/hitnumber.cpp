#include "combat/feedback/hitnumber.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "combat/feedback/numberpool.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/font.h"
#include "engine/render/text_renderer.h"

VEL_REGISTER_COMPONENT(受击特效);

namespace {

constexpr float kStartSpeed = 5;
constexpr float kPopGrowth = 5 * 0.023f;  // the scale a number gains in its pop, at most
// The shadow's offset and a physics step's worth of movement: the room kept between two numbers.
constexpr float kGap = 0.1f;
// Where a number may start, from the spot its caller placed it: the motion's own spread (x within
// half a unit, y 0.5 to 2 above), and when that is crowded, anywhere up to kMostAside to either
// side and kMostRaise higher, tried in steps of kStartStep.
constexpr float kSpreadX = 0.5f, kSpreadLow = 0.5f, kSpreadHigh = 2.0f;
constexpr float kMostAside = 1.5f;
constexpr float kMostRaise = 2.5f;
constexpr float kStartStep = 0.25f;
// Numbers this far from the spot (over a body across the field) cannot come near in the 0.7 s a
// number floats at most, whatever their drift and speed.
constexpr float kOutOfReach = 16;

// The times t in [0, until] at which |a + b t| < r (empty when lo >= hi).
struct Span {
  float lo, hi;
};
Span While(float a, float b, float r, float until) {
  if (b == 0) return std::fabs(a) < r ? Span{0, until} : Span{0, 0};
  float t1 = (-r - a) / b, t2 = (r - a) / b;
  if (t1 > t2) std::swap(t1, t2);
  return {std::max(t1, 0.0f), std::min(t2, until)};
}

}  // namespace

void 受击特效::Reflect(engine::TypeBuilder<受击特效>& t) {
  t.Field("Key", &受击特效::Key)
      .Field("pivotadjust", &受击特效::pivotadjust)
      .Field("speed", &受击特效::speed)
      .Field("lifetime", &受击特效::lifetime)
      .Field("size", &受击特效::size)
      .Field("xveloctiy", &受击特效::xveloctiy);
  t.Method("ReturnToPoor", &受击特效::ReturnToPoor);
}

void 受击特效::TakeBaseSize() {
  if (sized_) return;
  size = transform()->localScale();
  if (auto* text = GetComponent<engine::TextRenderer>()) baseOrder_ = text->sortingOrder;
  sized_ = true;
}

void 受击特效::DrawDrift() {
  if (drifted_) return;
  xveloctiy = engine::Random::Range(-3.0f, 3.0f);
  drifted_ = true;
}

void 受击特效::DrawOverEarlierNumbers() {
  auto* text = GetComponent<engine::TextRenderer>();
  if (!text) return;
  NumberPool* pool = NumberPool::instance.Get();
  text->sortingOrder = baseOrder_ + 2 * (pool ? pool->NextDrawLayer() : 0);
}

void 受击特效::Start() {
  TakeBaseSize();
  DrawDrift();
}

void 受击特效::ShowText(bool on) {
  if (auto* text = GetComponent<engine::TextRenderer>()) text->SetEnabled(on);
  for (const auto& child : gameObject()->children())
    if (auto* shadow = child->GetComponent<engine::TextRenderer>()) shadow->SetEnabled(on);
}

void 受击特效::Hide() {
  if (hidden_) return;
  hidden_ = true;
  ShowText(false);
}

void 受击特效::Summon(float t) {
  if (hidden_) {
    hidden_ = false;
    ShowText(true);
  }
  TakeBaseSize();
  DrawDrift();
  transform()->SetLocalScale(size);
  DrawOverEarlierNumbers();
  MeasureText();
  lifetime = t;
  speed = kStartSpeed;
  Key = 0;
  const engine::Vec3 placed = transform()->position();
  const float dx = engine::Random::Range(-kSpreadX, kSpreadX);
  const float dy = engine::Random::Range(kSpreadLow, kSpreadHigh);
  const engine::Vec2 start = ClearStart(placed.xy(), {placed.x + dx, placed.y + dy});
  transform()->SetPosition({start.x, start.y, 0});
}

// The text box as the text renderer draws it: one pixel of the font spans characterSize / 16
// units; a text the font cannot measure (no font) is taken as 0.6 of its size per character.
void 受击特效::MeasureText() {
  const auto* text = GetComponent<engine::TextRenderer>();
  if (!text || text->text.empty()) {
    textHalf_ = {0, 0};
    return;
  }
  const float unit = text->characterSize / 16.0f;
  int width = engine::Font::MeasureWidth(text->text, text->fontSize);
  if (width <= 0) width = static_cast<int>(0.6f * static_cast<float>(text->fontSize * text->text.size()));
  textHalf_ = {0.5f * static_cast<float>(width) * unit, 0.5f * static_cast<float>(text->fontSize) * unit};
}

engine::Vec2 受击特效::HalfExtent() const {
  const engine::Vec3 s = transform()->localScale();
  const float grow = Key < 0.1f ? kPopGrowth : 0.0f;
  return {textHalf_.x * (std::fabs(s.x) + grow), textHalf_.y * (std::fabs(s.y) + grow)};
}

namespace {

// What the search needs of a number already shown, read once per search: its place, and with this
// number, the time both still show, the room kept between them and how fast they part.
struct ShownNumber {
  engine::Vec3 at;
  engine::Vec2 reach;
  float together;
  float drift;  // this number's sideways drift less the other's
  float rise;   // and its upward speed less the other's
};

// How long, in the time both still show, a number starting at `from` would cover `other`. Both
// move in straight lines relative to each other: sideways at the difference of their drifts, and
// upward at the difference of their speeds, which stays the same since both slow alike.
float Covering(engine::Vec2 from, const ShownNumber& other) {
  if (other.together <= 0) return 0;
  const Span side = While(from.x - other.at.x, other.drift, other.reach.x, other.together);
  const Span up = While(from.y - other.at.y, other.rise, other.reach.y, other.together);
  return std::max(0.0f, std::min(side.hi, up.hi) - std::max(side.lo, up.lo));
}

// Whether a number moving at `speed` relative to the other, within `reach` of it for `together`
// seconds, can cover it from any start in [lo, hi] (`a` the other's place): it covers it only while
// |start - a + speed t| < reach, and that is at least the distance to the interval less |speed| t.
// The margin is far beyond the rounding of Covering's arithmetic, so a number dropped here is one
// that adds exactly nothing at every start.
bool MayCover(float lo, float hi, float a, float speed, float reach, float together) {
  constexpr float kMargin = 0.01f;
  const float away = a < lo ? lo - a : (a > hi ? a - hi : 0.0f);
  return away < reach + std::fabs(speed) * together + kMargin;
}

// One list for every search (one thread runs them all): a crowded fight shows hundreds of numbers.
std::vector<ShownNumber>& ShownScratch() {
  static std::vector<ShownNumber> shown;
  return shown;
}
// Far more starts a side than the search area holds (13 across, 17 up).
constexpr size_t kMostStarts = 24;
std::array<std::array<float, kMostStarts>, kMostStarts>& StartSums() {
  static std::array<std::array<float, kMostStarts>, kMostStarts> sums;
  return sums;
}

}  // namespace

// The drawn start when it covers no shown number while both float; else the clear start nearest
// it in the search area around `placed`; when every start there covers one, the one that covers
// least, so the heap clears soonest.
engine::Vec2 受击特效::ClearStart(engine::Vec2 placed, engine::Vec2 drawn) {
  NumberPool* pool = NumberPool::instance.Get();
  if (!pool) return drawn;
  std::vector<ShownNumber>& shown = ShownScratch();
  shown.clear();
  const float mine = TimeLeft();
  const engine::Vec2 half = HalfExtent();
  // Every start tried lies in this box: the drawn one (within the motion's spread) and the search's.
  const float left = placed.x - kMostAside - kStartStep, right = placed.x + kMostAside + kStartStep;
  const float low = placed.y + kSpreadLow - kStartStep, high = placed.y + kSpreadHigh + kMostRaise + kStartStep;
  for (const auto& child : pool->gameObject()->children()) {
    if (!child->activeSelf()) continue;
    auto* other = child->GetComponent<受击特效>();
    if (!other || other == this || other->hidden_ || other->TimeLeft() <= 0) continue;
    const engine::Vec3 q = other->transform()->position();
    if (!(std::fabs(q.x - placed.x) < kOutOfReach && std::fabs(q.y - placed.y) < kOutOfReach)) continue;
    const ShownNumber n{q, half + other->HalfExtent() + engine::Vec2{kGap, kGap}, std::min(mine, other->TimeLeft()),
                        xveloctiy - other->xveloctiy, speed - other->speed};
    if (n.together <= 0 || !MayCover(left, right, q.x, n.drift, n.reach.x, n.together) ||
        !MayCover(low, high, q.y, n.rise, n.reach.y, n.together))
      continue;
    shown.push_back(n);
  }
  // The sum of what a start covers, leaving out the numbers too far aside to add anything; it stops
  // once past `bound`, since its terms are never negative and such a start is not taken whatever the
  // rest adds.
  auto covering = [](engine::Vec2 from, const std::vector<ShownNumber>& near, float bound) {
    float sum = 0;
    for (const ShownNumber& other : near) {
      if (!MayCover(from.x, from.x, other.at.x, other.drift, other.reach.x, other.together)) continue;
      sum += Covering(from, other);
      if (sum > bound) break;
    }
    return sum;
  };
  float least = covering(drawn, shown, std::numeric_limits<float>::infinity());
  if (least == 0) return drawn;
  // The starts tried, row by row from the lowest and left to right, as the search walks them.
  std::array<float, kMostStarts> xs{}, ys{};
  size_t columns = 0, rows = 0;
  for (float x = placed.x - kMostAside; x <= placed.x + kMostAside + 1e-4f && columns < kMostStarts; x += kStartStep)
    xs[columns++] = x;
  for (float y = placed.y + kSpreadLow; y <= placed.y + kSpreadHigh + kMostRaise + 1e-4f && rows < kMostStarts;
       y += kStartStep)
    ys[rows++] = y;
  // What each start covers, summed number by number in the order `covering` adds them: each shown
  // number adds to the starts it can reach, its sideways and upward spans worked out once per
  // column and per row instead of once per start.
  std::array<std::array<float, kMostStarts>, kMostStarts>& sums = StartSums();
  for (size_t j = 0; j < rows; ++j) sums[j].fill(0);
  std::array<Span, kMostStarts> side{}, up{};
  std::array<bool, kMostStarts> sideNear{}, upNear{};
  for (const ShownNumber& n : shown) {
    for (size_t i = 0; i < columns; ++i) {
      sideNear[i] = MayCover(xs[i], xs[i], n.at.x, n.drift, n.reach.x, n.together);
      if (sideNear[i]) side[i] = While(xs[i] - n.at.x, n.drift, n.reach.x, n.together);
    }
    for (size_t j = 0; j < rows; ++j) {
      upNear[j] = MayCover(ys[j], ys[j], n.at.y, n.rise, n.reach.y, n.together);
      if (upNear[j]) up[j] = While(ys[j] - n.at.y, n.rise, n.reach.y, n.together);
    }
    for (size_t j = 0; j < rows; ++j) {
      if (!upNear[j]) continue;
      for (size_t i = 0; i < columns; ++i)
        if (sideNear[i])
          sums[j][i] += std::max(0.0f, std::min(side[i].hi, up[j].hi) - std::max(side[i].lo, up[j].lo));
    }
  }
  engine::Vec2 best = drawn;
  float bestShift = 0;
  for (size_t j = 0; j < rows; ++j)
    for (size_t i = 0; i < columns; ++i) {
      const engine::Vec2 from{xs[i], ys[j]};
      const float shift = std::fabs(from.x - drawn.x) + std::fabs(from.y - drawn.y);
      const float c = sums[j][i];
      if (c < least || (c == least && shift < bestShift)) {
        least = c;
        best = from;
        bestShift = shift;
      }
    }
  return best;
}

void 受击特效::FixedUpdate() {
  const float dt = engine::Time::fixedDeltaTime();
  engine::Vec3 s = transform()->localScale();
  if (Key < 0.1f) {
    s.x += 0.023f;
    s.y += 0.023f;
  } else if (Key > 0.1f && Key < 0.16f) {
    s.x -= 0.025f;
    s.y -= 0.025f;
  }
  transform()->SetLocalScale(s);
  if (Key > 0.1f + lifetime * 0.1f) ReturnToPoor();
  Key += dt;
  const engine::Vec3 p = transform()->position();
  transform()->SetPosition({p.x + xveloctiy * dt, p.y + speed * dt, p.z});
  speed -= 15 * dt;
}

void 受击特效::ReturnToPoor() {
  if (NumberPool* pool = NumberPool::instance.Get()) {
    pool->ReturnPool(gameObject());
    return;
  }
  gameObject()->SetActive(false);  // no pool to go back to: at least stop showing
}
