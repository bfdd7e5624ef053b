/*
 * Declares the two systems of one typed field: the enter system takes no character reader, so
 * typing reaches only the update system, which also gets the edit state and the undo manager.
 */
#pragma once
// The width and height of the resize policy SpecificSize, typed as "256x256".

#include "ecs/local.hpp"
#include "ecs/resource.hpp"
#include "ecs/state.hpp"
#include "tavrel/edit_node/edit_node.hpp"
#include "tavrel/edit_node/text_field.hpp"
#include "tavrel/shared.hpp"
#include "tavrel/undo/undo_command_manager.hpp"

namespace tavrel::edit_node::size {

void edit_specific_size_enter(HelpTexts texts, ActiveNodes nodes, ecs::Res<shared::MainLiveGraph> graph);
// `skip` is a Local because it must last between runs: the opening pass clears it, the next run
// sets it, later ones read.
void edit_specific_size_update(ecs::Local<bool> skip, EditStates states, TypedChars chars, HelpTexts texts,
                               ActiveNodes nodes, ecs::Res<shared::MainLiveGraph> graph,
                               ecs::State<EditState> edit_state, ecs::ResMut<undo::UndoCommandManager> manager);

}  // namespace tavrel::edit_node::size
