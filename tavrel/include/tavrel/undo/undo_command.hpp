#pragma once
// The interface of every editor command: what tools queue instead of changing the world
// themselves, and what undo and redo walk back and forth.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "ecs/world.hpp"

namespace tavrel::undo {

class UndoCommandManager;

// How the manager treats a command once it has been applied.
enum class UndoCommandType : std::uint8_t {
  Command = 0,     // reversible; kept, and stored with the next checkpoint
  Transient = 1,   // acts once (often by queueing others) and is dropped
  Checkpoint = 2,  // closes the current undo step
};
std::string debug_text(UndoCommandType type);

class UndoCommand {
 public:
  UndoCommand() = default;
  UndoCommand(const UndoCommand&) = delete;
  UndoCommand& operator=(const UndoCommand&) = delete;
  virtual ~UndoCommand() = default;

  virtual std::string debug_text() const = 0;
  virtual UndoCommandType command_type() const = 0;
  // `world` holds everything but the manager, which comes as the second argument; a command
  // may queue further commands on it. Failures are logged, never returned.
  virtual void forward(ecs::World& world, UndoCommandManager& manager) = 0;
  // Reverts exactly what `forward` did; only called on `Command`-type commands.
  virtual void backward(ecs::World& world, UndoCommandManager& manager) = 0;
};

// A command that is kept with the next checkpoint and reverted by undo.
class StoredCommand : public UndoCommand {
 public:
  UndoCommandType command_type() const final { return UndoCommandType::Command; }
};

// A command that acts once, often by queueing others, and is dropped: its `backward` is never
// called and does nothing.
class TransientCommand : public UndoCommand {
 public:
  UndoCommandType command_type() const final { return UndoCommandType::Transient; }
  void backward(ecs::World&, UndoCommandManager&) override {}
};

// A transient command for which reaching `backward` is an internal error: it stops the
// program with "internal error: entered unreachable code: " followed by `why`.
class NeverStoredCommand : public TransientCommand {
 public:
  explicit NeverStoredCommand(std::string_view why) : why_(why) {}
  void backward(ecs::World& world, UndoCommandManager& manager) final;

 private:
  std::string_view why_;
};

using UndoCommandBox = std::unique_ptr<UndoCommand>;

}  // namespace tavrel::undo
