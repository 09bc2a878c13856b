// Tilemaps: cells across chunk borders and negative coordinates, the world-to-cell floor, the
// content and dump forms, solid cells merged into boxes, the collider that rebuilds once after a big
// edit and holds bodies (one-way with an effector), culled drawing, and pixels under a display.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/assets.h"
#include "engine/core/world.h"
#include "engine/physics/tilemap_collider2d.h"
#include "engine/platform/window_backend.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture.h"
#include "engine/render/tilemap.h"
#include "engine/render/tilemap_renderer.h"
#include "tests/engine/physics_test_scene.h"
#include "tests/support/hidden_window.h"

namespace {

using namespace engine;

// A 16 x 16 texture of one colour with a sprite over all of it. Channels are scaled to bytes and
// rounded, so 0.5 becomes 127.5 and then 128. Each call makes a new texture, which lets the
// drawing test tell tiles apart by texture pointer.
std::shared_ptr<Sprite> SolidSprite(Color c) {
  std::vector<uint8_t> px;
  for (int i = 0; i < 16 * 16; ++i)
    for (float v : {c.r, c.g, c.b, c.a}) px.push_back(uint8_t(std::lround(v * 255)));
  return Sprite::Create(Texture::FromRgba(16, 16, std::move(px), "tile"), 0, 0, 16, 16);
}

// The base fixture supplies the scene, so its SetUp has to run before any map is made. Of the
// three tiles, mist is the one that is drawn but never collides.
class TilemapTest : public physics_test::PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    stone = Tile::Create("stone", SolidSprite({0.5f, 0.5f, 0.5f, 1}));
    plank = Tile::Create("plank", SolidSprite({0.6f, 0.4f, 0.2f, 1}));
    mist = Tile::Create("mist", SolidSprite({0.8f, 0.8f, 1, 1}), TileColliderType::None);
  }
  // Adds the Tilemap before the collider that works from it. The returned pointer belongs to an
  // object in the scene, so it must not be deleted here.
  Tilemap* Map(const std::string& name, bool collide = false) {
    GameObject* o = scene->CreateObject(name);
    auto* map = o->AddComponent<Tilemap>();
    if (collide) o->AddComponent<TilemapCollider2D>();
    return map;
  }
  std::shared_ptr<Tile> stone, plank, mist;
};

TEST_F(TilemapTest, CellsHoldTheirTileAcrossChunkBordersAndNegativeCoordinates) {
  Tilemap* map = Map("map");
  // The coordinates straddle zero and multiples of 16 (15 and 16, -16 and -17). Division that
  // truncates toward zero would put -1 in the same group as 0, and such a mistake would show up
  // here.
  const Vec3Int cells[] = {{0, 0}, {-1, -1}, {15, 15}, {16, 16}, {-16, 3}, {-17, 33}, {1000, -999}};
  for (const Vec3Int& c : cells) map->SetTile(c, stone);
  for (const Vec3Int& c : cells) EXPECT_EQ(map->GetTile(c), stone.get()) << c.x << "," << c.y;
  // The neighbours of each stay empty.
  for (const Vec3Int& c : cells) EXPECT_FALSE(map->HasTile({c.x + 1, c.y + 2})) << c.x << "," << c.y;
  EXPECT_EQ(map->tileCount(), 7);

  map->SetTile({-1, -1}, plank);  // an overwrite does not count twice
  EXPECT_EQ(map->GetTile({-1, -1}), plank.get());
  EXPECT_EQ(map->tileCount(), 7);
  // Setting a null tile is how a cell is emptied, and it lowers the count.
  map->SetTile({-1, -1}, nullptr);
  EXPECT_FALSE(map->HasTile({-1, -1}));
  EXPECT_EQ(map->tileCount(), 6);

  Vec3Int min, max;
  ASSERT_TRUE(map->GetUsedBounds(min, max));
  // Both corners are inclusive and each axis is taken on its own: x -17 comes from cell (-17, 33)
  // and y -999 from (1000, -999). The corner itself holds no tile.
  EXPECT_EQ(min, (Vec3Int{-17, -999}));
  EXPECT_EQ(max, (Vec3Int{1000, 33}));

  // Only the z = 0 layer exists.
  EXPECT_FALSE(map->HasTile({0, 0, 1}));
  // A write to another layer must be dropped, not folded into z = 0.
  map->SetTile({5, 5, -1}, stone);
  EXPECT_FALSE(map->HasTile({5, 5, 0}));

  map->ClearAllTiles();
  EXPECT_EQ(map->tileCount(), 0);
  EXPECT_FALSE(map->HasTile({16, 16}));
  EXPECT_FALSE(map->GetUsedBounds(min, max));
}

