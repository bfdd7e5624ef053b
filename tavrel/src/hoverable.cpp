#include "tavrel/hoverable.hpp"

#include "tavrel/drag_drop.hpp"
#include "tavrel/system_phase.hpp"
#include "tavrel/tool_state.hpp"
#include "tavrel/workspace.hpp"

namespace tavrel::hoverable {

bool contains(ecs::Vec2 centre, ecs::Vec2 size, ecs::Vec2 point) {
  const float half_w = size.x / 2.0f;
  const float half_h = size.y / 2.0f;
  return point.x > centre.x - half_w && point.x < centre.x + half_w && point.y > centre.y - half_h &&
         point.y < centre.y + half_h;
}

namespace {

// Re-tests the hoverable entities (those being dragged aside) when the cursor moved, and in
// a frame in which hoverable entities appeared: those spawn hovered, and must not stay so
// away from the cursor.
void hoverable(ecs::Commands commands, ecs::Res<workspace::Workspace> workspace,
               ecs::Query<ecs::Entity, const ecs::GlobalTransform&, const shell::Sprite&, ecs::With<Hoverable>,
                          ecs::Without<drag_drop::Dragged>>
                   entities,
               ecs::Query<ecs::Entity, ecs::Added<Hoverable>> added) {
  if (!workspace->cursor_moved && added.empty()) return;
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
  app.add_system_set(phase_set(SystemPhase::Update)
                         .on_update(ToolState::None)
                         .with_system(ECS_SYSTEM(hoverable::hoverable)));
}

}  // namespace tavrel::hoverable
