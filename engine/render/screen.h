// The screen, in two sizes:
// - width() x height(): the screen as game code measures it, in screen points (the 1920x1080
//   reference the input module reports pointer positions in). Camera screen-point conversions and
//   layout use it; it is the same headless and windowed, so runs stay comparable.
// - pixelWidth() x pixelHeight(): the window's drawable size in real pixels, kept up to date by
//   the window backend; what the screen render target and the projection's aspect use. Headless,
//   it equals the reference size.
#pragma once

namespace engine {

class Screen {
 public:
  [[nodiscard]] static int width() { return width_; }
  [[nodiscard]] static int height() { return height_; }
  [[nodiscard]] static int pixelWidth() { return pixelWidth_; }
  [[nodiscard]] static int pixelHeight() { return pixelHeight_; }
  static void SetSize(int w, int h) {
    width_ = w > 0 ? w : 1;
    height_ = h > 0 ? h : 1;
  }
  static void SetPixelSize(int w, int h) {
    pixelWidth_ = w > 0 ? w : 1;
    pixelHeight_ = h > 0 ? h : 1;
  }

 private:
  static inline int width_ = 1920;
  static inline int height_ = 1080;
  static inline int pixelWidth_ = 1920;
  static inline int pixelHeight_ = 1080;
};

}  // namespace engine
