// The result of one reaction lookup between an incoming element and a body's aura: the aura units
// taken from the aura slot (E1) and from the incoming element (E2), their ratio, and the reaction
// word ("" for none). A body keeps the last one as `Mainbehavier::newreaction`; elemental shields
// read its ratio.
#pragma once

#include <string>

class ElementReact {
 public:
  ElementReact() = default;
  ElementReact(std::string R, float e1, float e2) : e1_(e1), e2_(e2), reaction_(std::move(R)) {
    consumed_ = e2 != 0 ? e1 / e2 : 0.0f;
  }

  [[nodiscard]] float E1() const { return e1_; }
  void SetE1(float v) { e1_ = v; }
  [[nodiscard]] float E2() const { return e2_; }
  void SetE2(float v) { e2_ = v; }
  [[nodiscard]] float Consumed() const { return consumed_; }
  void SetConsumed(float v) { consumed_ = v; }
  [[nodiscard]] const std::string& Reaction() const { return reaction_; }
  void SetReaction(std::string r) { reaction_ = std::move(r); }

 private:
  float e1_ = 0;
  float e2_ = 0;
  float consumed_ = 0;
  std::string reaction_;
};
