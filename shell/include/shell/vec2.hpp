#pragma once
// The shell speaks the world's vector type, so positions pass between them unchanged.

#include "ecs/math.hpp"

namespace shell {

using Vec2 = ecs::Vec2;

}  // namespace shell
