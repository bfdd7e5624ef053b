/*
 * Lets the user type a new name for an RGBA output node. edit_name_enter fills the help text with
 * a prompt and the current name, and edit_name_update edits that second section in place through
 * read_typed, whose commit callback queues the rename and a Checkpoint.
 */
#include "edit_node/field_systems.hpp"

#include <memory>

#include <spdlog/spdlog.h>

#include "tavrel/graph_edit/node_property.hpp"

namespace tavrel::edit_node::name {

namespace {

// Names end up in exported file names: no control character gets in, whatever the backend
// sends (8 and 13 are the field's own keys).
bool accepts(char32_t c) { return c >= 32 && c != 127; }

}  // namespace

void edit_name_enter(HelpTexts texts, ActiveNodes nodes, ecs::Res<shared::MainLiveGraph> graph) {
  shell::UiText* text = help_text(texts);
  const auto id = edited_node(nodes);
  if (text == nullptr || !id) return;
  const auto node = graph->graph->read()->node(*id);
  if (!node) return;
  text->sections[0].value = "Name: ";
  const auto* output = node->node_type.as<tavrel_core::NodeType::OutputRgba>();
  // The section is the typing buffer itself, so the user goes on from the current name; it starts
  // empty on any other kind of node.
  text->sections[1].value = output != nullptr ? output->name : "";
}

void edit_name_update(ecs::Local<bool> skip, EditStates states, TypedChars chars, HelpTexts texts, ActiveNodes nodes,
                      ecs::Res<shared::MainLiveGraph> graph, ecs::State<EditState> edit_state,
                      ecs::ResMut<undo::UndoCommandManager> manager) {
  if (!field_reads(*skip, *states, EditState::Name)) return;
  shell::UiText* text = help_text(texts);
  const auto id = edited_node(nodes);
  if (text == nullptr || !id) return;
  const auto commit = [&](const std::string& typed) {
    // The old name is read at commit, not taken from the text section, which by then holds the
    // typed characters.
    const auto current = graph_edit::output_node_name(*id, *graph->graph->read());
    if (!current) {
      spdlog::warn("Invalid name");
      return;
    }
    manager.get_mut().push_back(std::make_unique<graph_edit::GuiUndoCommand<std::string>>(*id, *current, typed));
    manager.get_mut().push_back(std::make_unique<undo::Checkpoint>());
  };
  read_typed(chars, text->sections[1].value, accepts, commit, edit_state, *skip);
}

}  // namespace tavrel::edit_node::name
