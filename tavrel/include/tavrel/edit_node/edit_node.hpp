#pragma once
// The node editor: the active node's information, the keys that change its properties, the
// menus of the resize policy, the resize filter and the mix operation, and the typed fields
// (size.hpp, slot.hpp, value.hpp, name.hpp). Every change is one `GuiUndoCommand` and one
// `Checkpoint`; the graph itself is only read here, under its read lock.

#include <cstdint>
#include <optional>
#include <string>

#include "ecs/app.hpp"
#include "ecs/query.hpp"
#include "ecs/resource.hpp"
#include "ecs/state.hpp"
#include "tavrel/edit_node/edit_state.hpp"
#include "tavrel/instruction.hpp"
#include "tavrel/mouse_interaction/active.hpp"
#include "tavrel/scan_code_input.hpp"
#include "tavrel/shared.hpp"
#include "tavrel/tool_state.hpp"
#include "tavrel/undo/undo_command_manager.hpp"
#include "tavrel_core/tavrel_core.hpp"

namespace tavrel::edit_node {

inline constexpr const char* kToolLine = "Tab: Edit active";

// The entities that can be the edited node: one of them, alone, is.
using ActiveNodes = ecs::Query<const shared::NodeIdComponent&, ecs::With<mouse_interaction::active::Active>>;
// The edited node's id; none when no entity or several match.
std::optional<tavrel_core::NodeId> edited_node(ActiveNodes& nodes);

// Section 1 := "# {label}\n{detail}\n\n{settings}" for the node.
void write_node_info(const tavrel_core::Node& node, instruction::Instructions& instructions);
// The node's information as `write_node_info` writes it.
std::string node_info(const tavrel_core::Node& node);

std::string resize_policy_menu();
std::string resize_filter_menu();
std::string mix_type_menu();

// Start-up: the tool's line in the hotkey list.
void setup(ecs::ResMut<instruction::ToolList> tool_list);

// On entering ToolState::EditNode: the information screen, or back to no tool.
void tool_enter(ActiveNodes nodes, ecs::Res<shared::MainLiveGraph> graph,
                ecs::ResMut<instruction::Instructions> instructions, ecs::State<ToolState> tool_state,
                ecs::State<EditState> edit_state);
// On leaving ToolState::EditNode, whatever the reason.
void tool_exit(ecs::State<EditState> edit_state);
// On every entry into EditState::Outer: the information written again.
void edit_exit(ActiveNodes nodes, ecs::Res<shared::MainLiveGraph> graph,
               ecs::ResMut<instruction::Instructions> instructions);
// Every frame of EditState::Outer: the information, and at most one property key.
void tool_update(ActiveNodes nodes, ecs::Res<shared::MainLiveGraph> graph,
                 ecs::ResMut<instruction::Instructions> instructions, ecs::ResMut<ScanCodeInput> input,
                 ecs::State<ToolState> tool_state, ecs::State<EditState> edit_state,
                 ecs::ResMut<std::optional<EditTarget>> target);
// Every frame of EditState::Inner: the open menu's digit choices, and Tab back.
void edit(ActiveNodes nodes, ecs::Res<shared::MainLiveGraph> graph, ecs::ResMut<ScanCodeInput> input,
          ecs::State<EditState> edit_state, ecs::ResMut<std::optional<EditTarget>> target,
          ecs::ResMut<undo::UndoCommandManager> manager);

struct EditNodePlugin {
  void build(ecs::App& app) const;
};

}  // namespace tavrel::edit_node
