#pragma once
// Hover markers of nodes and slots, and the test that sets them while no tool is active.

#include "ecs/app.hpp"
#include "ecs/commands.hpp"
#include "ecs/query.hpp"
#include "ecs/resource.hpp"
#include "ecs/transform.hpp"
#include "shell/plugin.hpp"
#include "shell/sprite.hpp"
#include "tavrel/drag_drop.hpp"
#include "tavrel/workspace.hpp"

namespace tavrel::hoverable {

// Can be hovered: nodes and slots.
struct Hoverable {};
// The cursor is over its sprite (a node and one of its slots can both be).
struct Hovered {};

// Strictly inside the sprite's custom-size rectangle around `centre`; rotation and scale
// are not considered.
bool contains(ecs::Vec2 centre, ecs::Vec2 size, ecs::Vec2 point);

struct HoverablePlugin {
  void build(ecs::App& app) const;
};

}  // namespace tavrel::hoverable
