// The input editor's look, taken from the pause menu it lives in, so that the editor reads as part
// of that menu: its buttons wear the "Resume" button's picture, colours and label colour, its title
// the colour of the menu's title, and its screens sit on a card like the menu's "Card". Without
// those parts of the pause menu the editor keeps its own plain dark look.
#pragma once

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace input_customization_style {

// A button made by the editor's factory, dressed like the pause menu's "Resume".
void StyleButton(const engine::GameObject* pausePanel, engine::Image* image, engine::Button* button, engine::Text* label);
// The editor's title, in the pause menu title's colour.
void StyleTitle(const engine::GameObject* pausePanel, engine::Text* title);
// A card under the editor's screens, like the pause menu's own (nothing without one to copy).
void AddCard(const engine::GameObject* pausePanel, engine::GameObject* editorRoot);

}  // namespace input_customization_style
