/*
 * Lets the user pin a node's resize policy to one of its input slots by typing the slot's
 * position. The enter system writes the prompt and empties the typed text; the update system then
 * feeds typed digits into that same text until Enter commits them. The commit does not change the
 * node itself: it queues an undo command holding the old and new policy, followed by a checkpoint.
 * Both systems do nothing without a help text and an edited node.
 */
#include "edit_node/field_systems.hpp"

#include <charconv>
#include <memory>
#include <optional>
#include <string_view>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "tavrel/graph_edit/node_property.hpp"

namespace tavrel::edit_node::slot {

using tavrel_core::ResizePolicy;

namespace {

// The whole text must be a number that fits 32 bits: "007" gives 7, while "4294967296" is out of
// range and gives nothing, as does the empty text.
std::optional<std::uint32_t> parse_position(std::string_view text) {
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool accepts(char32_t c) { return c >= U'0' && c <= U'9'; }

}  // namespace

void edit_specific_slot_enter(HelpTexts texts, ActiveNodes nodes, ecs::Res<shared::MainLiveGraph> graph,
                              ecs::State<EditState> edit_state) {
  shell::UiText* text = help_text(texts);
  const auto id = edited_node(nodes);
  if (text == nullptr || !id) return;
  const auto node = graph->graph->read()->node(*id);
  if (node) {
    const auto slots = node->node_type.input_slots();
    // Without input slots there is nothing to choose, so the field closes again at once. The
    // return also keeps slots.size() - 1 below from wrapping around at zero.
    if (slots.empty()) {
      spdlog::warn("The node doesn't have any input slots");
      (void)edit_state.replace(EditState::Outer);
      return;
    }
    const ResizePolicy& policy = node->resize_policy;
    // The current slot is read just when the policy's tag says it holds one. Otherwise the range
    // is shown: three slots give "0 through 2".
    text->sections[0].value = policy.tag() == ResizePolicy::SpecificSlot
                                  ? fmt::format("Current: {}\nNew: ", display_text(policy.slot()))
                                  : fmt::format("Available slots are 0 through {}\nChoice: ", slots.size() - 1);
  }
  text->sections[1].value.clear();
}

void edit_specific_slot_update(ecs::Local<bool> skip, EditStates states, TypedChars chars, HelpTexts texts,
                               ActiveNodes nodes, ecs::Res<shared::MainLiveGraph> graph,
                               ecs::State<EditState> edit_state, ecs::ResMut<undo::UndoCommandManager> manager) {
  if (!field_reads(*skip, *states, EditState::Slot)) return;
  shell::UiText* text = help_text(texts);
  const auto id = edited_node(nodes);
  if (text == nullptr || !id) return;
  const auto commit = [&](const std::string& typed) {
    // A return from this lambda refuses the input but does not keep the field open, since
    // read_typed goes back to Outer after the commit either way.
    const auto position = parse_position(typed);
    if (!position) {
      spdlog::error("Could not parse the input as a number: {}", typed);
      return;
    }
    const auto lock = graph->graph->read();
    const auto node = lock->node(*id);
    if (!node) {
      spdlog::error("The node you're trying to edit does not exist: {}", display_text(*id));
      return;
    }
    const auto policy = graph_edit::node_resize_policy(*id, *lock);
    const auto slots = node->node_type.input_slots();
    // The typed number is an index into the input slots, not a slot id; with two slots, 0 and 1
    // pass and 2 is refused. The index is turned into the slot's id below, and that id is what the
    // policy stores.
    if (*position >= slots.size() || !policy) {
      spdlog::warn("That slot does not exist: {}", *position);
      return;
    }
    manager.get_mut().push_back(std::make_unique<graph_edit::GuiUndoCommand<ResizePolicy>>(
        *id, *policy, ResizePolicy::specific_slot(slots[*position].slot_id)));
    manager.get_mut().push_back(std::make_unique<undo::Checkpoint>());
  };
  read_typed(chars, text->sections[1].value, accepts, commit, edit_state, *skip);
}

}  // namespace tavrel::edit_node::slot
