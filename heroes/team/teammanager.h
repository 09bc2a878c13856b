// A looping horizontal strip of items on a scroll view: the item list is copied on both sides of
// the content, so the player can scroll either way without reaching an end. When the content has
// scrolled a whole list width past either end it jumps back by that width (invisible, since the
// copies repeat the list), and the scroll speed it had is put back one frame later so the strip
// keeps its momentum. Nothing calls it; it works wherever a scene places it.
//
// Lifecycle: the first strip created wins (later ones destroy their own object). Start makes the
// copies and puts the view on the first item of the list; each frame wraps.
#pragma once

#include <vector>

#include "engine/core/scene.h"
#include "heroes/data/characterdata.h"

namespace engine {
class HorizontalLayoutGroup;
class RectTransform;
class ScrollRect;
}  // namespace engine

class TeamManager : public engine::Component {
  VEL_COMPONENT(TeamManager, engine::Component)

 public:
  static inline engine::Ref<TeamManager> instance;

  int characterNum = 0;
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<engine::RectTransform> viewPortTransform;
  engine::Ref<engine::RectTransform> contentPanelTransform;
  engine::Ref<engine::HorizontalLayoutGroup> HLG;
  std::vector<engine::Ref<engine::RectTransform>> ItemList;
  std::vector<CharacterData> cdl;
  engine::Vec2 OldVelocity;
  bool isUpdate = false;
  int index = 0;

  // The distance from one item to the next: the first item's width plus the spacing.
  [[nodiscard]] float ItemStride() const;
  void loop();

  void Awake() override;
  void Start() override;
  void Update() override { loop(); }

  static void Reflect(engine::TypeBuilder<TeamManager>& t);

 private:
  void Jump(float dx, int indexStep);
  float stride_ = 0;
};
