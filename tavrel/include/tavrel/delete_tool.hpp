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
class DeleteSelected final : public undo::UndoCommand {
 public:
  std::string debug_text() const override { return "DeleteSelected"; }
  undo::UndoCommandType command_type() const override { return undo::UndoCommandType::Transient; }
  void forward(ecs::World& world, undo::UndoCommandManager& manager) override;
  // Never called: stops the program.
  void backward(ecs::World& world, undo::UndoCommandManager& manager) override;
};

void setup(ecs::ResMut<instruction::ToolList> tool_list);

struct DeleteToolPlugin {
  void build(ecs::App& app) const;
};

}  // namespace tavrel::delete_tool
