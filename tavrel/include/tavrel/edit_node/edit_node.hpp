#pragma once
// The node editor: the active node's information, the keys that change its properties, the
// menus of the resize policy, the resize filter and the mix operation, and the typed fields
// (size, slot, value, name). Every change is one `GuiUndoCommand` and one `Checkpoint`; the
// graph itself is only read here, under its read lock.

#include <string>

#include "ecs/app.hpp"
#include "tavrel/edit_node/edit_state.hpp"
#include "tavrel/instruction.hpp"
#include "tavrel_core/tavrel_core.hpp"

namespace tavrel::edit_node {

inline constexpr const char* kToolLine = "Tab: Edit active";

// Section 1 := "# {label}\n{detail}\n\n{settings}" for the node.
void write_node_info(const tavrel_core::Node& node, instruction::Instructions& instructions);
// The node's information as `write_node_info` writes it.
std::string node_info(const tavrel_core::Node& node);

std::string resize_policy_menu();
std::string resize_filter_menu();
std::string mix_type_menu();

struct EditNodePlugin {
  void build(ecs::App& app) const;
};

}  // namespace tavrel::edit_node
