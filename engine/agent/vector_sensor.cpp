/*
 * Builds the fixed-width observation vector from whatever the agent has added, leaving the added
 * values untouched.
 */
#include "engine/agent/vector_sensor.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace engine::agent {

std::vector<float> VectorSensor::Packed() const {
  // Starting from zeros provides both the padding and the replacement for non-finite values: with
  // size 4 and the values 1, NaN, the result is 1, 0, 0, 0.
  std::vector<float> out(static_cast<size_t>(size_), 0.0f);
  if (values_.size() > out.size())
    Log::Once(LogLevel::Warning, "agent-observations-cut",
              "agent: " + std::to_string(values_.size()) + " observations added, " + std::to_string(size_) +
                  " configured; the rest are cut off");
  for (size_t i = 0; i < out.size() && i < values_.size(); ++i) {
    if (std::isfinite(values_[i])) {
      out[i] = values_[i];
    } else {
      Log::Once(LogLevel::Warning, "agent-observation-not-finite",
                "agent: observation " + std::to_string(i) + " is not a finite number; sent as 0");
    }
  }
  return out;
}

}  // namespace engine::agent
