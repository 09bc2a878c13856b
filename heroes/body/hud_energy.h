#pragma once

namespace engine {
class GameObject;
}

// The HUD's big energy bar, under the hero health bar, shows the energy of the hero on the field.
// Every hero body calls this in each of its frame steps with its own energy as a share of its full
// energy; only the game manager's current hero (player-controlled or driven by the agent) is shown.
// Nothing happens without a HUD, its bar or a game manager.
void ShowHeroEnergyOnHud(const engine::GameObject* hero, float ratio);
