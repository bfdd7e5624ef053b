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

// Re-tests the hoverable entities (those being dragged aside) when the cursor moved, in a
// frame in which hoverable entities appeared (those spawn hovered, and must not stay so away
// from the cursor), and when the left button goes down or up, so a press acts on what is
// under the cursor. Runs in the pre-update stage, after the cursor update, while no tool is
// active.
void hoverable(ecs::Commands commands, ecs::Res<workspace::Workspace> workspace, ecs::Res<shell::MouseInput> mouse,
               ecs::Query<ecs::Entity, const ecs::GlobalTransform&, const shell::Sprite&, ecs::With<Hoverable>,
                          ecs::Without<drag_drop::Dragged>>
                   entities,
               ecs::Query<ecs::Entity, ecs::Added<Hoverable>> added);

struct HoverablePlugin {
  void build(ecs::App& app) const;
};

}  // namespace tavrel::hoverable
