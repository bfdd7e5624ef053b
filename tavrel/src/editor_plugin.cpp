#include "tavrel/editor_plugin.hpp"

#include <memory>

#include <spdlog/spdlog.h>

#include "ecs/schedule.hpp"
#include "tavrel/add_tool.hpp"
#include "tavrel/box_select.hpp"
#include "tavrel/camera.hpp"
#include "tavrel/delete_tool.hpp"
#include "tavrel/drag_drop/node.hpp"
#include "tavrel/edit_node/edit_node.hpp"
#include "tavrel/export.hpp"
#include "tavrel/export_outputs.hpp"
#include "tavrel/hotkeys.hpp"
#include "tavrel/hoverable.hpp"
#include "tavrel/instruction.hpp"
#include "tavrel/material.hpp"
#include "tavrel/mouse_interaction/mouse_interaction.hpp"
#include "tavrel/node_state.hpp"
#include "tavrel/none_tool.hpp"
#include "tavrel/random_source.hpp"
#include "tavrel/scan_code_input.hpp"
#include "tavrel/shared.hpp"
#include "tavrel/sync_graph.hpp"
#include "tavrel/thumbnail.hpp"
#include "tavrel/thumbnail_state.hpp"
#include "tavrel/tool_state.hpp"
#include "tavrel/undo/undo_command_manager.hpp"
#include "tavrel/undo/undo_redo_tool.hpp"
#include "tavrel/workspace.hpp"

namespace tavrel {

// Pre-update: scan_code_input::scan_code_grab_input, workspace::workspace (the shell has fed
// the frame's input before any stage runs).
// The update stage runs one unit at a time, the earliest added among those free to run. With
// the plugins below, a frame's update stage runs:
//   Input:  hotkeys::focus_change then hotkeys::hotkeys,
//   Setup:  add_tool::add_tool_instructions (enter Add), add_tool::add_update (Add),
//           mouse_interaction::mouse_interaction (None),
//           camera::first_person_off_update, camera::mouse_pan (FirstPersonState::Off),
//   after Setup, no phase:
//           drag_drop::node::grab_node_setup / grab_node_update then grab_node_update_edge /
//           grab_node_cleanup (enter / update / exit Grab(Node)),
//           drag_drop::edge::grab_tool_slot_setup / grab_edge_update / grab_edge_cleanup
//           (enter / update / exit Grab(Slot)),
//           export_outputs::export_as (ExportOutputs(true)), export_outputs::export (ExportOutputs(false)),
//   Update: box_select::box_select_setup / box_select / box_select_cleanup (enter / update /
//           exit BoxSelect), none_tool::restore_instructions, none_tool::reset_input (enter None),
//           hoverable::hoverable (None), the node editor's systems (EditNode and EditState),
//           undo_redo_tool::undo (Undo), undo_redo_tool::redo (Redo),
//   Apply:  sync_graph::sync_graph, instruction::update_instructions,
//           thumbnail::get_thumbnail_loop then thumbnail::thumbnail_state_changed,
//           export::export (enter Export),
//   then:   node_state::add_state_image then node_state::state_materials,
//           thumbnail_state::add_state_image then thumbnail_state::state_images,
//   last:   undo::undo_command_manager::apply_commands (exclusive, first pass only).
// Post-update: material::material, hotkeys::quit_hotkey, and the shell's transform propagation.
// Sets without a phase of their own are placed after SystemPhase::Setup, so that they see this
// frame's cursor and run before the Update phase; the badge sets after SystemPhase::Apply.
void EditorPlugin::build(ecs::App& app) const {
  ecs::World& world = app.world();
  if (!world.has_resource<shared::SharedTextureProcessor>()) {
    auto threshold = std::make_shared<const std::uint64_t>(kMemoryThreshold);
    app.insert_resource(shared::SharedTextureProcessor{tavrel_core::TextureProcessor::create(threshold)});
  }
  if (!world.has_resource<RandomSource>()) app.insert_resource(RandomSource::from_entropy());
  app.add_state(ToolState::None);

  // The module plugins in their fixed order; the rows between them come with their modules.
  app.add_plugin(export_outputs::ExportOutputsPlugin{});
  app.add_plugin(scan_code_input::ScanCodeInputPlugin{});
  app.add_plugin(add_tool::AddToolPlugin{});
  app.add_plugin(drag_drop::DragDropPlugin{});
  app.add_plugin(mouse_interaction::MouseInteractionPlugin{});
  app.add_plugin(box_select::BoxSelectPlugin{});
  app.add_plugin(camera::CameraPlugin{});
  app.add_plugin(workspace::WorkspacePlugin{});
  app.add_plugin(material::MaterialPlugin{});
  app.add_plugin(sync_graph::SyncGraphPlugin{});
  app.add_plugin(instruction::InstructionPlugin{});
  app.add_plugin(delete_tool::DeleteToolPlugin{});
  app.add_plugin(hotkeys::HotkeysPlugin{});
  app.add_plugin(hoverable::HoverablePlugin{});
  app.add_plugin(edit_node::EditNodePlugin{});
  app.add_plugin(thumbnail::ThumbnailPlugin{});
  app.add_plugin(export_::ExportPlugin{});
  app.add_plugin(none_tool::NoneToolPlugin{});
  app.add_plugin(node_state::NodeStatePlugin{});
  app.add_plugin(thumbnail_state::ThumbnailStatePlugin{});
  app.add_plugin(undo::undo_command_manager::UndoCommandManagerPlugin{});
  app.add_plugin(undo::undo_redo_tool::UndoRedoToolPlugin{});
}

bool stop_processing(ecs::World& world) {
  auto processor = world.resource<shared::SharedTextureProcessor>();
  if (!processor || !processor->get().processor || processor->get().processor->stop()) return true;
  spdlog::warn("A node was still being processed; quitting without it");
  return false;
}

}  // namespace tavrel
