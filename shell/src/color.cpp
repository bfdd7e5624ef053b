/*
 * Turns colours into debug text and float channels into bytes.
 */
#include "shell/color.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "texts/texts.hpp"

namespace shell {

std::string debug_text(const Color& c) {
  using texts::float_text;
  return fmt::format("Color {{ r: {}, g: {}, b: {}, a: {} }}", float_text(c.r), float_text(c.g),
                     float_text(c.b), float_text(c.a));
}

unsigned char to_byte(float channel) {
  if (!(channel > 0.0f)) return 0;  // NaN too
  // Capping first keeps the result within a byte: 0.5 gives 127.5, rounded to 128, and 2.0 gives
  // 255.
  return static_cast<unsigned char>(std::lround(std::min(channel, 1.0f) * 255.0f));
}

}  // namespace shell
