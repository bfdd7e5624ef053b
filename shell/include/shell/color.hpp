#pragma once
// Colours as four linear floats, 0 to 1, the way sprites are tinted and windows cleared.

#include <string>

namespace shell {

struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  static constexpr Color rgba(float r, float g, float b, float a) { return {r, g, b, a}; }
  static constexpr Color rgb(float r, float g, float b) { return {r, g, b, 1.0f}; }
  static constexpr Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr Color black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  static constexpr Color none() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

  bool operator==(const Color&) const = default;
};

std::string debug_text(const Color& c);

// One 0..1 channel as a byte, rounded and clamped.
unsigned char to_byte(float channel);

}  // namespace shell
