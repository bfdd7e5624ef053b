/*
 * Lets the user type a new float for the edited node. The enter system shows the current value and
 * empties the typed text; the update system collects digits and full stops, and Enter parses them
 * and queues an undo command plus a checkpoint. A text that does not parse is logged and queues
 * nothing.
 */
#include "edit_node/field_systems.hpp"

#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>
#include <string_view>

#include <spdlog/spdlog.h>

#include "tavrel/graph_edit/node_property.hpp"

namespace tavrel::edit_node::value {

namespace {

// Digits with at most one full stop, anywhere, and at least one digit. A number beyond the
// float range is refused rather than stored as an infinity; one too small becomes the
// nearest float.
std::optional<float> parse_value(std::string_view text) {
  const auto digits = std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  const auto stops = std::count(text.begin(), text.end(), '.');
  // Digits and stops together must account for the whole text, which rules out signs, exponents
  // and spaces: "1.5" has 2 + 1 = 3 characters and passes, "1e5" has 2 of 3 and fails.
  if (digits == 0 || stops > 1 || static_cast<std::size_t>(digits + stops) != text.size()) return std::nullopt;
  float value = 0.0f;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  // This can come before the range check because from_chars moves the end past the whole number
  // even when the value is out of range.
  if (end != text.data() + text.size()) return std::nullopt;
  if (error == std::errc::result_out_of_range) {
    // Out of range is an overflow when the whole part has a digit other than 0.
    const std::string_view whole = text.substr(0, text.find('.'));
    // For "0.00…01" the whole part is "0", so the number was too small and becomes 0. A whole part
    // such as "1000…" has a nonzero digit and is refused. The whole part of ".00…01" is empty and
    // also counts as too small.
    if (whole.find_first_not_of('0') != std::string_view::npos) return std::nullopt;
    return 0.0f;
  }
  if (error != std::errc{}) return std::nullopt;
  return value;
}

bool accepts(char32_t c) { return (c >= U'0' && c <= U'9') || c == U'.'; }

}  // namespace

void edit_value_enter(HelpTexts texts, ActiveNodes nodes, ecs::Res<shared::MainLiveGraph> graph) {
  shell::UiText* text = help_text(texts);
  const auto id = edited_node(nodes);
  if (text == nullptr || !id) return;
  // A node without a value leaves both sections of the help text as they were.
  const auto current = graph_edit::node_value(*id, *graph->graph->read());
  if (!current) return;
  text->sections[0].value = "Current value: " + tavrel_core::float_text(*current) + "\nNew: ";
  text->sections[1].value.clear();
}

void edit_value_update(ecs::Local<bool> skip, EditStates states, TypedChars chars, HelpTexts texts, ActiveNodes nodes,
                       ecs::Res<shared::MainLiveGraph> graph, ecs::State<EditState> edit_state,
                       ecs::ResMut<undo::UndoCommandManager> manager) {
  if (!field_reads(*skip, *states, EditState::Value)) return;
  shell::UiText* text = help_text(texts);
  const auto id = edited_node(nodes);
  if (text == nullptr || !id) return;
  const auto commit = [&](const std::string& typed) {
    // The old value is read again at commit time rather than kept from the prompt, so the undo
    // command records what the node holds now.
    const auto current = graph_edit::node_value(*id, *graph->graph->read());
    const auto parsed = parse_value(typed);
    if (!current || !parsed) {
      spdlog::warn("Invalid number format, should be for instance 0.3");
      return;
    }
    manager.get_mut().push_back(std::make_unique<graph_edit::GuiUndoCommand<float>>(*id, *current, *parsed));
    manager.get_mut().push_back(std::make_unique<undo::Checkpoint>());
  };
  read_typed(chars, text->sections[1].value, accepts, commit, edit_state, *skip);
}

}  // namespace tavrel::edit_node::value
