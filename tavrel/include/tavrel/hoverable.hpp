#pragma once
// Hover markers of nodes and slots, and the test that sets them while no tool is active.

#include "ecs/app.hpp"

namespace tavrel::hoverable {

// Can be hovered: nodes and slots.
struct Hoverable {};
// The cursor is over its sprite (a node and one of its slots can both be).
struct Hovered {};

struct HoverablePlugin {
  void build(ecs::App& app) const;
};

}  // namespace tavrel::hoverable
