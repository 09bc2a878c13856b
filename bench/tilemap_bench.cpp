// The frame that follows a big tilemap edit: a level paints 60,000 cells between two frames, and the
// tilemap collider rebuilds once in the next physics step. Each iteration paints (not timed) and
// then runs that one frame (timed), so the figure is the stall a player would see. Three maps of
// 200 x 300 cells: one solid block (one box), walled rooms with floors and platforms (a few hundred
// boxes, like a generated level) and a checkerboard (30,000 separate boxes, the worst case).
// A dynamic body rests on the map so that the rebuild also wakes and re-touches a body.
// The last benchmark is the game's own: the frame in which "RougelikeRoom" builds a new level (the
// fill of 60,000 rock cells, the rooms painted and carved, their objects cloned, the collider rebuilt).
#include <benchmark/benchmark.h>

#include "engine/core/world.h"
#include "engine/physics/colliders2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/physics/tilemap_collider2d.h"
#include "engine/render/tilemap.h"
#include "game/roguelike/rougelikemanager.h"

namespace {

using namespace engine;

constexpr int kWidth = 200, kHeight = 300;

enum class Pattern { Solid, Rooms, Checker };

bool SolidAt(Pattern p, int x, int y) {
  switch (p) {
    case Pattern::Solid: return true;
    case Pattern::Checker: return (x + y) % 2 == 0;
    case Pattern::Rooms: {
      // Rooms of 20 x 15 cells: walls, a floor, a platform halfway up; the rest is open.
      const int rx = x % 20, ry = y % 15;
      return rx == 0 || ry == 0 || (ry == 7 && rx > 5 && rx < 12) || (ry == 1 && rx % 7 == 3);
    }
  }
  return false;
}

void Paint(Tilemap& map, Pattern p, const std::shared_ptr<Tile>& solid, const std::shared_ptr<Tile>& marker) {
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) map.SetTile({x, y}, SolidAt(p, x, y) ? solid : marker);
}

void BM_TilemapRebuildFrame(benchmark::State& state) {
  const auto pattern = static_cast<Pattern>(state.range(0));
  World::Get().Reset();
  Scene* scene = World::Get().CreateScene("tilemap-bench");
  auto solid = Tile::Create("solid", nullptr);
  auto marker = Tile::Create("marker", nullptr, TileColliderType::None);
  GameObject* level = scene->CreateObject("level");
  auto* map = level->AddComponent<Tilemap>();
  auto* collider = level->AddComponent<TilemapCollider2D>();
  GameObject* body = scene->CreateObject("body");
  body->transform()->SetPosition({10.5f, kHeight + 0.5f, 0});
  body->AddComponent<Rigidbody2D>();
  body->AddComponent<BoxCollider2D>();
  const float step = Time::fixedDeltaTime();
  World::Get().Frame(step);

  for (auto _ : state) {
    state.PauseTiming();
    map->ClearAllTiles();
    World::Get().Frame(step);  // the empty map's own rebuild is not what we measure
    Paint(*map, pattern, solid, marker);
    state.ResumeTiming();
    World::Get().Frame(step);
  }
  state.counters["boxes"] = collider->boxCount();
  state.counters["cells"] = map->tileCount();
  World::Get().Reset();
}

}  // namespace

BENCHMARK(BM_TilemapRebuildFrame)
    ->ArgName("pattern")
    ->Arg(static_cast<int>(Pattern::Solid))
    ->Arg(static_cast<int>(Pattern::Rooms))
    ->Arg(static_cast<int>(Pattern::Checker))
    ->Unit(benchmark::kMillisecond);

namespace {

void BM_RougelikeNewLevelFrame(benchmark::State& state) {
  World::Get().Reset();
  ProjectSettings::Load("project.json");
  World::Get().LoadSceneNow("RougelikeRoom");
  World::Get().RunFrames(2);
  RougelikeManager* generator = RougelikeManager::instance.Get();
  for (auto _ : state) {
    generator->NewRougelikeLevel();
    World::Get().Frame(1.0f / 60);
  }
  World::Get().Reset();
}

}  // namespace

BENCHMARK(BM_RougelikeNewLevelFrame)->Unit(benchmark::kMillisecond);
