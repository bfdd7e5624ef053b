#pragma once
// Ctrl+Z and Ctrl+Shift+Z: one undo step back or forward.

#include <string>

#include "ecs/app.hpp"
#include "ecs/resource.hpp"
#include "ecs/state.hpp"
#include "tavrel/instruction.hpp"
#include "tavrel/tool_state.hpp"
#include "tavrel/undo/undo_command_manager.hpp"

namespace tavrel::undo {

// Reverts the unsaved commands (each reported), then moves the top undo step to the redo stack.
class Undo final : public TransientCommand {
 public:
  std::string debug_text() const override { return "Undo"; }
  void forward(ecs::World& world, UndoCommandManager& manager) override;
};

// Reverts the unsaved commands (each reported), then moves the top redo step to the undo stack.
class Redo final : public TransientCommand {
 public:
  std::string debug_text() const override { return "Redo"; }
  void forward(ecs::World& world, UndoCommandManager& manager) override;
};

namespace undo_redo_tool {

using undo::Redo;
using undo::Undo;

inline constexpr const char* kToolLine = "Ctrl (Shift) Z: Undo & Redo";

struct UndoRedoToolPlugin {
  void build(ecs::App& app) const;
};

}  // namespace undo_redo_tool
}  // namespace tavrel::undo
