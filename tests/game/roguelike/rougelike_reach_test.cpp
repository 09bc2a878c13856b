// Every level the roguelike builds can be played to its end: for seeds 1 to 500 the level has its
// boss room and, behind it, the stairs down, and the hero's own body can walk and jump from where it
// starts to the stairs. The body is measured, not assumed: the collider of each hero the level can
// field (the scene's own hero and every hero the team picker offers), and the height of its jump
// over open ground in the training arena.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/platform_effector2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/physics/tilemap_collider2d.h"
#include "engine/render/tile.h"
#include "engine/render/tilemap.h"
#include "game/flow/gamemanager.h"
#include "game/roguelike/mapmanager.h"
#include "game/roguelike/rougelikemanager.h"
#include "heroes/team/heromanager.h"
#include "tests/game/content_run_fixture.h"
#include "tests/game/level_reach.h"

namespace {

using level_reach::Body;

class RougelikeReach : public content_run::ContentRun {
 protected:
  void TearDown() override {
    HeroManager::ResetSelectionState();
    ContentRun::TearDown();
  }

  // The hero on the field's collider, and the rise of its feet on one jump (the key held until it
  // lands) from the open floor of the training arena.
  static Body Measure(engine::GameObject* hero) {
    Body b;
    for (engine::Collider2D* c : hero->GetComponents<engine::Collider2D>()) {
      if (c->isTrigger()) continue;
      b.width = std::max(b.width, c->bounds().size.x);
      b.height = std::max(b.height, c->bounds().size.y);
    }
    const float y0 = hero->transform()->position().y;
    float top = y0;
    engine::Input::QueueKey(engine::KeyCode::W, true);
    for (int f = 0; f < 90; ++f) {
      Frames(1);
      top = std::max(top, hero->transform()->position().y);
    }
    engine::Input::QueueKey(engine::KeyCode::W, false);
    Frames(1);
    b.jump = top - y0;
    return b;
  }
  static Body MeasureTemplate(const std::string& hero) {
    Restart();
    Load("实战演练");  // the run's start-up (which forgets any committed team) is over
    Frames(1);
    HeroManager::selectedTeam = std::vector<engine::AssetRef<engine::Template>>{engine::AssetRef<engine::Template>(hero)};
    Load("实战演练");
    Frames(30);
    gamemanager* gm = gamemanager::instance.Get();
    engine::GameObject* onField = gm ? gm->player.Get() : nullptr;
    EXPECT_NE(onField, nullptr) << hero;
    return onField ? Measure(onField) : Body{};
  }
  // The heroes the level can field: its own, and every hero of the team picker.
  static std::vector<std::string> FieldableHeroes() {
    std::vector<std::string> out{"TrainingHero"};
    const engine::Json menu = engine::Content::ReadJson("scenes/MainManu.json");
    std::function<void(const engine::Json&)> walk = [&](const engine::Json& objects) {
      for (const auto& o : objects) {
        for (const auto& c : o.value("components", engine::Json::array()))
          if (c.value("type", "") == "HeroManager")
            for (const auto& h : c["heroInfos"]) out.push_back(h.get<std::string>());
        walk(o.value("children", engine::Json::array()));
      }
    };
    walk(menu["objects"]);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  }

  // The level of `seed` as the scene builds it at start.
  static void BuildLevel(uint64_t seed) {
    Restart();
    HeroManager::ResetSelectionState();
    engine::Random::InitState(seed);
    Load("RougelikeRoom");
    Frames(2);
  }
  // Every tilemap of the scene that collides, read cell by cell: the solid ones numbered from 1.
  static level_reach::Grid LevelGrid() {
    struct Map {
      const engine::Tilemap* map;
      bool oneWay;
    };
    auto maps = std::make_shared<std::vector<Map>>();
    for (engine::TilemapCollider2D* c : engine::FindObjectsOfType<engine::TilemapCollider2D>(false)) {
      const engine::Tilemap* t = c->GetComponent<engine::Tilemap>();
      if (t) maps->push_back({t, c->usedByEffector() && c->GetComponent<engine::PlatformEffector2D>() != nullptr});
    }
    auto holds = [](const engine::Tilemap* m, int x, int y) {
      const engine::Tile* tile = m->GetTile({x, y, 0});
      return tile && tile->colliderType == engine::TileColliderType::Grid;
    };
    auto collider = [maps, holds](int x, int y) {
      for (size_t i = 0; i < maps->size(); ++i)
        if (!(*maps)[i].oneWay && holds((*maps)[i].map, x, y)) return static_cast<int>(i) + 1;
      return 0;
    };
    auto plank = [maps, holds](int x, int y) {
      for (const Map& m : *maps)
        if (m.oneWay && holds(m.map, x, y)) return true;
      return false;
    };
    return {collider, plank};
  }
  static std::vector<engine::GameObject*> Spawned(const std::string& name) {
    std::vector<engine::GameObject*> out;
    for (const auto& o : MapManager::instance->NowEnvironment)
      if (o && o->name() == name) out.push_back(o.Get());
    return out;
  }

