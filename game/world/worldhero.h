// What the world's interaction zones ask of a collider that touches them: does it belong to a hero
// of the player's team, and the logged form of a line that the bubble or the dialogue box shows.
#pragma once

#include <string>
#include <vector>

namespace engine {
class Collider2D;
class GameObject;
}  // namespace engine

namespace world {

// The collider's own object carries a Mainbehavier of team Player.
[[nodiscard]] bool IsPlayerBody(const engine::Collider2D* col);
// The same, for a collider tagged "Player" (signs and scene-change zones test the tag too).
[[nodiscard]] bool IsTaggedPlayerBody(const engine::Collider2D* col);
// A Mainbehavier of team Player on the object or one of its parents.
[[nodiscard]] bool IsPlayerOrChild(const engine::GameObject* o);

// The `dialogue` event of the game's log: who speaks (an object's or a character's name) and the line.
void LogDialogue(const std::string& speaker, const std::string& line);

// The text split at every line feed, empty pieces between lines kept; the line feed that ends the
// last line ends it and starts no empty line after it ("a\n\nb\n" is "a", "", "b").
[[nodiscard]] std::vector<std::string> SplitLines(const std::string& text);
// The name a hero goes by in the game (its definition's display name), "" when it has none.
[[nodiscard]] std::string HeroDisplayName(const engine::GameObject* hero);
// `line` without a trailing carriage return.
[[nodiscard]] std::string WithoutCarriageReturn(std::string line);

}  // namespace world
