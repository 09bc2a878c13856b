// The observations an agent adds at a decision, and the fixed-width vector the trainer receives.
// An agent may add fewer values than its configured size (nothing at all, say, while it sees no
// opponent): the trainer gets them padded with zeros. Values past the size are cut off, and a value
// that is not a finite number goes out as 0; both are logged once per run, since they mean the
// agent and its configuration disagree.
#pragma once

#include <vector>

#include "engine/core/math.h"

namespace engine::agent {

class VectorSensor {
 public:
  explicit VectorSensor(int size = 0) : size_(size < 0 ? 0 : size) {}

  void AddObservation(float v) { values_.push_back(v); }
  void AddObservation(int v) { values_.push_back(static_cast<float>(v)); }
  void AddObservation(bool v) { values_.push_back(v ? 1.0f : 0.0f); }
  void AddObservation(Vec2 v) {
    values_.push_back(v.x);
    values_.push_back(v.y);
  }

  [[nodiscard]] int size() const { return size_; }
  // What the agent added since the last Reset, as it added it.
  [[nodiscard]] const std::vector<float>& values() const { return values_; }
  // The configured number of values: padded, cut and made finite as the header says.
  [[nodiscard]] std::vector<float> Packed() const;
  void Reset() { values_.clear(); }

 private:
  int size_;
  std::vector<float> values_;
};

}  // namespace engine::agent
