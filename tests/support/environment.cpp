// Every test binary run starts from the source tree's content and its project settings (layers,
// tags, sorting layers), as the game does at start-up.
#include <gtest/gtest.h>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {

class ContentEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    engine::Content::SetRoot(VELLORIN_SOURCE_DIR "/content");
    engine::ProjectSettings::Load("project.json");
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
  }
};

[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ContentEnvironment);

}  // namespace
