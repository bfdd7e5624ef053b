/*
 * Turns shapes, given as yes-or-no tests on points, into floating-point RGBA pixels, which become
 * bytes only on export. Each fill blends over what earlier fills left, so the order of calls
 * decides what lies on top. The shape functions return closures holding their parameters by value,
 * so shapes can be nested and outlive the call that made them.
 */
#include "canvas.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace draw_assets {
namespace {

constexpr int kSamples = 4;

// Clamping first keeps the result within a byte; 0.5 gives 127.5, which rounds to 128.
std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

Canvas::Canvas(std::uint32_t width, std::uint32_t height)
    : width_(width), height_(height), pixels_(std::size_t{width} * height) {}

void Canvas::fill(const std::function<bool(float x, float y)>& inside, Rgba colour) {
  for (std::uint32_t py = 0; py < height_; ++py) {
    for (std::uint32_t px = 0; px < width_; ++px) {
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          // Samples sit at offsets 0.125, 0.375, 0.625 and 0.875, symmetric about the pixel
          // centre.
          const float x = static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kSamples;
          const float y = static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSamples;
          if (inside(x, y)) ++hits;
        }
      }
      if (hits == 0) continue;
      // Coverage scales alpha: 8 of 16 samples at alpha 0.6 give 0.3.
      const float a = colour.a * static_cast<float>(hits) / static_cast<float>(kSamples * kSamples);
      Rgba& dst = pixels_[std::size_t{py} * width_ + px];
      // Source over destination, straight alpha.
      const float out_a = a + dst.a * (1.0f - a);
      // Keeps mix from dividing by zero when a transparent colour meets an empty pixel.
      if (out_a <= 0.0f) continue;
      // White at 0.5 over black at 0.5 has out_a 0.75, so each channel becomes 0.5 / 0.75, about
      // 0.67.
      auto mix = [&](float s, float d) { return (s * a + d * dst.a * (1.0f - a)) / out_a; };
      dst = Rgba{mix(colour.r, dst.r), mix(colour.g, dst.g), mix(colour.b, dst.b), out_a};
    }
  }
}

std::vector<std::uint8_t> Canvas::bytes() const {
  std::vector<std::uint8_t> out;
  out.reserve(pixels_.size() * 4);
  for (const Rgba& p : pixels_) {
    out.push_back(to_byte(p.r));
    out.push_back(to_byte(p.g));
    out.push_back(to_byte(p.b));
    out.push_back(to_byte(p.a));
  }
  return out;
}

std::function<bool(float, float)> disc(float cx, float cy, float radius) {
  return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius; };
}

std::function<bool(float, float)> ring(float cx, float cy, float inner, float outer) {
  return [=](float x, float y) {
    const float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
    return d <= outer * outer && d >= inner * inner;
  };
}

std::function<bool(float, float)> rectangle(float left, float top, float right, float bottom) {
  return [=](float x, float y) { return x >= left && x <= right && y >= top && y <= bottom; };
}

std::function<bool(float, float)> up_triangle(float cx, float top, float half_width, float height) {
  return [=](float x, float y) {
    if (y < top || y > top + height) return false;
    // The half width grows linearly from 0 at the tip to half_width at the base.
    const float half = half_width * (y - top) / height;
    return x >= cx - half && x <= cx + half;
  };
}

std::function<bool(float, float)> without(std::function<bool(float, float)> shape,
                                          std::function<bool(float, float)> hole) {
  return [shape = std::move(shape), hole = std::move(hole)](float x, float y) { return shape(x, y) && !hole(x, y); };
}

}  // namespace draw_assets
