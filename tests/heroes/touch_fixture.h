// The hero-input world with a HUD canvas that real touches reach: a screen canvas over the 1920x1080
// reference screen with a raycaster, elements placed by their centre in screen pixels (y down, as
// the input module reports touches), and helpers that queue touches for the next frame.
#pragma once

#include "engine/ui/canvas.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/heroes/input_fixture.h"

class TouchTest : public HeroInputTest {
 protected:
  void SetUp() override {
    HeroInputTest::SetUp();
    engine::Input::SetPlatform(engine::PlatformKind::Mobile);
    engine::GameObject* root = scene->CreateObject("HUDCanvas");
    root->AddComponent<engine::RectTransform>();
    root->AddComponent<engine::Canvas>();
    root->AddComponent<engine::CanvasScaler>();
    root->AddComponent<engine::GraphicRaycaster>();
    canvas = root;
  }

  // A hit-testable element of `size` centred on a screen pixel (y down), under the canvas or `parent`.
  engine::GameObject* AddElement(const char* name, engine::Vec2 centre, engine::Vec2 size,
                                 engine::GameObject* parent = nullptr) {
    engine::GameObject* o = scene->CreateObject(name, parent ? parent : canvas);
    auto* rt = o->AddComponent<engine::RectTransform>();
    if (!parent) {
      rt->SetAnchorMin({0, 0});
      rt->SetAnchorMax({0, 0});
      rt->SetAnchoredPosition({centre.x, engine::Input::kReferenceHeight - centre.y});
    } else {
      rt->SetAnchoredPosition(centre);
    }
    rt->SetSizeDelta(size);
    o->AddComponent<engine::Image>();
    return o;
  }

  static void Touch(int finger, engine::TouchPhase phase, engine::Vec2 at) {
    engine::Input::QueueTouch(finger, phase, at);
  }

  engine::GameObject* canvas = nullptr;
};