TEST_F(TilemapTest, WorldToCellIsTheFloorOfTheLocalPosition) {
  Tilemap* map = Map("map");
  struct Case {
    Vec3 world;
    Vec3Int cell;
  };
  // Floor differs from truncation below zero: -0.01 belongs to cell -1, not 0, and -7.5 to -8. A
  // whole number such as -1 stays in its own cell. The z of 5 has no effect on the cell.
  const Case atOrigin[] = {{{0, 0, 0}, {0, 0}},     {{0.99f, 0.01f, 0}, {0, 0}}, {{-0.01f, -0.5f, 0}, {-1, -1}},
                           {{-1, -1, 0}, {-1, -1}}, {{299.5f, 69.2f, 0}, {299, 69}}, {{3, -7.5f, 5}, {3, -8}}};
  for (const Case& c : atOrigin) EXPECT_EQ(map->WorldToCell(c.world), c.cell) << c.world.x << "," << c.world.y;
  EXPECT_EQ(map->GetCellCenterWorld({2, -3}), (Vec3{2.5f, -2.5f, 0}));
  map->transform()->SetPosition({10, 0.5f, 0});
  // The map's position is subtracted first: 10.2 - 10 = 0.2 gives cell 0, and 0.4 - 0.5 = -0.1
  // gives cell -1. CellToWorld adds it back and returns the lower left corner, not the centre.
  EXPECT_EQ(map->WorldToCell({10.2f, 0.4f, 0}), (Vec3Int{0, -1}));
  EXPECT_EQ(map->CellToWorld({1, 1}), (Vec3{11, 1.5f, 0}));
}

