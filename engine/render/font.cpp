/*
 * Lays out text line by line on a CPU canvas through SDL_ttf and caches the finished textures.
 * Rasterize looks in the cache first and on a miss has Render draw with a font from FontAt, which
 * finds the font file and opens each size and style on demand. Measuring uses the same fonts and
 * line rules, so widths agree with what is drawn. Everything shares one FontState without a lock,
 * so calls must not overlap across threads.
 */
#include "engine/render/font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <tuple>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

// Counts textures, not bytes. It is a soft limit: textures still held elsewhere stay cached beyond
// it.
constexpr size_t kCacheBudget = 256;

// Owns the open fonts, which are closed with it. An SDL_ttf font carries its size and style, hence
// one per pair; the texture key is text, size, alignment and style.
struct FontState {
  bool searched = false;
  std::string path;
  std::map<std::pair<int, FontStyle>, TTF_Font*> bySize;
  std::map<std::tuple<std::string, int, int, int>, std::shared_ptr<Texture>> cache;
  ~FontState() {
    for (auto& [size, f] : bySize) TTF_CloseFont(f);
  }
};

FontState& State() {
  static FontState s;
  return s;
}

std::string FindFont() {
  namespace fs = std::filesystem;
  // With an error code the checks report a missing path as false instead of throwing; the
  // directory loop's increment can still throw, which the catch below turns into no font.
  std::error_code ec;
  for (const char* p : {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc",
                        "/usr/share/fonts/truetype/wqy-microhei/wqy-microhei.ttc"})
    if (fs::exists(p, ec)) return p;
  try {
    const fs::path dir = Content::PathOf("fonts");
    if (fs::is_directory(dir, ec)) {
      std::vector<std::string> found;
      for (const auto& e : fs::directory_iterator(dir, ec)) {
        const std::string ext = e.path().extension().string();
        if (ext == ".ttf" || ext == ".ttc" || ext == ".otf") found.push_back(e.path().string());
      }
      // Directory order is unspecified, so sorting makes the choice repeatable.
      std::sort(found.begin(), found.end());
      if (!found.empty()) return found.front();
    }
  } catch (const std::exception&) {
    // no content folder: no fallback font
  }
  return "";
}

int TtfStyle(FontStyle style) {
  switch (style) {
    case FontStyle::Bold: return TTF_STYLE_BOLD;
    case FontStyle::Italic: return TTF_STYLE_ITALIC;
    case FontStyle::BoldAndItalic: return TTF_STYLE_BOLD | TTF_STYLE_ITALIC;
    default: return TTF_STYLE_NORMAL;
  }
}

TTF_Font* FontAt(int size, FontStyle style = FontStyle::Normal) {
  FontState& s = State();
  if (!s.searched) {
    // Set before the search so that a failure is remembered too: the disk is searched and the
    // error logged once per run.
    s.searched = true;
    s.path = FindFont();
    if (s.path.empty())
      Log::Error("No font found: install fonts-wqy-microhei or put a .ttf under content/fonts; text will not draw");
  }
  if (s.path.empty()) return nullptr;
  if (auto it = s.bySize.find({size, style}); it != s.bySize.end()) return it->second;
  if (!TTF_WasInit() && TTF_Init() != 0) {
    Log::Once(LogLevel::Error, "ttf-init", std::string("SDL_ttf does not start: ") + TTF_GetError());
    return nullptr;
  }
  // Face 0 is the first one in a .ttc collection. A failed open is not stored, so the next call
  // tries again.
  TTF_Font* f = TTF_OpenFontIndex(s.path.c_str(), size, 0);
  if (!f) {
    Log::Once(LogLevel::Error, "ttf-open", "Font " + s.path + " does not open: " + TTF_GetError());
    return nullptr;
  }
  TTF_SetFontStyle(f, TtfStyle(style));
  s.bySize[{size, style}] = f;
  return f;
}

// Starts with one line, so "a\n" gives "a" and an empty line that still takes up height. Carriage
// returns are dropped, making "\r\n" a single break.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n') lines.emplace_back();
    else if (c != '\r') lines.back().push_back(c);
  }
  return lines;
}

// Copies a rendered line into the RGBA canvas, white with the glyph coverage as alpha.
void Blend(std::vector<uint8_t>& canvas, int canvasW, SDL_Surface* line, int ox, int oy) {
  // RGBA32 fixes the byte order in memory on every platform, so the fourth byte is the alpha. The
  // caller must make sure the line fits the canvas.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(line, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return;
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    // Rows are stepped by pitch, which may be larger than the width times 4.
    const auto* src = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x) {
      uint8_t* dst = &canvas[(size_t(oy + y) * canvasW + ox + x) * 4];
      dst[0] = dst[1] = dst[2] = 255;
      // Glyphs may reach into a neighbouring line's rows; the larger coverage wins, so a
      // transparent pixel erases nothing.
      dst[3] = std::max(dst[3], src[x * 4 + 3]);
    }
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
}

int LineWidth(TTF_Font* font, const std::string& line) {
  int w = 0, h = 0;
  if (!line.empty()) TTF_SizeUTF8(font, line.c_str(), &w, &h);
  return w;
}

