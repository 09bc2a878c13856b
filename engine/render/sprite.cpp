/*
 * Turns sprite names into sprites cut from PNG sheets by their JSON slice tables. A name goes
 * through the sprite cache's loader, which splits it into sheet and slice or looks a bare name up
 * in an index of all tables; the sheet is then parsed once and kept, and its sprites share its
 * texture. Sheets, index and sprites live in function-local statics that Sprite::ClearCache
 * empties together. The geometry methods at the end convert the pixel rectangle, measured from the
 * top left, into local units and texture coordinates measured from the bottom left.
 */
#include "engine/render/sprite.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <vector>

#include "engine/core/assets.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

struct SheetSlice {
  int x = 0, y = 0, w = 0, h = 0;
  Vec2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 16;
};

struct Sheet {
  std::shared_ptr<Texture> texture;
  float pixelsPerUnit = 16;
  std::map<std::string, SheetSlice> slices;
};

std::map<std::string, std::shared_ptr<Sheet>>& SheetCache() {
  static std::map<std::string, std::shared_ptr<Sheet>> cache;
  return cache;
}

// slice name -> sheet names that have it, over every table under content/sprites.
std::map<std::string, std::vector<std::string>>& SliceIndex() {
  static std::map<std::string, std::vector<std::string>> index;
  return index;
}
bool& SliceIndexBuilt() {
  static bool built = false;
  return built;
}

// The caller must have checked that the array has an element i. The later parsing steps count on
// Fail not returning.
int RectInt(const Json& rect, int i, LoadContext& ctx, const std::string& path) {
  int v = -1;
  if (!rect[i].is_number_integer() || !JsonNumberFits(rect[i], v) || v < 0)
    ctx.Fail(path, "[x, y, w, h] as whole pixel numbers from 0 to " + std::to_string(INT_MAX) + " (got " +
                       detail::JsonValueText(rect[i]) + ")");
  return v;
}

// Pixels per unit far outside what a sprite can use would make its size infinite or nothing.
void CheckPixelsPerUnit(float ppu, const Json& written, LoadContext& ctx, const std::string& path) {
  // Written as a negated range so that NaN, which fails every comparison, is refused too.
  if (!(ppu >= 0.001f && ppu <= 1e6f))
    ctx.Fail(path, "pixels per unit from 0.001 to 1000000 (got " + detail::JsonValueText(written) + ")");
}

// Starts from the sheet's pixels per unit, which the slice may override. The rectangle must lie
// within the loaded texture: on a sheet 64 pixels wide, x = 48 with w = 16 just fits, and w = 17
// fails.
SheetSlice ParseSlice(const Json& j, float sheetPpu, const Sheet& sheet, LoadContext& ctx, const std::string& path) {
  if (!j.is_object()) ctx.Fail(path, "a slice object with \"rect\"");
  SheetSlice s;
  s.pixelsPerUnit = sheetPpu;
  if (!j.contains("rect") || !j["rect"].is_array() || j["rect"].size() != 4) ctx.Fail(path + ".rect", "[x, y, w, h]");
  const Json& r = j["rect"];
  s.x = RectInt(r, 0, ctx, path + ".rect");
  s.y = RectInt(r, 1, ctx, path + ".rect");
  s.w = RectInt(r, 2, ctx, path + ".rect");
  s.h = RectInt(r, 3, ctx, path + ".rect");
  // In 64 bits: x + w of two large ints must not wrap around to a small number.
  if (s.w == 0 || s.h == 0 || int64_t{s.x} + s.w > sheet.texture->width() || int64_t{s.y} + s.h > sheet.texture->height())
    ctx.Fail(path + ".rect", "a non-empty rectangle inside the " + std::to_string(sheet.texture->width()) + "x" +
                                 std::to_string(sheet.texture->height()) + " sheet");
  if (j.contains("pivot")) {
    FieldCodec<Vec2>::Load(s.pivot, j["pivot"], ctx, path + ".pivot");
    if (!(std::fabs(s.pivot.x) <= 1000 && std::fabs(s.pivot.y) <= 1000))
      ctx.Fail(path + ".pivot", "a pivot within 1000 rects of the slice (got " + detail::JsonValueText(j["pivot"]) + ")");
  }
  if (j.contains("pixelsPerUnit")) {
    FieldCodec<float>::Load(s.pixelsPerUnit, j["pixelsPerUnit"], ctx, path + ".pixelsPerUnit");
    CheckPixelsPerUnit(s.pixelsPerUnit, j["pixelsPerUnit"], ctx, path + ".pixelsPerUnit");
  }
  return s;
}

