// The spawn point a scene-change door hands to the next scene: a data asset in
// content/data/<name>.json ({"InitialValue": [x, y], "isValued": false}), loaded once per run, so
// the door that writes it and the next scene's game manager that reads it share one instance.
#pragma once

#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/core/reflect.h"

class VecterValue {
 public:
  static constexpr const char* kAssetKind = "data asset";
  static std::shared_ptr<VecterValue> LoadAsset(const std::string& name);
  static bool IsLoading(const std::string& name);
  static void ClearCache();

  std::string name;
  engine::Vec2 InitialValue;  // the spawn point
  bool isValued = false;      // set and not yet used

  static void Reflect(engine::RecordBuilder<VecterValue>& b) {
    b.Field("InitialValue", &VecterValue::InitialValue).Field("isValued", &VecterValue::isValued);
  }
};
