/*
 * Undo and redo are commands themselves. Choosing either tool queues one and hands back to no
 * tool; when its forward runs, it takes the top step off one stack, plays it backward or forward,
 * and pushes it onto the other. Both first roll back whatever is still in the manager's unsaved
 * list, so a step runs on the state it was recorded against.
 */
#include "tavrel/undo/undo_redo_tool.hpp"

#include <memory>

#include <spdlog/spdlog.h>

#include "tavrel/system_phase.hpp"

namespace tavrel::undo {
namespace {

// Rolls back newest first, since a later command may build on an earlier one. Each command leaves
// the list before its backward runs, so that call, which gets the manager too, doesn't find it
// there.
void roll_back_unsaved(ecs::World& world, UndoCommandManager& manager, const char* message) {
  while (!manager.unsaved_commands.empty()) {
    UndoCommandBox command = std::move(manager.unsaved_commands.back());
    manager.unsaved_commands.pop_back();
    spdlog::error("{}", message);
    command->backward(world, manager);
  }
}

}  // namespace

void Undo::forward(ecs::World& world, UndoCommandManager& manager) {
  roll_back_unsaved(world, manager, "executed undo while there were unsaved commands");
  // With nothing to undo this ends here, but the unsaved commands have already been rolled back.
  if (manager.undo_stack.empty()) return;
  UndoCommandBox step = std::move(manager.undo_stack.back());
  // The step is off both stacks while it runs and reaches the redo stack only after backward
  // returns.
  manager.undo_stack.pop_back();
  step->backward(world, manager);
  manager.redo_stack.push_back(std::move(step));
}

void Redo::forward(ecs::World& world, UndoCommandManager& manager) {
  roll_back_unsaved(world, manager, "executed redo while there were unsaved commands");
  if (manager.redo_stack.empty()) return;
  UndoCommandBox step = std::move(manager.redo_stack.back());
  manager.redo_stack.pop_back();
  step->forward(world, manager);
  manager.undo_stack.push_back(std::move(step));
}

namespace undo_redo_tool {

namespace {

void setup(ecs::ResMut<instruction::ToolList> tool_list) { tool_list.get_mut().lines.insert(kToolLine); }

// Queue the command and hand back to no tool at once.
void undo(ecs::ResMut<UndoCommandManager> manager, ecs::State<ToolState> tool_state) {
  manager.get_mut().push_back(std::make_unique<Undo>());
  (void)tool_state.replace(ToolState::None);
}

void redo(ecs::ResMut<UndoCommandManager> manager, ecs::State<ToolState> tool_state) {
  manager.get_mut().push_back(std::make_unique<Redo>());
  (void)tool_state.replace(ToolState::None);
}

}  // namespace

void UndoRedoToolPlugin::build(ecs::App& app) const {
  app.add_startup_system(ECS_SYSTEM(undo::undo_redo_tool::setup).in_ambiguity_set(AmbiguitySet{}));
  app.add_system_set(phase_set(SystemPhase::Update)
                         .on_update(ToolState::Undo)
                         .with_system(ECS_SYSTEM(undo::undo_redo_tool::undo)));
  app.add_system_set(phase_set(SystemPhase::Update)
                         .on_update(ToolState::Redo)
                         .with_system(ECS_SYSTEM(undo::undo_redo_tool::redo)));
}

}  // namespace undo_redo_tool
}  // namespace tavrel::undo