// The order matters: the texture and the sheet's pixels per unit must be in place before the
// slices, since ParseSlice checks rectangles against the one and inherits the other.
std::shared_ptr<Sheet> ParseSheet(const std::string& sheetName) {
  const std::string rel = "sprites/" + sheetName + ".json";
  LoadContext ctx(Content::PathOf(rel));
  const Json j = Content::ReadJson(rel);
  if (!j.is_object()) ctx.Fail("", "a slice table object");
  auto sheet = std::make_shared<Sheet>();
  sheet->texture = Texture::LoadPng("sprites/" + sheetName + ".png");
  sheet->texture->name = sheetName;
  if (j.contains("pixelsPerUnit")) {
    FieldCodec<float>::Load(sheet->pixelsPerUnit, j["pixelsPerUnit"], ctx, "pixelsPerUnit");
    CheckPixelsPerUnit(sheet->pixelsPerUnit, j["pixelsPerUnit"], ctx, "pixelsPerUnit");
  }
  if (j.contains("slices")) {
    if (!j["slices"].is_object()) ctx.Fail("slices", "an object of slice name to slice");
    for (auto it = j["slices"].begin(); it != j["slices"].end(); ++it)
      sheet->slices[it.key()] = ParseSlice(it.value(), sheet->pixelsPerUnit, *sheet, ctx, "slices." + it.key());
  }
  // A misspelt key would otherwise be ignored and its default used without notice.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "pixelsPerUnit" && it.key() != "slices") ctx.Fail(it.key(), "only \"pixelsPerUnit\" and \"slices\"");
  return sheet;
}

// nullptr when the sheet has no table.
std::shared_ptr<Sheet> LoadSheet(const std::string& sheetName) {
  // Names holding ".." are refused so that a lookup cannot climb out of the sprites folder.
  if (sheetName.empty() || sheetName.find("..") != std::string::npos) return nullptr;
  auto& cache = SheetCache();
  if (auto it = cache.find(sheetName); it != cache.end()) return it->second;
  // A missing table is not remembered, and a sheet enters the cache only after it has parsed
  // completely.
  if (!Content::Exists("sprites/" + sheetName + ".json")) return nullptr;
  auto sheet = ParseSheet(sheetName);
  cache[sheetName] = sheet;
  return sheet;
}

// Reads the slice names of every table (names only, no pixels), sorted so the search is stable.
void BuildSliceIndex() {
  if (SliceIndexBuilt()) return;
  SliceIndexBuilt() = true;
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(Content::PathOf("sprites"));
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return;
  std::vector<std::string> sheets;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == ".json")
      sheets.push_back(fs::relative(it->path(), dir).replace_extension().generic_string());
  std::sort(sheets.begin(), sheets.end());
  for (const auto& s : sheets) {
    const Json j = Content::ReadJson("sprites/" + s + ".json");
    // Tables of another shape are passed over here; ParseSheet reports them when that sheet itself
    // is asked for.
    if (!j.is_object() || !j.contains("slices") || !j["slices"].is_object()) continue;
    for (auto it = j["slices"].begin(); it != j["slices"].end(); ++it) SliceIndex()[it.key()].push_back(s);
  }
}

std::shared_ptr<Sprite> MakeSprite(const std::string& name, const Sheet& sheet, const SheetSlice& s) {
  auto sp = std::make_shared<Sprite>();
  sp->name = name;
  sp->texture = sheet.texture;
  sp->x = s.x;
  sp->y = s.y;
  sp->width = s.w;
  sp->height = s.h;
  sp->pivot = s.pivot;
  sp->pixelsPerUnit = s.pixelsPerUnit;
  return sp;
}

// The sprite keeps the name it was asked for by: slice "box" is named "box" or "hero/box"
// depending on the request. Costume sets match on that name.
std::shared_ptr<Sprite> FromSheet(const std::string& assetName, const std::string& sheetName, const std::string& slice) {
  auto sheet = LoadSheet(sheetName);
  if (!sheet) return nullptr;
  auto it = sheet->slices.find(slice);
  return it == sheet->slices.end() ? nullptr : MakeSprite(assetName, *sheet, it->second);
}

