/*
 * Runs queued commands against the world and groups the undoable ones into undo steps. Once run, a
 * command of type Command waits in unsaved_commands until a Checkpoint moves the waiting ones to
 * the undo stack as one step, or an UndoCancel rolls them back. Commands receive the manager as an
 * argument, so they can queue more work while the queue is being drained.
 */
#include "tavrel/undo/undo_command_manager.hpp"

#include <iterator>

#include "tavrel/fatal.hpp"

namespace tavrel::undo {

std::string debug_text(UndoCommandType type) {
  switch (type) {
    case UndoCommandType::Command:
      return "Command";
    case UndoCommandType::Transient:
      return "Transient";
    case UndoCommandType::Checkpoint:
      return "Checkpoint";
  }
  return "Command";
}

// Commands that are not of type Command are dropped after they run, so nothing should ever ask one
// to go backward.
void NeverStoredCommand::backward(ecs::World& world, UndoCommandManager&) {
  fatal(world, "internal error: entered unreachable code: " + std::string(why_));
}

// The order is kept: putting {A, B} before a queue of [C] gives A, B, C. Pushing them to the front
// one at a time would reverse them.
void UndoCommandManager::push_front_vec(std::vector<UndoCommandBox> commands) {
  command_queue.insert(command_queue.begin(), std::make_move_iterator(commands.begin()),
                       std::make_move_iterator(commands.end()));
}

namespace {

void check_member(const ecs::World& world, const UndoCommand& command) {
  if (command.command_type() != UndoCommandType::Command) {
    fatal(world, "assertion failed: command.command_type() == UndoCommandType::Command");
  }
}

}  // namespace

std::string UndoBatch::debug_text() const {
  std::string text = "[";
  for (std::size_t i = 0; i < commands_.size(); ++i) {
    if (i > 0) text += ", ";
    text += commands_[i]->debug_text();
  }
  return text + "]";
}

void UndoBatch::forward(ecs::World& world, UndoCommandManager& manager) {
  for (auto& command : commands_) {
    check_member(world, *command);
    command->forward(world, manager);
  }
}

// Later members may build on earlier ones, so [A, B] is undone as B, then A.
void UndoBatch::backward(ecs::World& world, UndoCommandManager& manager) {
  for (auto it = commands_.rbegin(); it != commands_.rend(); ++it) {
    check_member(world, **it);
    (*it)->backward(world, manager);
  }
}

void Checkpoint::forward(ecs::World&, UndoCommandManager& manager) {
  std::vector<UndoCommandBox> step(std::make_move_iterator(manager.unsaved_commands.begin()),
                                   std::make_move_iterator(manager.unsaved_commands.end()));
  // Moving the boxes out leaves emptied ones behind, and those must go before new commands are
  // collected.
  manager.unsaved_commands.clear();
  // A checkpoint with nothing before it adds no undo step. A single command is stored as it is,
  // and two or more are wrapped in a batch.
  if (step.empty()) return;
  if (step.size() == 1) {
    manager.undo_stack.push_back(std::move(step.front()));
  } else {
    manager.undo_stack.push_back(std::make_unique<UndoBatch>(std::move(step)));
  }
}

void UndoCancel::forward(ecs::World& world, UndoCommandManager& manager) {
  while (!manager.unsaved_commands.empty()) {
    // Newest first, and off the list before it runs backward, so the manager it receives no longer
    // holds it.
    UndoCommandBox command = std::move(manager.unsaved_commands.back());
    manager.unsaved_commands.pop_back();
    command->backward(world, manager);
  }
}

namespace undo_command_manager {

namespace {

// Runs the queue to its end, depth first through expansions. The manager is out of the
// world meanwhile: commands reach it only through their argument.
void apply_commands(ecs::World& world) {
  world.resource_scope<UndoCommandManager>([](ecs::World& w, ecs::ResMut<UndoCommandManager> resource) {
    // Marked changed only when there was something to run.
    if (resource->command_queue.empty()) return;
    UndoCommandManager& manager = resource.get_mut();
    while (!manager.command_queue.empty()) {
      // The command leaves the queue before it runs because forward may insert at the front.
      // Popping afterwards could remove one of the new commands instead.
      UndoCommandBox command = std::move(manager.command_queue.front());
      manager.command_queue.pop_front();
      command->forward(w, manager);
      if (command->command_type() == UndoCommandType::Command) {
        manager.unsaved_commands.push_back(std::move(command));
        // A fresh change makes the undone steps out of date, so they can no longer be redone.
        manager.redo_stack.clear();
      }
    }
  });
}

}  // namespace

void UndoCommandManagerPlugin::build(ecs::App& app) const {
  app.init_resource<UndoCommandManager>();
  app.add_exclusive_system(ecs::Stage::Update, ECS_EXCLUSIVE_SYSTEM(undo::undo_command_manager::apply_commands));
}

}  // namespace undo_command_manager
}  // namespace tavrel::undo
