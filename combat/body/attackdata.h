// One hit (`Attackdata`) and one shield (`Shield`), the two records of the hit pipeline.
// An attack area or projectile keeps one Attackdata and re-arms it for every swing or flight; the
// short `gethit` forms and the area hit make a fresh one per hit. A body's `AllShield` list owns
// its shields, in the order they were added; the physics step removes them when they run out.
#pragma once

#include "combat/body/mainbehavier.h"

class Attackdata {
 public:
  Attackdata() = default;

  void setdata(float dam, float str, float stry, float dier, bool ea, Mainbehavier::hitmode hm,
               Mainbehavier::Element e, Mainbehavier::AttackType AT) {
    selfdamage = dam;
    selfstrength = str;
    selfstrengthy = stry;
    selfdirection = dier;
    selfElementattach = ea;
    selfhm = hm;
    selfelement = e;
    attaktype = AT;
  }
  void setdata(float dam, float str, float stry, float dier, bool ea, Mainbehavier::hitmode hm,
               Mainbehavier::Element e) {
    setdata(dam, str, stry, dier, ea, hm, e, Mainbehavier::AttackType::Normal);
  }
  // A unit hit: damage, knockback, knock-up and direction 1, physical, light.
  void setdata() {
    setdata(1, 1, 1, 1, true, Mainbehavier::hitmode::q轻击, Mainbehavier::Element::无, Mainbehavier::AttackType::Normal);
  }
  void setFrom(Mainbehavier* From) { Source = From; }
  void setdirection(float direction) { selfdirection = direction; }
  void setdamege(float damege) { selfdamage = damege; }

  float selfdamage = 0;
  float selfstrength = 0;
  float selfstrengthy = 0;
  float selfdirection = 0;
  bool selfElementattach = false;
  Mainbehavier::Element selfelement = Mainbehavier::Element::无;
  Mainbehavier::hitmode selfhm = Mainbehavier::hitmode::q轻击;
  Mainbehavier::AttackType attaktype = Mainbehavier::AttackType::Normal;
  engine::Ref<Mainbehavier> Source;
  // The object that delivered the hit when it is not the source body itself (a projectile or a
  // blast). No hit rule reads it; the hit log names it as the attacker.
  engine::Ref<engine::GameObject> carrier;
  // The melee attack area that delivered the hit, if one did. No hit rule reads it either; the hit
  // log names it, so that a run can tell a body's blows apart (a boss's claws from its beam).
  engine::Ref<engine::GameObject> area;

  static void Reflect(engine::RecordBuilder<Attackdata>& b) {
    b.Field("selfdamage", &Attackdata::selfdamage)
        .Field("selfstrength", &Attackdata::selfstrength)
        .Field("selfstrengthy", &Attackdata::selfstrengthy)
        .Field("selfdirection", &Attackdata::selfdirection)
        .Field("selfElementattach", &Attackdata::selfElementattach)
        .Field("selfelement", &Attackdata::selfelement)
        .Field("selfhm", &Attackdata::selfhm)
        .Field("attaktype", &Attackdata::attaktype)
        .Field("Source", &Attackdata::Source)
        .Field("carrier", &Attackdata::carrier)
        .Field("area", &Attackdata::area);
  }
};

class Shield {
 public:
  Shield(float shieldamount, Mainbehavier::Element E, float dura)
      : MaxShieldAmount(shieldamount), duration(dura), Element(E), shieldAmount_(shieldamount) {}

  void setInitialAmount(float i) { MaxShieldAmount = i; }
  void refillShield() { shieldAmount_ = MaxShieldAmount; }
  void setduration(int i) { duration = i > 0 ? static_cast<float>(i) : 0.0f; }

  [[nodiscard]] float shieldAmount() const { return shieldAmount_; }
  void SetShieldAmount(float v) { shieldAmount_ = v; }
  [[nodiscard]] bool IsElemental() const { return Element != Mainbehavier::Element::无; }

  float MaxShieldAmount = 0;
  float duration = 0;
  Mainbehavier::Element Element = Mainbehavier::Element::无;

 private:
  float shieldAmount_ = 0;
};
