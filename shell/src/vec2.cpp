/*
 * Formats a vector as debug text, passing both components through the core's float_text.
 */
#include "shell/vec2.hpp"

#include <fmt/format.h>

#include "tavrel_core/text.hpp"

namespace shell {

std::string debug_text(const Vec2& v) {
  return fmt::format("Vec2({}, {})", tavrel_core::float_text(v.x), tavrel_core::float_text(v.y));
}

}  // namespace shell
