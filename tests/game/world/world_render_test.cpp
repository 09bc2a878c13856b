// The world's scenes drawn in a real (hidden) window: the town's street and houses and the
// roguelike level's rock and rooms come out of their tilemaps, in the colours of their tiles, all
// over the view. Runs under a display only (CI runs it under Xvfb).
#include <gtest/gtest.h>

#include <array>

#include "engine/core/random.h"
#include "engine/render/graphics.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/render/tile.h"
#include "tests/support/windowed_game.h"

namespace {

class WorldRender : public testsupport::WindowedGame {
 protected:
  WorldRender() : WindowedGame(640, 360, "world-render") {}
  // The average colour of a tile's sprite: what a cell of it looks like from afar.
  static std::array<int, 3> TileColour(const std::string& tile) {
    auto t = engine::Tile::LoadAsset(tile);
    EXPECT_NE(t, nullptr) << tile;
    if (!t || !t->sprite) return {0, 0, 0};
    const engine::Sprite& s = *t->sprite;
    double sum[3] = {0, 0, 0};
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) {
        const engine::Color c = s.texture->GetPixel(s.x + x, s.y + y);
        sum[0] += c.r, sum[1] += c.g, sum[2] += c.b;
      }
    const double n = s.width * s.height / 255.0;
    return {int(sum[0] / n), int(sum[1] / n), int(sum[2] / n)};
  }
  // The share of screen pixels within `tolerance` (per channel, averaged over 4 x 4 blocks) of `c`.
  static float Share(const std::vector<uint8_t>& px, int w, int h, std::array<int, 3> c, int tolerance = 28) {
    int near = 0, blocks = 0;
    for (int by = 0; by + 4 <= h; by += 4)
      for (int bx = 0; bx + 4 <= w; bx += 4) {
        int sum[3] = {0, 0, 0};
        for (int y = by; y < by + 4; ++y)
          for (int x = bx; x < bx + 4; ++x)
            for (int k = 0; k < 3; ++k) sum[k] += px[(size_t(y) * w + x) * 4 + k];
        bool ok = true;
        for (int k = 0; k < 3; ++k) ok &= std::abs(sum[k] / 16 - c[k]) <= tolerance;
        near += ok;
        ++blocks;
      }
    return blocks ? float(near) / float(blocks) : 0;
  }
  std::vector<uint8_t> Screen(int& w, int& h) {
    engine::RenderTexture* screen = engine::Graphics::screenTarget();
    w = screen ? screen->width() : 0;
    h = screen ? screen->height() : 0;
    std::vector<uint8_t> px;
    EXPECT_TRUE(engine::Graphics::ReadPixels(nullptr, 0, 0, w, h, px));
    return px;
  }
};

TEST_F(WorldRender, TheTownStreetAndTheLevelsRockShowInTheirTileColours) {
  engine::World::Get().LoadSceneNow("Brevholm");
  engine::World::Get().RunFrames(3);
  int w = 0, h = 0;
  std::vector<uint8_t> town = Screen(w, h);
  ASSERT_GT(w, 0);
  EXPECT_GT(Share(town, w, h, TileColour("town_dirt")), 0.15f) << "the ground under the street";
  EXPECT_GT(Share(town, w, h, TileColour("town_cobble")), 0.02f) << "the cobbles of the street";
  EXPECT_GT(Share(town, w, h, TileColour("town_plaster"), 20), 0.01f) << "a house wall";

  engine::World::Get().Reset();
  engine::EnsureInputSystem();
  engine::Random::InitState(7);
  engine::World::Get().LoadSceneNow("RougelikeRoom");
  engine::World::Get().RunFrames(3);
  std::vector<uint8_t> level = Screen(w, h);
  EXPECT_GT(Share(level, w, h, TileColour("rock")), 0.25f) << "the rock the rooms are carved from";
  EXPECT_GT(Share(level, w, h, TileColour("dungeon_bg"), 20), 0.05f) << "the walls behind the carved air";
}

}  // namespace