int WidestLine(TTF_Font* font, const std::vector<std::string>& lines) {
  int widest = 0;
  for (const auto& l : lines) widest = std::max(widest, LineWidth(font, l));
  return widest;
}

std::shared_ptr<Texture> Render(const std::string& text, int size, TextAlignment align, FontStyle style) {
  TTF_Font* font = FontAt(size, style);
  if (!font) return nullptr;
  const std::vector<std::string> lines = SplitLines(text);
  const int lineH = TTF_FontLineSkip(font);
  // At least one pixel each way, so text made only of line breaks still yields a valid texture.
  const int maxW = std::max(1, WidestLine(font, lines));
  const int totalH = std::max(1, lineH * int(lines.size()));
  std::vector<uint8_t> canvas(size_t(maxW) * totalH * 4, 0);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, lines[i].c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) continue;
    const int free = maxW - std::min(s->w, maxW);
    // With a widest line of 40 pixels, a line of 10 leaves 30 free: it starts at 0, 15 or 30 for
    // left, center or right.
    const int ox = align == TextAlignment::Left ? 0 : align == TextAlignment::Center ? free / 2 : free;
    SDL_Surface* clipped = s;
    if (s->w > maxW || int(i) * lineH + s->h > totalH) {
      // Glyph overhang past the measured box is cut rather than written out of bounds.
      SDL_Rect r{0, 0, std::min(s->w, maxW), std::min(s->h, totalH - int(i) * lineH)};
      clipped = SDL_CreateRGBSurfaceWithFormat(0, r.w, r.h, 32, SDL_PIXELFORMAT_RGBA32);
      // Copies the pixels with their alpha as is, instead of blending them onto the new surface.
      SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
      SDL_BlitSurface(s, &r, clipped, nullptr);
    }
    Blend(canvas, maxW, clipped, ox, int(i) * lineH);
    if (clipped != s) SDL_FreeSurface(clipped);
    SDL_FreeSurface(s);
  }
  auto t = Texture::FromRgba(maxW, totalH, std::move(canvas), text);
  t->filterMode = FilterMode::Bilinear;  // glyphs are smooth art, unlike the sprites
  return t;
}

// Drops every texture that only the cache holds, not just the oldest. Rasterize calls it before
// inserting, so the cache can reach 257 entries before a miss trims it.
void Trim(FontState& s) {
  if (s.cache.size() <= kCacheBudget) return;
  for (auto it = s.cache.begin(); it != s.cache.end();) {
    if (it->second.use_count() == 1) it = s.cache.erase(it);
    else ++it;
  }
}

}  // namespace

const std::string& Font::Path() {
  // Called for its side effect of running the font search; the size does not matter.
  FontAt(16);
  return State().path;
}

// Callers with the same key share one texture, so changing it affects them all. Failures are not
// cached.
std::shared_ptr<Texture> Font::Rasterize(const std::string& utf8, int pixelSize, TextAlignment alignment,
                                         FontStyle style) {
  if (utf8.empty() || pixelSize <= 0) return nullptr;
  FontState& s = State();
  auto key = std::make_tuple(utf8, pixelSize, int(alignment), int(style));
  if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
  auto t = Render(utf8, pixelSize, alignment, style);
  if (!t) return nullptr;
  Trim(s);
  s.cache.emplace(std::move(key), t);
  return t;
}

bool Font::HasGlyphs(const std::string& utf8) {
  TTF_Font* font = FontAt(16);
  if (!font) return false;
  // Decode UTF-8 by hand: SDL_ttf asks for code points.
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    // The lead byte gives the length: C3 A9 has C3 >> 5 == 6, so two bytes, and (3 << 6) | 0x29 is
    // 0xE9. A stray byte counts as one character, and the loop below stops at the end of a
    // truncated text.
    const int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len && i + k < utf8.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += size_t(len);
    if (cp == '\n' || cp == '\r') continue;
    if (!TTF_GlyphIsProvided32(font, cp)) return false;
  }
  return true;
}

int Font::MeasureWidth(const std::string& utf8, int pixelSize, FontStyle style) {
  if (utf8.empty() || pixelSize <= 0) return 0;
  TTF_Font* f = FontAt(pixelSize, style);
  if (!f) return 0;
  // Every damage number is measured when it shows: one line is measured where it lies, and the
  // lines of a longer text go through one kept buffer, without a list of copies.
  if (utf8.find_first_of("\r\n") == std::string::npos) return LineWidth(f, utf8);
  static std::string line;
  int widest = 0;
  line.clear();
  for (char c : utf8) {
    if (c == '\n') {
      widest = std::max(widest, LineWidth(f, line));
      line.clear();
    } else if (c != '\r') {
      line.push_back(c);
    }
  }
  // The last line has no '\n' after it, so it is measured here.
  return std::max(widest, LineWidth(f, line));
}

// The same line step Render uses, so a text's texture is this times its number of lines high.
int Font::LineHeight(int pixelSize) {
  TTF_Font* f = pixelSize > 0 ? FontAt(pixelSize) : nullptr;
  return f ? TTF_FontLineSkip(f) : 0;
}

// Textures held elsewhere survive through their shared pointers, and the open fonts are kept.
void Font::ClearCache() { State().cache.clear(); }
size_t Font::CacheSize() { return State().cache.size(); }

}  // namespace engine
