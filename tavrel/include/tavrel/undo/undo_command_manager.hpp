#pragma once
// The queue of commands, the commands applied since the last checkpoint, and the undo and
// redo stacks; `apply_commands` runs the queue once a frame at the end of the update stage's
// first pass, with the whole world to itself.

#include <concepts>
#include <deque>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ecs/app.hpp"
#include "tavrel/undo/undo_command.hpp"

namespace tavrel::undo {

class UndoCommandManager {
 public:
  // Waiting for the next `apply_commands`; systems append at the back.
  std::deque<UndoCommandBox> command_queue;
  // The `Command`-type commands applied since the last checkpoint, oldest first.
  std::deque<UndoCommandBox> unsaved_commands;
  // One entry per undo step, top last; the redo stack holds the steps undo reverted.
  std::vector<UndoCommandBox> undo_stack;
  std::vector<UndoCommandBox> redo_stack;

  // Appends the commands in their order.
  template <std::derived_from<UndoCommand>... C>
  void push_back(std::unique_ptr<C>... commands) {
    (command_queue.push_back(std::move(commands)), ...);
  }
  // Puts the commands at the front of the queue in their order: what an expanding command
  // does from its `forward`, so its children run right after it.
  template <std::derived_from<UndoCommand>... C>
  void push_front(std::unique_ptr<C>... commands) {
    UndoCommandBox boxed[] = {std::move(commands)...};
    command_queue.insert(command_queue.begin(), std::make_move_iterator(std::begin(boxed)),
                         std::make_move_iterator(std::end(boxed)));
  }
  void push_front_vec(std::vector<UndoCommandBox> commands);
};

// Several commands as one undo step: forward in order, backward in reverse. Every member
// must be a `Command`; another type stops the program.
class UndoBatch final : public StoredCommand {
 public:
  explicit UndoBatch(std::vector<UndoCommandBox> commands) : commands_(std::move(commands)) {}
  // "[A, B]"
  std::string debug_text() const override;
  void forward(ecs::World& world, UndoCommandManager& manager) override;
  void backward(ecs::World& world, UndoCommandManager& manager) override;
  const std::vector<UndoCommandBox>& commands() const { return commands_; }

 private:
  std::vector<UndoCommandBox> commands_;
};

// Closes the unsaved commands into one undo step: none makes no step, one is stored as
// itself, several as one batch.
class Checkpoint final : public UndoCommand {
 public:
  std::string debug_text() const override { return "Checkpoint"; }
  UndoCommandType command_type() const override { return UndoCommandType::Checkpoint; }
  void forward(ecs::World& world, UndoCommandManager& manager) override;
  void backward(ecs::World&, UndoCommandManager&) override {}
};

// Reverts the unsaved commands, newest first, and drops them; the stacks stay as they are.
class UndoCancel final : public TransientCommand {
 public:
  std::string debug_text() const override { return "UndoCancel"; }
  void forward(ecs::World& world, UndoCommandManager& manager) override;
};

namespace undo_command_manager {

using undo::Checkpoint;
using undo::UndoBatch;
using undo::UndoCancel;
using undo::UndoCommandManager;

struct UndoCommandManagerPlugin {
  void build(ecs::App& app) const;
};

}  // namespace undo_command_manager
}  // namespace tavrel::undo