TEST_F(TilemapTest, ContentBlocksLoadAndADumpReadsBackTheSameCells) {
  Content::SetRoot(VELLORIN_SOURCE_DIR "/tests/engine/fixtures/content-tiles");
  // Tiles are cached by name, so the cache is emptied with each change of content root. Otherwise
  // a tile loaded from the other root could be returned.
  Tile::ClearCache();
  // "at" is the cell of the first character, and the rows go downward from there. "#.=" therefore
  // fills x -2 and 0 at y 1, and " ##" fills x -1 and 0 at y 0; both a dot and a space mean empty.
  // With the single cell at (20, -20) that makes five.
  const Json cells = Json::parse(R"({"palette": {"#": "fixture_stone", "=": "fixture_plank"},
      "blocks": [{"at": [-2, 1], "rows": ["#.=", " ##"]}, {"at": [20, -20], "rows": ["="]}]})");
  TileCells loaded;
  LoadContext ctx("test");
  FieldCodec<TileCells>::Load(loaded, cells, ctx, "tiles");
  auto fixtureStone = Tile::LoadAsset("fixture_stone");
  ASSERT_NE(fixtureStone, nullptr);
  EXPECT_EQ(Tile::LoadAsset("fixture_stone"), fixtureStone) << "one tile object per name";
  EXPECT_EQ(loaded.Get(-2, 1), fixtureStone);
  EXPECT_EQ(loaded.Get(-1, 1), nullptr);
  EXPECT_EQ(loaded.Get(0, 1)->name, "fixture_plank");
  EXPECT_EQ(loaded.Get(-2, 0), nullptr);
  EXPECT_EQ(loaded.Get(-1, 0), fixtureStone);
  EXPECT_EQ(loaded.Get(20, -20)->name, "fixture_plank");
  EXPECT_EQ(loaded.count(), 5);
  EXPECT_EQ(fixtureStone->colliderType, TileColliderType::Grid);
  EXPECT_EQ(Tile::LoadAsset("fixture_plank")->colliderType, TileColliderType::None);

  const Json dumped = FieldCodec<TileCells>::Dump(loaded);
  EXPECT_EQ(dumped["count"], 5);
  TileCells again;
  Json form = dumped;
  // The count is extra information in the dump and not part of the content form. Load refuses keys
  // it does not know, as the "cells" case below shows.
  form.erase("count");
  FieldCodec<TileCells>::Load(again, form, ctx, "tiles");
  EXPECT_EQ(FieldCodec<TileCells>::Dump(again), dumped);
  // The range reaches one cell beyond the blocks on each side, so stray cells next to them are
  // noticed too.
  for (int y = -21; y <= 2; ++y)
    for (int x = -3; x <= 21; ++x) EXPECT_EQ(again.Get(x, y), loaded.Get(x, y)) << x << "," << y;

  struct Bad {
    const char* json;
    // The path that the error must carry, so that an author can find the faulty entry, down to the
    // row within a block.
    const char* where;
  };
  const Bad bad[] = {
      {R"({"palette": {"#": "no_such_tile"}})", "tiles.palette.#"},
      {R"({"palette": {"##": "fixture_stone"}})", "tiles.palette.##"},
      {R"({"palette": {"#": "fixture_stone"}, "blocks": [{"at": [0, 0], "rows": ["#x"]}]})", "tiles.blocks[0].rows[0]"},
      {R"({"blocks": [{"at": [0.5, 0], "rows": []}]})", "tiles.blocks[0].at"},
      {R"({"cells": []})", "tiles.cells"},
  };
  for (const Bad& b : bad) {
    TileCells t;
    try {
      FieldCodec<TileCells>::Load(t, Json::parse(b.json), ctx, "tiles");
      ADD_FAILURE() << b.json << " loaded";
    } catch (const ContentError& e) {
      EXPECT_EQ(e.jsonPath, b.where) << e.what();
    }
  }
  // The content root and the cache are shared by the whole process, so later tests need them put
  // back.
  Content::SetRoot(VELLORIN_SOURCE_DIR "/content");
  Tile::ClearCache();
}

// Needs no scene and no sprites, because merging looks only at which cells are solid.
TEST(TilemapMerge, SolidCellsBecomeFewBoxesAndOnlySolidOnes) {
  auto solid = Tile::Create("s", nullptr);
  auto air = Tile::Create("a", nullptr, TileColliderType::None);
  struct Case {
    const char* what;
    std::vector<const char*> rows;  // top row first, at y = rows - 1; '#' solid, '~' drawn only
    std::vector<CellRect> boxes;
  };
  // Boxes read x, y, width, height, with y counted up from the bottom row. In the L, the lowest
  // row is one box of width 3 and the two cells above it form another; the upright does not take
  // the corner cell, so no cell is covered twice. The order of the boxes matters too, since the
  // vectors are compared element by element.
  const Case cases[] = {
      {"a floor", {"######"}, {{0, 0, 6, 1}}},
      {"a block", {"###", "###", "###"}, {{0, 0, 3, 3}}},
      {"an L", {"#..", "#..", "###"}, {{0, 1, 1, 2}, {0, 0, 3, 1}}},
      {"two pillars", {"#.#", "#.#"}, {{0, 0, 1, 2}, {2, 0, 1, 2}}},
      {"a checker", {"#.", ".#"}, {{0, 1, 1, 1}, {1, 0, 1, 1}}},
      {"decoration does not collide", {"~~~", "###"}, {{0, 0, 3, 1}}},
      {"nothing solid", {"~~"}, {}},
  };
  for (const Case& c : cases) {
    TileCells cells;
    const int top = static_cast<int>(c.rows.size()) - 1;
    for (int r = 0; r <= top; ++r)
      for (int x = 0; c.rows[static_cast<size_t>(r)][x]; ++x) {
        const char ch = c.rows[static_cast<size_t>(r)][x];
        // The top row gets the highest y. With three rows, r = 0 lands at y -3 and r = 2 at y -5.
        // The expected boxes are shifted by the same amounts below.
        if (ch != '.') cells.Set(x - 3, top - r - 5, ch == '#' ? solid : air);  // off the origin on purpose
      }
    std::vector<CellRect> got;
    MergeSolidCells(cells, got);
    std::vector<CellRect> want = c.boxes;
    for (CellRect& b : want) b.x -= 3, b.y -= 5;
    EXPECT_EQ(got, want) << c.what;
  }
}

TEST_F(TilemapTest, TheColliderHoldsABodyAndRebuildsOnceForABigEdit) {
  Tilemap* map = Map("ground", true);
  auto* collider = map->GetComponent<TilemapCollider2D>();
  // Ten cells in row -1, whose top edge is at y 0. A box 0.8 high therefore comes to rest with its
  // centre at 0.4.
  map->BoxFill({-5, -1}, 10, 1, stone);
  GameObject* box = DynamicBox("box", {0.5f, 2}, {0.8f, 0.8f});
  Steps(60);
  EXPECT_NEAR(Pos(box).y, 0.4f, 0.05f) << "it rests on the top of row -1";
  EXPECT_TRUE(box->GetComponent<Collider2D>()->IsTouching(collider));
  EXPECT_EQ(collider->boxCount(), 1);

  // A level-sized edit between two steps: 60,000 cells, plus decoration that does not collide.
  const int before = collider->rebuildCount();
  // Fills rows -400 to -101, which is 200 x 300 = 60,000 cells. Row -100 stays empty, so the block
  // cannot merge with anything above it, and the mist in row -99 must add no box.
  map->BoxFill({-100, -400}, 200, 300, stone);
  for (int x = -100; x < 100; ++x) map->SetTile({x, -99}, mist);
  Steps(1);
  // More than two hundred edits before one step must cost a single rebuild. Rebuilding on each
  // SetTile would make the count jump.
  EXPECT_EQ(collider->rebuildCount(), before + 1);
  EXPECT_EQ(map->tileCount(), 60000 + 200 + 10 - 0);
  EXPECT_EQ(collider->boxCount(), 2) << "the filled block and the floor row";

  // Clearing the floor under the box lets it fall onto the filled block far below.
  for (int x = -5; x < 5; ++x) map->SetTile({x, -1}, nullptr);
  Steps(1);
  EXPECT_EQ(collider->rebuildCount(), before + 2);
  // Long enough to drop below the former floor row; the test does not wait for the landing.
  Steps(30);
  EXPECT_LT(Pos(box).y, -1) << "no floor is left under it";
}

TEST_F(TilemapTest, PlatformTilesWithAnEffectorAreOneWay) {
  Tilemap* platforms = Map("platforms", true);
  platforms->gameObject()->SetLayer(12);
  // The collider has to be marked for effector use, or it would stay solid from below despite the
  // PlatformEffector2D.
  platforms->GetComponent<TilemapCollider2D>()->SetUsedByEffector(true);
  platforms->gameObject()->AddComponent<PlatformEffector2D>();
  platforms->BoxFill({-3, 0}, 6, 1, plank);  // the row from y 0 to 1

  GameObject* jumper = DynamicBox("jumper", {0, -2}, {0.5f, 0.5f}, 8);
  // Keeps the box upright, so its resting height is exact: platform top 1 plus half its height,
  // 0.25, gives 1.25.
  Rb(jumper)->SetFreezeRotation(true);
  Rb(jumper)->SetVelocity({0, 12});
  float highest = -10;
  for (int i = 0; i < 200; ++i) {
    Steps(1);
    // The peak is recorded at every step because the final position alone would not show that the
    // body had passed through the row.
    highest = std::max(highest, Pos(jumper).y);
  }
  EXPECT_GT(highest, 4) << "it jumped up through the platform row";
  EXPECT_NEAR(Pos(jumper).y, 1.25f, 0.05f) << "and stands on it coming down";
}

TEST_F(TilemapTest, TheRendererDrawsOnlyTheChunksTheCameraSees) {
  Tilemap* map = Map("map");
  map->gameObject()->AddComponent<TilemapRenderer>();
  auto* renderer = map->GetComponent<TilemapRenderer>();
  map->BoxFill({0, 0}, 200, 300, stone);
  GameObject* camObject = scene->CreateObject("cam");
  camObject->transform()->SetPosition({8, 8, -10});
  auto* cam = camObject->AddComponent<Camera>();
  // Half the height of the view, so the camera at (8, 8) sees y 3 to 13 and, at 16:9, about x -0.9
  // to 16.9. Cells (5, 7) and (6, 7), used below, are well inside.
  cam->orthographicSize = 5;
  cam->SetAspect(16.0f / 9.0f);

  std::vector<RenderQuad> quads;
  ASSERT_TRUE(renderer->BuildQuads(*cam, quads));
  EXPECT_LT(quads.size(), 2000u) << "a view of 18 x 10 units needs a few chunks, not 60,000 cells";
  EXPECT_GE(quads.size(), 180u) << "every visible cell is drawn";
  const Texture* texture = stone->sprite->texture.get();
  bool sawCell = false;
  for (const RenderQuad& q : quads) {
    EXPECT_EQ(q.texture, texture);
    // The first and third parts of the local rectangle are its left and right edges, so each quad
    // is one cell wide.
    EXPECT_FLOAT_EQ(q.local.z - q.local.x, 1);
    sawCell |= q.local.x == 5 && q.local.y == 7;
  }
  EXPECT_TRUE(sawCell);

  // A changed cell is drawn with its new tile; an emptied one is gone.
  map->SetTile({5, 7}, plank);
  map->SetTile({6, 7}, nullptr);
  // The same vector is passed again. BuildQuads must replace its contents, since a quad left from
  // the first call would still show cell (6, 7).
  ASSERT_TRUE(renderer->BuildQuads(*cam, quads));
  int plankQuads = 0;
  for (const RenderQuad& q : quads) {
    plankQuads += q.texture == plank->sprite->texture.get();
    EXPECT_FALSE(q.local.x == 6 && q.local.y == 7);
  }
  EXPECT_EQ(plankQuads, 1);

  // Far to the left of the filled area. With nothing to draw the result is false, which is why the
  // earlier calls are asserted to be true.
  camObject->transform()->SetPosition({-500, 8, -10});
  EXPECT_FALSE(renderer->BuildQuads(*cam, quads)) << "nothing in view";
}

// ------------------------------------------------------------------ pixels (needs a display)

class TilemapRender : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::HasDisplay()) GTEST_SKIP() << "no display: pixel tests run under Xvfb";
    World::Get().Reset();
    scene = World::Get().CreateScene("tilemap-pixels");
    // Set before the window is opened, so TearDown also cleans up when opening fails. After a skip
    // it stays false and TearDown touches nothing.
    ready = true;
    ASSERT_EQ(testsupport::OpenHiddenWindow(backend, 320, 180), "");
  }
  void TearDown() override {
    if (!ready) return;
    // The scene's objects go while the window is still open.
    World::Get().Reset();
    testsupport::CloseHiddenWindow(backend);
  }
  platform::WindowBackend backend;
  Scene* scene = nullptr;
  bool ready = false;
};

