// The one blow the end skill's beams and rifts deal: a fire hit by the hero body `owner` on `target`
// (pushed away from the hero), delivered by `carrier` so that the hit log names the beam or the
// rift, and reported to the owner's OnHit like the hero's own blows, which fills its ultimate energy.
#pragma once

#include "combat/body/attackdata.h"
#include "heroes/kit/controlable.h"

inline void EndSkillStrike(Controlable& owner, Mainbehavier& target, engine::GameObject* carrier, float damageFactor,
                           float knockback, float knockUp, Mainbehavier::hitmode hm) {
  Attackdata a;
  const float direction = target.transform()->position().x >= owner.transform()->position().x ? 1.0f : -1.0f;
  a.setdata(damageFactor * (owner.ATK * owner.ATKpercent / 100), knockback, knockUp, direction, true, hm,
            Mainbehavier::Element::火, Mainbehavier::AttackType::Normal);
  a.Source = &owner;
  a.carrier = carrier;
  target.gethit(a);
  if (!owner.OnHit.Empty()) owner.OnHit.Raise(a);
}
