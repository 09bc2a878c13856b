#include "heroes/team/teammanager.h"

#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

VEL_REGISTER_COMPONENT(TeamManager);

void TeamManager::Reflect(engine::TypeBuilder<TeamManager>& t) {
  t.Field("characterNum", &TeamManager::characterNum)
      .Field("scrollRect", &TeamManager::scrollRect)
      .Field("viewPortTransform", &TeamManager::viewPortTransform)
      .Field("contentPanelTransform", &TeamManager::contentPanelTransform)
      .Field("HLG", &TeamManager::HLG)
      .Field("ItemList", &TeamManager::ItemList)
      .Field("cdl", &TeamManager::cdl)
      .Field("OldVelocity", &TeamManager::OldVelocity)
      .Field("isUpdate", &TeamManager::isUpdate)
      .Field("index", &TeamManager::index);
}

void TeamManager::Awake() {
  if (TeamManager* first = instance.Get(); first && first != this) {
    engine::Destroy(gameObject());
    return;
  }
  instance = this;
  index = 0;
  characterNum = static_cast<int>(cdl.size());
}

float TeamManager::ItemStride() const {
  const engine::RectTransform* first = ItemList.empty() ? nullptr : ItemList.front().Get();
  if (!first) return 0;
  const engine::HorizontalLayoutGroup* hlg = HLG.Get();
  return first->rect().width + (hlg ? hlg->spacing : 0);
}

void TeamManager::Start() {
  if (instance.Get() != this) return;
  isUpdate = false;
  OldVelocity = {0, 0};
  engine::RectTransform* content = contentPanelTransform.Get();
  engine::RectTransform* viewport = viewPortTransform.Get();
  const int n = static_cast<int>(ItemList.size());
  stride_ = ItemStride();
  if (!content || !viewport || n == 0 || stride_ <= 0) return;
  const int count = static_cast<int>(std::ceil(viewport->rect().width / stride_)) + 1;
  auto copy = [&](int at, bool last) {
    const engine::RectTransform* item = ItemList[((at % n) + n) % n].Get();
    if (!item) return;
    engine::InstantiateParams p;
    p.parent = content->gameObject();
    p.worldPositionStays = true;
    engine::GameObject* o = engine::Instantiate(item->gameObject(), p);
    if (!o) return;
    if (last) o->SetAsLastSibling();
    else o->SetAsFirstSibling();
  };
  for (int i = 0; i < count; ++i) copy(i, true);
  for (int i = 0; i < count; ++i) copy(n - 1 - i, false);
  const engine::Vec3 p = content->transform()->localPosition();
  content->transform()->SetLocalPosition({-stride_ * count, p.y, p.z});
}

void TeamManager::Jump(float dx, int indexStep) {
  engine::RectTransform* content = contentPanelTransform.Get();
  engine::Canvas::ForceUpdateCanvases();
  if (engine::ScrollRect* scroll = scrollRect.Get()) OldVelocity = scroll->velocity();
  const engine::Vec3 p = content->transform()->localPosition();
  content->transform()->SetLocalPosition({p.x + dx, p.y, p.z});
  isUpdate = true;
  index += indexStep;
}

void TeamManager::loop() {
  if (isUpdate) {
    isUpdate = false;
    if (engine::ScrollRect* scroll = scrollRect.Get()) scroll->SetVelocity(OldVelocity);
  }
  engine::RectTransform* content = contentPanelTransform.Get();
  const int n = static_cast<int>(ItemList.size());
  if (!content || n == 0 || stride_ <= 0) return;
  const float width = stride_ * static_cast<float>(n);
  if (content->transform()->localPosition().x > 0) Jump(-width, -n);
  if (content->transform()->localPosition().x < -width) Jump(width, n);
}
