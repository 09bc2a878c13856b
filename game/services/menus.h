// What the world dialogue and the upgrade shop call of the menus (ui/menus/): a dialogue line that
// begins with "#" opens the challenge list (ChallengeListPanel, implemented by ButtonSelector, whose
// instance is `Current()`), and the shop lays out its hero row itself, so it switches off the
// looping carousel a row may carry (LoopingCarousel, implemented by SnapScroll, found on the row's
// object with GetComponent<LoopingCarousel>()).
#pragma once

#include "engine/core/service.h"

class ChallengeListPanel : public engine::Service<ChallengeListPanel> {
 public:
  // ButtonSelector::OpenPanel: the list's panel gets the panel visibility lock and is shown.
  virtual void OpenPanel() = 0;

 protected:
  ~ChallengeListPanel() = default;
};

class LoopingCarousel {
 public:
  // The carousel's component switched on or off (off: it no longer lays out, scales or snaps).
  virtual void SetCarouselEnabled(bool enabled) = 0;

 protected:
  ~LoopingCarousel() = default;
};
