// Sprites of one 64 x 32 sheet and where their pivot lies in the uvs they are drawn with (u right,
// v up from the sheet's bottom, as the renderer samples textures). The creature body and the pixel
// sprite driver both write this value as "_Pivot", so both are checked against one table.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace testsupport {

struct SpritePivotCase {
  const char* what;
  int x, y, width, height;  // the rect, from the top-left of the PNG
  engine::Vec2 pivot;       // normalised, from the rect's bottom-left
  engine::Vec2 uv;          // where "_Pivot" must say it is
};

inline constexpr SpritePivotCase kSpritePivotCases[] = {
    // The rect's bottom row is half way up the sheet: its feet are at v 0.5, not 0.
    {"top row, feet", 0, 0, 32, 16, {0.5f, 0}, {16.0f / 64, 0.5f}},
    {"bottom row, feet", 32, 16, 32, 16, {0.5f, 0}, {48.0f / 64, 0}},
    {"middle, feet", 16, 8, 16, 16, {0.5f, 0}, {24.0f / 64, 8.0f / 32}},
    {"top right corner, its top right", 48, 0, 16, 16, {1, 1}, {1, 1}},
    {"bottom left corner, its centre", 0, 24, 8, 8, {0.5f, 0.5f}, {4.0f / 64, 4.0f / 32}},
};

inline std::shared_ptr<engine::Sprite> PivotCaseSprite(const SpritePivotCase& c) {
  auto sheet = engine::Texture::FromRgba(64, 32, std::vector<uint8_t>(64 * 32 * 4, 255), "pivot-sheet");
  return engine::Sprite::Create(std::move(sheet), c.x, c.y, c.width, c.height, c.pivot, 16);
}

}  // namespace testsupport
