/*
 * Lets the user type a fixed size for a node's resize policy. edit_specific_size_enter writes the
 * prompt and empties the typing buffer; edit_specific_size_update filters the characters, and its
 * commit callback parses the text, checks the limits and queues the new policy with a Checkpoint.
 */
#include "edit_node/field_systems.hpp"

#include <charconv>
#include <memory>
#include <optional>
#include <string_view>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "tavrel/graph_edit/node_property.hpp"

namespace tavrel::edit_node::size {

using tavrel_core::ResizePolicy;

namespace {

// The whole text must be one number that fits 32 bits: from_chars stops at the first character it
// cannot use, so end shows leftovers, and 4294967296 gives a range error.
std::optional<std::uint32_t> dimension(std::string_view text) {
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Two numbers joined by one x; a zero side gives no image to show or export, so it is refused.
std::optional<tavrel_core::Size> parse_size(std::string_view text) {
  // Splits at the first x. In "1x2x3" the height part is "2x3", where parsing stops early, so the
  // text is refused.
  const auto x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const auto width = dimension(text.substr(0, x));
  const auto height = dimension(text.substr(x + 1));
  if (!width || !height || *width == 0 || *height == 0) return std::nullopt;
  return tavrel_core::Size{*width, *height};
}

// Filters single characters only; where the x stands and how often is left to parse_size.
bool accepts(char32_t c) { return (c >= U'0' && c <= U'9') || c == U'x'; }

}  // namespace

void edit_specific_size_enter(HelpTexts texts, ActiveNodes nodes, ecs::Res<shared::MainLiveGraph> graph) {
  shell::UiText* text = help_text(texts);
  const auto id = edited_node(nodes);
  if (text == nullptr || !id) return;
  const auto node = graph->graph->read()->node(*id);
  if (node) {
    const ResizePolicy& policy = node->resize_policy;
    // The tag is tested first, so size() is read only from a policy that carries one.
    text->sections[0].value = policy.tag() == ResizePolicy::SpecificSize
                                  ? fmt::format("Current: {}x{}\nNew: ", policy.size().width, policy.size().height)
                                  : "Example format: 256x256\nNew: ";
  }
  text->sections[1].value.clear();
}

void edit_specific_size_update(ecs::Local<bool> skip, EditStates states, TypedChars chars, HelpTexts texts,
                               ActiveNodes nodes, ecs::Res<shared::MainLiveGraph> graph,
                               ecs::State<EditState> edit_state, ecs::ResMut<undo::UndoCommandManager> manager) {
  if (!field_reads(*skip, *states, EditState::Size)) return;
  shell::UiText* text = help_text(texts);
  const auto id = edited_node(nodes);
  if (text == nullptr || !id) return;
  const auto commit = [&](const std::string& typed) {
    const auto policy = graph_edit::node_resize_policy(*id, *graph->graph->read());
    const auto size = parse_size(typed);
    if (!policy || !size) {
      spdlog::warn("Invalid size format, should be for instance 256x256");
      return;
    }
    // The core cannot make such an image, and a node that fails stops all processing.
    if (size->width > tavrel_core::max_image_side || size->height > tavrel_core::max_image_side) {
      spdlog::warn("Invalid size, a side can be at most {} pixels", tavrel_core::max_image_side);
      return;
    }
    // The old value is the whole policy, so undoing brings back a policy of another kind too, not
    // just earlier numbers.
    manager.get_mut().push_back(
        std::make_unique<graph_edit::GuiUndoCommand<ResizePolicy>>(*id, *policy, ResizePolicy::specific_size(*size)));
    manager.get_mut().push_back(std::make_unique<undo::Checkpoint>());
  };
  read_typed(chars, text->sections[1].value, accepts, commit, edit_state, *skip);
}

}  // namespace tavrel::edit_node::size
