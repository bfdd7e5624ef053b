#pragma once
// A small RGBA canvas for the editor's own images: shapes given by an inside test are laid
// over it with 4 × 4 samples a pixel for smooth edges.

#include <cstdint>
#include <functional>
#include <vector>

namespace draw_assets {

struct Rgba {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;
};

class Canvas {
 public:
  Canvas(std::uint32_t width, std::uint32_t height);

  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }

  // Lays `colour` over the pixels where `inside(x, y)` holds, x and y in pixels from the
  // top-left corner (pixel centres at .5), weighted by the share of samples inside.
  void fill(const std::function<bool(float x, float y)>& inside, Rgba colour);

  // Row by row from the top, four bytes a pixel, straight (not premultiplied) alpha.
  std::vector<std::uint8_t> bytes() const;

 private:
  std::uint32_t width_;
  std::uint32_t height_;
  std::vector<Rgba> pixels_;
};

// Inside tests around a centre (cx, cy).
std::function<bool(float, float)> disc(float cx, float cy, float radius);
std::function<bool(float, float)> ring(float cx, float cy, float inner, float outer);
std::function<bool(float, float)> rectangle(float left, float top, float right, float bottom);
// A triangle pointing up, its tip at (cx, top).
std::function<bool(float, float)> up_triangle(float cx, float top, float half_width, float height);
// `shape` without the parts where `hole` holds.
std::function<bool(float, float)> without(std::function<bool(float, float)> shape,
                                          std::function<bool(float, float)> hole);

}  // namespace draw_assets
