// The motion of one floating number or word (`受击特效`): it pops up, rises, slows, falls back and
// returns to the NumberPool after 0.1 + lifetime × 0.1 s of physics time. The text and its colour
// are the object's TextRenderer's, written by whoever summons it.
//
// Numbers that overlap stay readable: each Summon draws its number (and the shadow under it, one
// order below) over the numbers summoned before it, in the pool's next pair of orders above the
// template's own. And blows in quick succession do not pile their numbers into one heap: a number
// whose path would cover a shown number's starts elsewhere within the motion's spread, or higher,
// so that the two never cover each other while both float. Only the start changes, never the
// motion: all numbers rise alike and slow alike, so where two go relative to each other is known
// the moment the second one starts.
//
// Lifecycle: pooled. The first use takes the object's scale as `size` and draws the sideways
// speed (at the first Summon or at Start, whichever comes first: a caller that halves a word after
// summoning it must not shrink every later use, and a number summoned the moment it leaves the
// pool already knows where it will drift); every Summon restarts the motion from where the caller
// placed the object at the scale `size`.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/scene.h"

class 受击特效 : public engine::Component {
  VEL_COMPONENT(受击特效, engine::Component)

 public:
  float Key = 0;  // age in seconds
  float pivotadjust = 0;
  float speed = 0;
  float lifetime = 0;
  engine::Vec3 size{1, 1, 1};
  float xveloctiy = 0;
  uint64_t handOut = 0;  // which of the pool's hand-outs shows it now (see NumberPool::ShownBy)

  void Summon(float t);
  void Summon() { Summon(6); }
  void ReturnToPoor();
  // Stops drawing it (the text and its shadow) for the rest of this use; it floats on unseen and
  // goes back at its time. The next Summon shows it again.
  void Hide();
  [[nodiscard]] bool hidden() const { return hidden_; }
  // Seconds of physics time this use still shows.
  [[nodiscard]] float TimeLeft() const { return 0.1f + lifetime * 0.1f - Key; }
  // Half the width and height, in world units, of the box the text may cover from now until it
  // goes (its pop included).
  [[nodiscard]] engine::Vec2 HalfExtent() const;

  void Start() override;
  void FixedUpdate() override;
  static void Reflect(engine::TypeBuilder<受击特效>& t);

 private:
  void TakeBaseSize();
  void DrawDrift();
  void DrawOverEarlierNumbers();
  void MeasureText();
  engine::Vec2 ClearStart(engine::Vec2 placed, engine::Vec2 drawn);
  bool sized_ = false;
  bool drifted_ = false;
  bool hidden_ = false;
  void ShowText(bool on);
  int baseOrder_ = 0;             // the template's sorting order of the text
  engine::Vec2 textHalf_{0, 0};   // half the text box at scale 1, measured at each Summon
};
