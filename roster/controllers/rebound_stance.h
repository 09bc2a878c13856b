// The rebound stance both controller families offer as a skill (ability type Bounce): a held skill
// that makes the hero invincible and locks hero switching for at most 2.5 s, and ends with the
// release clip when the hero is hit, when the time is up or when the skill is let go. Internal to
// roster/controllers.
#pragma once

class 玩家主要代码;

namespace rebound_stance {

// One physics step of the stance. `abilitycount` is the controller's stance flag (0 idle, 1 holding)
// and `count` its time in the stance; `disableFirst` closes the body's gates before the pose (the
// melee family does, the ranger family leaves that to the pose).
void Step(玩家主要代码& body, int& abilitycount, float& count, bool disableFirst);

}  // namespace rebound_stance
