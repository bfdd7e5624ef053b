#pragma once
// What the drag tools mark.

#include "ecs/math.hpp"

namespace tavrel::drag_drop {

// Can be dragged: nodes and slots.
struct Draggable {};

// Being dragged; `start` is the entity's world position when the grab began.
struct Dragged {
  ecs::Vec2 start;
};

}  // namespace tavrel::drag_drop