  // The way from where the hero stands to the stairs of the level built now, for `body`.
  static level_reach::Result WayToStairs(const Body& body, const level_reach::Grid& grid) {
    const auto stairs = Spawned("Stairs(Clone)");
    engine::GameObject* hero = gamemanager::instance ? gamemanager::instance->player.Get() : nullptr;
    if (stairs.size() != 1 || !hero) return {};
    const engine::Vec3 at = hero->transform()->position();
    const engine::Vec3 goal = stairs[0]->transform()->position();
    const level_reach::Search search(grid, body);
    return search.Run({static_cast<int>(std::floor(at.x)), static_cast<int>(std::floor(at.y + 0.1f))},
                      [&](int x, int y) {
                        return std::fabs(x + 0.5f - goal.x) <= 1.5f && std::fabs(static_cast<float>(y) - goal.y) <= 1.5f;
                      },
                      static_cast<int>(std::floor(goal.y)) - 200);
  }

  // Plays the way to the stairs with the keys, frame by frame, watching the hero: it walks to each
  // column, and where the way jumps it stands in the take-off column, holds jump, and steps over once
  // its feet are past the level. After every move the way is searched again from where the hero
  // stands (a jump may carry it higher than the way assumed). Empty once the hero stands at the
  // stairs; else where it got stuck.
  static std::string Play(engine::GameObject* hero, const Body& body) {
    using level_reach::Move;
    struct Keys {
      bool left = false, right = false, jump = false;
    } held;
    auto press = [&](Keys k) {
      auto key = [](engine::KeyCode c, bool now, bool before) {
        if (now != before) engine::Input::QueueKey(c, now);
      };
      key(engine::KeyCode::A, k.left, held.left);
      key(engine::KeyCode::D, k.right, held.right);
      key(engine::KeyCode::W, k.jump, held.jump);
      held = k;
    };
    auto at = [&] { return hero->transform()->position(); };
    auto rising = [&] {
      const auto* rb = hero->GetComponent<engine::Rigidbody2D>();
      return rb ? rb->velocity().y : 0.0f;
    };
    auto toward = [&](float x, Keys k) {
      k.left = at().x > x + 0.08f;
      k.right = at().x < x - 0.08f;
      return k;
    };
    // Steers to the middle of column x until the hero stands still, on whatever floor it meets.
    auto settle = [&](int x) {
      const int frames = 120 + 12 * static_cast<int>(std::fabs(at().x - static_cast<float>(x)));
      for (int f = 0; f < frames; ++f) {
        if (std::fabs(at().x - (x + 0.5f)) < 0.15f && std::fabs(rising()) < 0.05f) {
          press({});
          Frames(2);
          if (std::fabs(rising()) < 0.05f) return true;
        }
        press(toward(x + 0.5f, {}));
        Frames(1);
      }
      return false;
    };
    auto where = [&] { return "(" + std::to_string(at().x) + ", " + std::to_string(at().y) + ")"; };
    const level_reach::Grid grid = LevelGrid();
    for (int moves = 0; moves < 400; ++moves) {
      const level_reach::Result way = WayToStairs(body, grid);
      if (!way.reached) return "no way on from " + where();
      if (way.path.size() < 2) return "";
      const Move& from = way.path[0];
      const Move& m = way.path[1];
      if (m.kind == Move::Kind::Walk) {
        size_t last = 1;  // a run of walks along one row goes in one go
        while (last + 1 < way.path.size() && way.path[last].y == from.y && way.path[last + 1].kind == Move::Kind::Walk &&
               way.path[last + 1].dx == m.dx)
          ++last;
        if (!settle(way.path[last].x)) return "walking to column " + std::to_string(way.path[last].x) + " it stays at " + where();
        continue;
      }
      // A jump: up past the level in the take-off column, one column over, down onto the floor.
      bool over = false;
      for (int f = 0, tries = 0; f < 240 && !over; ++f) {
        const engine::Vec3 p = at();
        const bool high = p.y >= static_cast<float>(m.level) + 0.6f || (f > 4 && rising() <= 0);
        Keys k;
        k.jump = !(f > 8 && std::fabs(p.y - from.y) < 0.01f && tries++ % 2 == 0);  // a lost press is pressed again
        if (high) k = toward(m.x + 0.5f, k);
        over = std::fabs(p.x - (m.x + 0.5f)) < 0.3f;
        press(k);
        Frames(1);
      }
      if (!over || !settle(m.x))
        return "jumping from (" + std::to_string(from.x) + ", " + std::to_string(from.y) + ") to level " +
               std::to_string(m.level) + " and on to column " + std::to_string(m.x) + " it ends at " + where();
    }
    return "still on its way after 400 moves, at " + where();
  }
};

TEST_F(RougelikeReach, EverySeedBuildsStairsThatTheHerosOwnBodyCanReach) {
  // The worst body over every hero the level can field: the tallest and widest, the lowest jump.
  Body worst{0, 0, 1e9f};
  for (const std::string& hero : FieldableHeroes()) {
    SCOPED_TRACE(hero);
    const Body b = MeasureTemplate(hero);
    ASSERT_GT(b.height, 1.0f);
    ASSERT_GT(b.jump, 1.0f) << "the hero jumps";
    worst = {std::max(worst.width, b.width), std::max(worst.height, b.height), std::min(worst.jump, b.jump)};
  }
  const std::string body = "a body of " + std::to_string(worst.width) + " x " + std::to_string(worst.height) +
                           " jumping " + std::to_string(worst.jump);

  std::vector<std::string> failures;
  for (uint64_t seed = 1; seed <= 500; ++seed) {
    BuildLevel(seed);
    const auto stairs = Spawned("Stairs(Clone)");
    const auto bosses = Spawned("Warden(Clone)");
    if (stairs.size() != 1 || bosses.size() != 1 || !gamemanager::instance || !gamemanager::instance->player) {
      failures.push_back("seed " + std::to_string(seed) + ": " + std::to_string(bosses.size()) + " boss rooms, " +
                         std::to_string(stairs.size()) + " stairs");
      continue;
    }
    const level_reach::Result r = WayToStairs(worst, LevelGrid());
    if (!r.reached)
      failures.push_back("seed " + std::to_string(seed) + ": the stairs at (" + std::to_string(stairs[0]->transform()->position().x) +
                         ", " + std::to_string(stairs[0]->transform()->position().y) + ") are out of reach; the furthest stand is (" +
                         std::to_string(r.furthest.first) + ", " + std::to_string(r.furthest.second) + ")");
  }
  EXPECT_TRUE(failures.empty()) << failures.size() << " levels fail for " << body << ", the first ones:\n"
                                << [&] {
                                     std::string s;
                                     for (size_t i = 0; i < failures.size() && i < 20; ++i) s += failures[i] + "\n";
                                     return s;
                                   }();
}

// The ways the search finds are ways the heroes really have. Played with the keys in the simulation,
// with the level's enemies taken away, the hero goes from the start chamber to the stairs: the
// scene's own hero on the levels that stranded it (seed 7 at a plank at head height, seeds 1 and 11
// at the first step up, seed 78 without stairs), a hero with the lowest jump (a mode-driven body) on
// two of them, and the state-machine hero on another.
TEST_F(RougelikeReach, TheHeroPlaysTheWayToTheStairs) {
  struct Case {
    uint64_t seed;
    const char* hero;  // committed as the team; none plays the scene's own hero
  };
  for (const Case& c : {Case{7, nullptr}, Case{1, nullptr}, Case{11, nullptr}, Case{78, nullptr}, Case{7, "Aerolin"},
                        Case{78, "Aerolin"}, Case{2, "Oriselle"}}) {
    SCOPED_TRACE(std::to_string(c.seed) + (c.hero ? std::string(" ") + c.hero : ""));
    const Body body = MeasureTemplate(c.hero ? c.hero : "TrainingHero");
    Restart();
    Load("RougelikeRoom");  // the run's start-up is over: a committed team is kept from here on
    Frames(1);
    if (c.hero) HeroManager::selectedTeam = std::vector<engine::AssetRef<engine::Template>>{engine::AssetRef<engine::Template>(c.hero)};
    engine::Random::InitState(c.seed);
    Load("RougelikeRoom");
    Frames(2);
    for (const auto& o : MapManager::instance->NowEnvironment)
      if (o && o->CompareTag("enemy")) engine::Destroy(o.Get());
    Frames(30);
    engine::GameObject* hero = gamemanager::instance->player.Get();
    ASSERT_NE(hero, nullptr);
    if (c.hero) {
      EXPECT_EQ(hero->name(), std::string(c.hero) + "(Clone)");
    }
    ASSERT_TRUE(WayToStairs(body, LevelGrid()).reached);
    EXPECT_EQ(Play(hero, body), "");
    const engine::Vec3 stairs = Spawned("Stairs(Clone)")[0]->transform()->position();
    EXPECT_LT(std::fabs(hero->transform()->position().x - stairs.x), 2.0f) << "at the stairs";
    EXPECT_LT(std::fabs(hero->transform()->position().y - stairs.y), 1.5f);
  }
}

}  // namespace
