#pragma once
// Deleting the selected nodes with their edges as one undo step (X or Delete while no tool is
// active).

#include <string>

#include "ecs/app.hpp"
#include "ecs/resource.hpp"
#include "tavrel/instruction.hpp"
#include "tavrel/undo/undo_command_manager.hpp"

namespace tavrel::delete_tool {

inline constexpr const char* kToolLine = "X: Delete selected";

// Expands into one `RemoveNode` per selected node, which run right after it; never stored.
// Reaching its `backward` stops the program.
class DeleteSelected final : public undo::NeverStoredCommand {
 public:
  DeleteSelected() : NeverStoredCommand("this command is never stored in the undo stack") {}
  std::string debug_text() const override { return "DeleteSelected"; }
  void forward(ecs::World& world, undo::UndoCommandManager& manager) override;
};

struct DeleteToolPlugin {
  void build(ecs::App& app) const;
};

}  // namespace tavrel::delete_tool
