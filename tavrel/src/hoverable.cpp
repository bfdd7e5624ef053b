#include "tavrel/hoverable.hpp"

#include "ecs/commands.hpp"
#include "ecs/query.hpp"
#include "ecs/resource.hpp"
#include "ecs/schedule.hpp"
#include "ecs/transform.hpp"
#include "shell/plugin.hpp"
#include "shell/sprite.hpp"
#include "tavrel/drag_drop.hpp"
#include "tavrel/system_phase.hpp"
#include "tavrel/tool_state.hpp"
#include "tavrel/workspace.hpp"

namespace tavrel::hoverable {

namespace {

// Strictly inside the sprite's custom-size rectangle around `centre`; rotation and scale
// are not considered.
bool contains(ecs::Vec2 centre, ecs::Vec2 size, ecs::Vec2 point) {
  const float half_w = size.x / 2.0f;
  const float half_h = size.y / 2.0f;
  return point.x > centre.x - half_w && point.x < centre.x + half_w && point.y > centre.y - half_h &&
         point.y < centre.y + half_h;
}

// Re-tests the hoverable entities (those being dragged aside) when the cursor moved, in a
// frame in which hoverable entities appeared (those spawn hovered, and must not stay so away
// from the cursor), and when the left button goes down or up, so a press acts on what is
// under the cursor. Runs in the pre-update stage, after the cursor update, while no tool is
// active.
void hoverable(ecs::Commands commands, ecs::Res<workspace::Workspace> workspace, ecs::Res<shell::MouseInput> mouse,
               ecs::Query<ecs::Entity, const ecs::GlobalTransform&, const shell::Sprite&, ecs::With<Hoverable>,
                          ecs::Without<drag_drop::Dragged>>
                   entities,
               ecs::Query<ecs::Entity, ecs::Added<Hoverable>> added) {
  // A press or release is read this frame: what lies under the cursor may have changed
  // without it moving (a drag or an undo that ended where it stands).
  const bool button = mouse->just_pressed(shell::MouseButton::Left) || mouse->just_released(shell::MouseButton::Left);
  if (!workspace->cursor_moved && added.empty() && !button) return;
  const ecs::Vec2 cursor = workspace->cursor_world;
  for (auto [entity, global, sprite] : entities) {
    if (!sprite.custom_size) continue;
    if (contains(global.translation.truncate(), *sprite.custom_size, cursor)) {
      commands.entity(entity).insert(Hovered{});
    } else {
      commands.entity(entity).remove<Hovered>();
    }
  }
}

}  // namespace

void HoverablePlugin::build(ecs::App& app) const {
  // Before the update stage, so that the marks are applied by the time the mouse interaction
  // reads them in the same frame; gated on the tool state the frame starts with.
  app.add_system_set_to_stage(ecs::Stage::PreUpdate,
                              ecs::SystemSet()
                                  .after(workspace::CursorUpdate{})
                                  .in_ambiguity_set(AmbiguitySet{})
                                  .on_update(ToolState::None)
                                  .with_system(ECS_SYSTEM(hoverable::hoverable)));
}

}  // namespace tavrel::hoverable
