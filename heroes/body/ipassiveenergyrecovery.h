// Passive team-energy recovery, driven by the game manager: each frame, unless the game is paused or
// a panel holds the input lock, the manager calls RecoverPassiveEnergy on every team member that has
// it, with the frame time and multiplier 2 for the hero on the field and 1 for the benched ones.
// Benched heroes may be inactive objects: the call reaches them all the same.
//
// Implemented by the hero kit base, the state-machine hero body and one roster kit; found on a hero
// object with GetComponent<IPassiveEnergyRecovery>().
#pragma once

class IPassiveEnergyRecovery {
 public:
  virtual ~IPassiveEnergyRecovery() = default;

  virtual void RecoverPassiveEnergy(float deltaTime, float recoveryMultiplier) = 0;
};