// The default slice supplies the origin (0, 0) and the centred pivot. The sheet still needs its
// JSON table, though that may list no slices.
std::shared_ptr<Sprite> WholeSheet(const std::string& sheetName) {
  auto sheet = LoadSheet(sheetName);
  if (!sheet) return nullptr;
  SheetSlice all;
  all.w = sheet->texture->width();
  all.h = sheet->texture->height();
  all.pixelsPerUnit = sheet->pixelsPerUnit;
  return MakeSprite(sheetName, *sheet, all);
}

// A slice name wins over a sheet of the same name, as the whole sheet is tried only when the index
// has no such slice.
std::shared_ptr<Sprite> FromBareName(const std::string& name) {
  BuildSliceIndex();
  auto it = SliceIndex().find(name);
  if (it == SliceIndex().end()) return WholeSheet(name);
  if (it->second.size() > 1)
    throw ContentError(Content::PathOf("sprites"), name,
                       "a slice name found in one sheet only (it is in \"" + it->second[0] + "\" and \"" +
                           it->second[1] + "\"; write \"<sheet>/" + name + "\")");
  return FromSheet(name, it->second.front(), name);
}

AssetCache<Sprite>& Sprites() {
  static AssetCache<Sprite> cache([](const std::string& name) -> std::shared_ptr<Sprite> {
    if (name.empty()) return nullptr;
    // Splitting at the last slash lets sheets sit in folders: "ui/icons/box" means slice "box" of
    // sheet "ui/icons", and failing that the whole sheet "ui/icons/box".
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos) {
      if (auto s = FromSheet(name, name.substr(0, slash), name.substr(slash + 1))) return s;
      return WholeSheet(name);  // a sheet inside a folder, named whole
    }
    return FromBareName(name);
  });
  return cache;
}

}  // namespace

std::shared_ptr<Sprite> Sprite::LoadAsset(const std::string& name) { return Sprites().Load(name); }
bool Sprite::IsLoading(const std::string& name) { return Sprites().IsLoading(name); }

// Bypasses the caches and does not check the rectangle against the texture. A pixelsPerUnit that
// is zero, negative or NaN becomes 16, as the size and bounds divide by it.
std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, int x, int y, int width, int height, Vec2 pivot,
                                       float pixelsPerUnit, std::string name) {
  auto sp = std::make_shared<Sprite>();
  sp->name = std::move(name);
  sp->texture = std::move(texture);
  sp->x = x;
  sp->y = y;
  sp->width = width;
  sp->height = height;
  sp->pivot = pivot;
  sp->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 16;
  return sp;
}

// The built flag must be reset along with the index, or bare slice names would be searched in an
// empty one. Sprites still held elsewhere stay valid, since they share ownership of their texture.
void Sprite::ClearCache() {
  Sprites().Clear();
  SheetCache().clear();
  SliceIndex().clear();
  SliceIndexBuilt() = false;
}

// A 16x32 rectangle with pivot (0.5, 0) at 16 pixels per unit gives (-0.5, 0, 0.5, 2).
Vec4 Sprite::LocalBounds() const {
  const Vec2 p = PivotInPixels();
  return {-p.x / pixelsPerUnit, -p.y / pixelsPerUnit, (width - p.x) / pixelsPerUnit, (height - p.y) / pixelsPerUnit};
}

// On a 64x64 texture, a 16x16 rectangle at x = 16, y = 0 gives (0.25, 0.75, 0.5, 1). Without a
// usable texture size the full range is returned, which also avoids dividing by zero.
Vec4 Sprite::UvRect() const {
  if (!texture || texture->width() == 0 || texture->height() == 0) return {0, 0, 1, 1};
  const float tw = float(texture->width()), th = float(texture->height());
  // Image rows run top-down, texture v bottom-up: the rect's bottom edge is at y + height.
  return {x / tw, 1.0f - (y + height) / th, (x + width) / tw, 1.0f - y / th};
}

// For that same rectangle with pivot (0.5, 0) the result is (0.375, 0.75), the middle of the
// bottom edge of UvRect.
Vec2 Sprite::PivotUv() const {
  if (!texture || texture->width() == 0 || texture->height() == 0) return pivot;
  const float tw = float(texture->width()), th = float(texture->height());
  const Vec2 p = PivotInPixels();  // from the rect's bottom-left, and the rect's bottom is at y + height
  return {(x + p.x) / tw, (th - (y + height) + p.y) / th};
}

}  // namespace engine
