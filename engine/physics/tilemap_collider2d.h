// The collider of a Tilemap on the same object: every cell whose tile has collider type Grid is
// solid. Cells are merged into few rectangles (runs along each row, stacked while they line up), so
// a flat floor is one box and a body sliding along it meets no seams.
//
// Rebuilds: any number of cell edits between two physics steps (a level painting 60,000 cells)
// cost one rebuild, made when the physics world next flushes (before its step or a query). The map
// tells the collider of its first change only, and the collider listens again once it has read the
// map. As for every collider, touching pairs stay touching across a rebuild.
//
// With usedByEffector and a PlatformEffector2D on the object, the tiles form one-way platforms.
#pragma once

#include "engine/physics/collider2d.h"
#include "engine/render/tilemap.h"

namespace engine {

class TilemapCollider2D final : public Collider2D, private TilemapListener {
  VEL_COMPONENT(TilemapCollider2D, Collider2D)

 public:
  ~TilemapCollider2D() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // How many boxes the last rebuild made, and how many rebuilds there have been.
  [[nodiscard]] int boxCount() const { return boxCount_; }
  [[nodiscard]] int rebuildCount() const { return rebuildCount_; }

  static void Reflect(TypeBuilder<TilemapCollider2D>& t);

 protected:
  void BuildShapes(physics_detail::ShapeSink& sink) const override;

 private:
  void OnTilemapChanged(Tilemap& map) override;
  void Listen();
  void StopListening();
  Ref<Tilemap> map_;
  mutable int boxCount_ = 0;
  mutable int rebuildCount_ = 0;
};

// The rectangles (min cell x, min cell y, width, height) that cover the solid cells of `cells`:
// runs of each row, merged with the run right below when both span the same columns.
struct CellRect {
  int x, y, width, height;
  bool operator==(const CellRect&) const = default;
};
void MergeSolidCells(const TileCells& cells, std::vector<CellRect>& out);

}  // namespace engine
