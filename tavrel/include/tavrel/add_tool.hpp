#pragma once
// The add tool: a typed letter creates a node (or, for an image, one node per file picked),
// which becomes the selection and hangs under the cursor for the node drag tool to place, so
// that adding and placing are one undo step.

#include <string>

#include "ecs/app.hpp"
#include "tavrel/undo/undo_command.hpp"

namespace tavrel::add_tool {

inline constexpr const char* kToolLine = "Shift A: Add node";
inline constexpr const char* kMenu = "I: Image\nS: Separate\nC: Combine\nO: Output\nV: Value\n";
// Nodes imported together hang in a column this far apart.
inline constexpr float kImportSpacing = 204.0f;

// The commands below are never stored; reaching their `backward` stops the program.
inline constexpr const char* kNotStored = "this command is not saved on the undo stack";

// Makes the nodes added since the command queue last ran the selection (through
// `ReplaceSelection`, which runs next).
class SelectNew final : public undo::NeverStoredCommand {
 public:
  SelectNew() : NeverStoredCommand(kNotStored) {}
  std::string debug_text() const override { return "SelectNew"; }
  void forward(ecs::World& world, undo::UndoCommandManager& manager) override;
};

// Moves the selected nodes to the cursor without recording the move: the drag that follows
// records it.
class SelectedToCursorSneaky final : public undo::NeverStoredCommand {
 public:
  SelectedToCursorSneaky() : NeverStoredCommand(kNotStored) {}
  std::string debug_text() const override { return "SelectedToCursorSneaky"; }
  void forward(ecs::World& world, undo::UndoCommandManager& manager) override;
};

// Hands over to the node drag tool.
class DragToolUndo final : public undo::NeverStoredCommand {
 public:
  DragToolUndo() : NeverStoredCommand(kNotStored) {}
  std::string debug_text() const override { return "DragToolUndo"; }
  void forward(ecs::World& world, undo::UndoCommandManager& manager) override;
};

// Hangs the selected nodes in a column below the cursor, kImportSpacing apart.
class MultiImportOffset final : public undo::NeverStoredCommand {
 public:
  MultiImportOffset() : NeverStoredCommand("command is never placed on undo stack") {}
  std::string debug_text() const override { return "MultiImportOffset"; }
  void forward(ecs::World& world, undo::UndoCommandManager& manager) override;
};

struct AddToolPlugin {
  void build(ecs::App& app) const;
};

}  // namespace tavrel::add_tool
