#pragma once

#include "ecs/transform.hpp"
#include "shell/draw_list.hpp"

namespace shell {

// Marks the 2D camera: orthographic, one world unit per logical pixel at scale 1, y up, looking
// down -z from its translation and seeing kCamera2dFar deep.
struct Camera2d {};

// Where the standard 2D camera stands.
inline ecs::Transform camera2d_transform() { return ecs::Transform::from_xyz(0.0f, 0.0f, kCamera2dZ); }

}  // namespace shell
