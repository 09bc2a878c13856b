// A logic base for hero behaviour kept as an asset: it binds to a body and a scene object and offers
// empty hooks for entering, leaving, the frame, the physics step and a reset. Nothing derives from
// it or uses it yet; it stays so content that names it keeps loading.
#pragma once

#include <memory>
#include <string>

#include "engine/core/data_asset.h"
#include "engine/core/scene.h"

class Mainbehavier;

class CharacterATBase {
 public:
  static constexpr const char* kAssetKind = "character logic";
  static std::shared_ptr<CharacterATBase> LoadAsset(const std::string& name) {
    return engine::DataAssets<CharacterATBase>::Load(name);
  }
  static bool IsLoading(const std::string& name) { return engine::DataAssets<CharacterATBase>::IsLoading(name); }

  virtual ~CharacterATBase() = default;

  engine::Ref<Mainbehavier> MainCode;
  engine::Ref<engine::Transform> transform;
  engine::Ref<engine::GameObject> gameObject;

  // Binds the logic to a body and the object it acts on.
  virtual void Initialize(engine::GameObject* gm, Mainbehavier* mainbehavier);
  virtual void DnEnterLogic() {}
  virtual void DoExitLogic() {}
  virtual void DoFrameUpdateLogic() {}
  virtual void DoPhysicsLogic() {}
  virtual void ResetValues() {}

  static void Reflect(engine::RecordBuilder<CharacterATBase>&) {}
};
