// The actions an agent receives at a decision, or fills in when it acts from its heuristic: one
// whole number per discrete branch, each from 0 to the branch's size - 1.
#pragma once

#include <vector>

namespace engine::agent {

class DiscreteActionSegment {
 public:
  DiscreteActionSegment() = default;
  explicit DiscreteActionSegment(size_t branches) : values_(branches, 0) {}
  explicit DiscreteActionSegment(std::vector<int> values) : values_(std::move(values)) {}

  // Reading a branch the agent does not have gives 0; writing one does nothing.
  [[nodiscard]] int operator[](size_t i) const { return i < values_.size() ? values_[i] : 0; }
  void Set(size_t i, int v) {
    if (i < values_.size()) values_[i] = v;
  }
  [[nodiscard]] size_t Length() const { return values_.size(); }
  [[nodiscard]] const std::vector<int>& values() const { return values_; }

 private:
  std::vector<int> values_;
};

struct ActionBuffers {
  DiscreteActionSegment DiscreteActions;
};

}  // namespace engine::agent
