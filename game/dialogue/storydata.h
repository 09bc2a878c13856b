// The names of the cutscene timelines that have finished playing, in order (repeats kept), held by
// the game manager as `passstory`. Nothing reads it and nothing stores it: it lives and grows with
// its object.
#pragma once

#include <string>
#include <vector>

#include "engine/core/scene.h"

class StoryData : public engine::Component {
  VEL_COMPONENT(StoryData, engine::Component)

 public:
  std::vector<std::string> _StoryName;
  void add(std::string name) { _StoryName.push_back(std::move(name)); }

  static void Reflect(engine::TypeBuilder<StoryData>& t) {
    t.Field("_StoryName", &StoryData::_StoryName);
    t.Method("add", &StoryData::add);
  }
};