TEST_F(TilemapRender, PixelsOfTheCellsLandWhereTheGridPutsThemInOneDraw) {
  const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, back{0.1f, 0.1f, 0.1f, 1};
  // One sheet with two tiles side by side, as the game's tile sheets are.
  std::vector<uint8_t> px;
  const uint8_t redPixel[4] = {255, 0, 0, 255}, bluePixel[4] = {0, 0, 255, 255};
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) {
      // The left half of each row is red and the right half blue, so the sprites below start at x
      // 0 and x 16 of the same texture. Sharing that texture is what lets all the cells go into
      // one draw.
      const uint8_t* rgba = x < 16 ? redPixel : bluePixel;
      px.insert(px.end(), rgba, rgba + 4);
    }
  auto sheet = Texture::FromRgba(32, 16, std::move(px), "two-tiles");
  auto redTile = Tile::Create("red", Sprite::Create(sheet, 0, 0, 16, 16));
  auto blueTile = Tile::Create("blue", Sprite::Create(sheet, 16, 0, 16, 16));
  GameObject* o = scene->CreateObject("map");
  auto* map = o->AddComponent<Tilemap>();
  o->AddComponent<TilemapRenderer>();
  // A checkerboard of 8 x 2 cells below y 0. Comparing the remainder with 0 also works for
  // negative sums: -5 % 2 is -1, so that cell is blue.
  for (int x = -4; x < 4; ++x)
    for (int y = -2; y < 0; ++y) map->SetTile({x, y}, (x + y) % 2 == 0 ? redTile : blueTile);

  GameObject* camObject = scene->CreateObject("cam");
  camObject->transform()->SetPosition({0, 0, -10});
  auto* cam = camObject->AddComponent<Camera>();
  // The view is 2 x 45 / 16 = 5.625 units high, and 90 pixels over that is 16 pixels per unit, the
  // size of one tile.
  cam->orthographicSize = 45.0f / 16;  // one texel per pixel on a 160 x 90 target
  cam->backgroundColor = back;
  cam->SetTargetTexture(RenderTexture::Create(160, 90));
  World::Get().RunFrames(1);
  EXPECT_EQ(Graphics::drawCallsLastFrame(), 1) << "sixteen cells of one sheet in one batch";

  // Samples are taken at cell centres, 8 pixels from the nearest cell edge, so cutting the
  // coordinates down to whole pixels cannot reach a neighbouring cell.
  auto at = [&](Vec3 w) {
    const Vec3 p = cam->WorldToScreenPoint(w);
    return Graphics::ReadPixel(cam->targetTexture(), int(p.x), int(p.y));
  };
  struct Case {
    Vec3 world;
    Color want;
  };
  // The point (-3.5, -1.5) lies in cell (-4, -2), whose sum -6 is even, so it is red; (0.5, -0.5)
  // lies in (0, -1), which is odd and blue. The last two points are in view but just above and
  // just left of the filled cells, so they must show the background.
  const Case cases[] = {{{-3.5f, -1.5f, 0}, red},  {{-2.5f, -1.5f, 0}, blue}, {{0.5f, -0.5f, 0}, blue},
                        {{1.5f, -0.5f, 0}, red}, {{0.5f, 0.5f, 0}, back},   {{-4.5f, -1.5f, 0}, back}};
  for (const Case& c : cases) {
    const Color got = at(c.world);
    // Red and blue are enough to tell the three colours apart, since the background has 0.1 in
    // both. The tolerance is about five steps of 255 and absorbs rounding to bytes.
    EXPECT_NEAR(got.r, c.want.r, 0.02f) << c.world.x << "," << c.world.y;
    EXPECT_NEAR(got.b, c.want.b, 0.02f) << c.world.x << "," << c.world.y;
  }
}

}  // namespace
