// Whether a hero's own body can walk and jump from one place of a built tile level to another: a
// search over the cells where the body can stand. Solid cells block every way; one-way planks hold
// a body from above and let it through from below and from the sides. The body needs its height and
// width in free cells, with a little room to spare. From a standing cell it can
//   - walk one column sideways where its body fits, and fall straight down where there is no floor;
//   - jump: rise straight up in its column as far as its jump and the ceiling over it allow, then move
//     one column sideways at any whole level it rises past with room to spare, and fall from there.
// Dashes, drops through planks and arcs that rise while moving are left out, so every way found is
// one the hero really has; a level passes when the goal is found all the same.
#pragma once

#include <cmath>
#include <deque>
#include <functional>
#include <set>
#include <map>
#include <utility>
#include <vector>

namespace level_reach {

struct Body {
  float width = 0;   // of the hero's collider
  float height = 0;
  float jump = 0;    // how far the feet rise on one jump over open ground
};

// The level as the search sees it, for the cell whose lower left corner is (x, y): which solid
// collider holds it (0 for none), and whether a one-way plank does.
struct Grid {
  std::function<int(int, int)> collider;
  std::function<bool(int, int)> plank;
  [[nodiscard]] bool solid(int x, int y) const { return collider(x, y) != 0; }
};

// One move of a way found: from the last standing cell, walk a column sideways (`dx`), or jump
// straight up to feet level `level` and step a column sideways there; then fall to (x, y).
struct Move {
  enum class Kind { Start, Walk, Jump } kind = Kind::Start;
  int dx = 0;
  int level = 0;
  int x = 0, y = 0;  // the standing cell it ends on
};

struct Result {
  bool reached = false;
  std::vector<Move> path;          // from the start to the goal, when reached
  int standing = 0;                 // standing cells found
  std::pair<int, int> furthest{};   // the reached standing cell furthest along the level (largest x)
};

// Room the body keeps above its head, and how far a jump must lift its feet over the ledge it lands
// on: a body pressed against a wall rises less than over open ground, so a jump that only just
// clears a ledge is one the player cannot count on.
inline constexpr float kHeadroom = 0.25f;
inline constexpr float kSideRoom = 0.1f;  // beside the body, in a gap between walls
inline constexpr float kLanding = 1.0f;

class Search {
 public:
  Search(const Grid& grid, const Body& body)
      : g_(grid),
        b_(body),
        cols_(std::max(1, static_cast<int>(std::ceil(body.width + kSideRoom)))),
        rows_(std::max(1, static_cast<int>(std::ceil(body.height + kHeadroom)))) {}

  // Feet standing in cell row y, the body's columns x .. x + cols - 1.
  [[nodiscard]] bool Fits(int x, int y) const {
    for (int c = 0; c < cols_; ++c)
      for (int r = 0; r < rows_; ++r)
        if (g_.solid(x + c, y + r)) return false;
    return true;
  }
  [[nodiscard]] bool Floor(int x, int y) const {
    for (int c = 0; c < cols_; ++c)
      if (g_.solid(x + c, y - 1) || g_.plank(x + c, y - 1)) return true;
    return false;
  }
  [[nodiscard]] bool Stands(int x, int y) const { return Fits(x, y) && Floor(x, y); }
  // Walking from (x, y) one column towards dx would take the body from one collider's floor onto
  // another's solid floor at the same height.
  [[nodiscard]] bool Seam(int x, int y, int dx) const {
    const int ahead = g_.collider(dx > 0 ? x + cols_ : x - 1, y - 1);
    if (ahead == 0) return false;
    for (int c = 0; c < cols_; ++c)
      if (const int under = g_.collider(x + c, y - 1); under != 0 && under != ahead) return true;
    for (int c = 0; c < cols_; ++c)
      if (g_.collider(x + c, y - 1) == ahead) return false;
    return true;  // on planks only
  }

  // Where a body that fits at (x, y) comes to rest falling straight down; no result below `floorY`.
  [[nodiscard]] bool Fall(int x, int& y, int floorY) const {
    while (y > floorY) {
      if (!Fits(x, y)) return false;
      if (Floor(x, y)) return true;
      --y;
    }
    return false;
  }

  // The highest whole level the feet can be lifted to from standing at (x, y), with room to spare:
  // the jump's own height, capped by the first solid cell over the body.
  [[nodiscard]] int HighestLevel(int x, int y) const {
    float rise = b_.jump;
    for (int top = y + rows_; top <= y + static_cast<int>(std::ceil(b_.jump + b_.height)) + 1; ++top) {
      bool blocked = false;
      for (int c = 0; c < cols_; ++c) blocked = blocked || g_.solid(x + c, top);
      if (blocked) {
        rise = std::min(rise, static_cast<float>(top) - b_.height - static_cast<float>(y));
        break;
      }
    }
    return y + static_cast<int>(std::floor(rise - kLanding));
  }

  // Searches from the cell that holds `from` until `goal` answers true for a standing cell.
  Result Run(std::pair<int, int> from, const std::function<bool(int, int)>& goal, int floorY) const {
    using Cell = std::pair<int, int>;
    Result out;
    int y = from.second;
    if (!Fall(from.first, y, floorY)) return out;
    std::map<Cell, std::pair<Cell, Move>> came{{{from.first, y}, {{from.first, y}, Move{Move::Kind::Start, 0, 0, from.first, y}}}};
    std::deque<Cell> todo{{from.first, y}};
    out.furthest = todo.front();
    auto visit = [&](Cell at, int x, int fy, Move m) {
      if (!Fall(x, fy, floorY)) return;
      m.x = x;
      m.y = fy;
      if (came.emplace(Cell{x, fy}, std::make_pair(at, m)).second) todo.push_back({x, fy});
    };
    while (!todo.empty()) {
      const Cell at = todo.front();
      const auto [x, fy] = at;
      todo.pop_front();
      ++out.standing;
      if (x > out.furthest.first) out.furthest = at;
      if (goal(x, fy)) {
        out.reached = true;
        for (Cell c = at;;) {
          const auto& [prev, move] = came.at(c);
          out.path.insert(out.path.begin(), move);
          if (move.kind == Move::Kind::Start) break;
          c = prev;
        }
        return out;
      }
      for (int dx : {-1, 1})
        if (Fits(x + dx, fy) && !Seam(x, fy, dx)) visit(at, x + dx, fy, Move{Move::Kind::Walk, dx, fy});
      const int highest = HighestLevel(x, fy);
      for (int level = fy + 1; level <= highest; ++level) {
        if (!Fits(x, level)) break;
        for (int dx : {-1, 1})
          if (Fits(x + dx, level)) visit(at, x + dx, level, Move{Move::Kind::Jump, dx, level});
      }
    }
    return out;
  }

 private:
  const Grid& g_;
  Body b_;
  int cols_, rows_;
};

}  // namespace level_reach
