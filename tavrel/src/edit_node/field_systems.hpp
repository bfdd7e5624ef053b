#pragma once
// The systems of the node editor's four typed fields, registered by its plugin.

#include "ecs/local.hpp"
#include "ecs/resource.hpp"
#include "ecs/state.hpp"
#include "edit_node/edited_node.hpp"
#include "edit_node/text_field.hpp"
#include "tavrel/shared.hpp"
#include "tavrel/undo/undo_command_manager.hpp"

// The width and height of the resize policy SpecificSize, typed as "256x256".
namespace tavrel::edit_node::size {

void edit_specific_size_enter(HelpTexts texts, ActiveNodes nodes, ecs::Res<shared::MainLiveGraph> graph);
void edit_specific_size_update(ecs::Local<bool> skip, EditStates states, TypedChars chars, HelpTexts texts,
                               ActiveNodes nodes, ecs::Res<shared::MainLiveGraph> graph,
                               ecs::State<EditState> edit_state, ecs::ResMut<undo::UndoCommandManager> manager);

}  // namespace tavrel::edit_node::size

// The input slot of the resize policy SpecificSlot, typed as its position among the kind's
// input slots.
namespace tavrel::edit_node::slot {

void edit_specific_slot_enter(HelpTexts texts, ActiveNodes nodes, ecs::Res<shared::MainLiveGraph> graph,
                              ecs::State<EditState> edit_state);
void edit_specific_slot_update(ecs::Local<bool> skip, EditStates states, TypedChars chars, HelpTexts texts,
                               ActiveNodes nodes, ecs::Res<shared::MainLiveGraph> graph,
                               ecs::State<EditState> edit_state, ecs::ResMut<undo::UndoCommandManager> manager);

}  // namespace tavrel::edit_node::slot

// The number of a Value node, typed as decimal digits with at most one full stop.
namespace tavrel::edit_node::value {

void edit_value_enter(HelpTexts texts, ActiveNodes nodes, ecs::Res<shared::MainLiveGraph> graph);
void edit_value_update(ecs::Local<bool> skip, EditStates states, TypedChars chars, HelpTexts texts, ActiveNodes nodes,
                       ecs::Res<shared::MainLiveGraph> graph, ecs::State<EditState> edit_state,
                       ecs::ResMut<undo::UndoCommandManager> manager);

}  // namespace tavrel::edit_node::value

// The name of an RGBA output node, typed from its current name.
namespace tavrel::edit_node::name {

void edit_name_enter(HelpTexts texts, ActiveNodes nodes, ecs::Res<shared::MainLiveGraph> graph);
void edit_name_update(ecs::Local<bool> skip, EditStates states, TypedChars chars, HelpTexts texts, ActiveNodes nodes,
                      ecs::Res<shared::MainLiveGraph> graph, ecs::State<EditState> edit_state,
                      ecs::ResMut<undo::UndoCommandManager> manager);

}  // namespace tavrel::edit_node::name
