#pragma once
// The node editor driven through the headless editor: a node added with `AddNode`, made
// active with `MakeNodeActive`, keys and typed characters, and what the help text shows.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ecs/query.hpp"
#include "shell/text.hpp"
#include "support/editor_fixture.hpp"
#include "tavrel/edit_node/edit_state.hpp"
#include "tavrel/instruction.hpp"
#include "tavrel/mouse_interaction/active.hpp"

namespace tavrel::edit_node::test {

namespace keys {
using namespace tavrel::test::keys;
inline constexpr std::uint32_t kR = 19;
inline constexpr std::uint32_t kT = 20;
inline constexpr std::uint32_t kF = 33;
inline constexpr std::uint32_t kV = 47;
inline constexpr std::uint32_t kN = 49;
inline constexpr std::uint32_t kKeypadEnter = 0xE01C;
// The number row: 1 ... 9 are 2 ... 10, 0 is 11.
constexpr std::uint32_t digit(int d) { return d == 0 ? 11u : static_cast<std::uint32_t>(d + 1); }
// The keypad: 7 8 9 / 4 5 6 / 1 2 3 / 0.
constexpr std::uint32_t keypad(int d) {
  constexpr std::uint32_t codes[] = {82, 79, 80, 81, 75, 76, 77, 71, 72, 73};
  return codes[d];
}
}  // namespace keys

class NodeEditorFixture {
 public:
  tavrel::test::EditorFixture editor;

  // A node of the kind added as one undo step and made active.
  tavrel_core::NodeId add_active(tavrel_core::NodeType node_type) {
    const ecs::Entity entity = editor.add_node(std::move(node_type), {0.0f, 0.0f});
    const tavrel_core::NodeId id = editor.node_id(entity);
    std::vector<undo::UndoCommandBox> commands;
    commands.push_back(std::make_unique<mouse_interaction::active::MakeNodeActive>(id));
    editor.apply(std::move(commands));
    return id;
  }
  // The same, with the editor opened on it.
  tavrel_core::NodeId open_on(tavrel_core::NodeType node_type) {
    const tavrel_core::NodeId id = add_active(std::move(node_type));
    tap(keys::kTab);
    return id;
  }

  // Press (with what it types) in one frame, release in the next.
  void tap(std::uint32_t code, std::u32string_view typed = {}) { editor.tap_key(code, typed); }
  // Characters typed with no key of the editor's own, in one frame.
  void type(std::u32string_view text) {
    editor.headless().type(text);
    editor.step();
  }
  void enter() { tap(keys::kEnter, U"\r"); }

  EditState edit_state() {
    const EditState* state = editor.headless().state<EditState>();
    return state ? *state : EditState::None;
  }
  // The displayed sections of the help text.
  std::string shown(std::size_t section) {
    for (auto [text] : editor.world().query<const shell::UiText&, ecs::With<instruction::InstructionMarker>>()) {
      return section < text.sections.size() ? text.sections[section].value : "";
    }
    return "";
  }
  std::string instruction(std::uint8_t section) {
    const auto& sections = editor.world().resource<instruction::Instructions>()->get().sections;
    const auto it = sections.find(section);
    return it == sections.end() ? "" : it->second;
  }
  // The level of the first log line with the text.
  std::optional<spdlog::level::level_enum> level_of(std::string_view text) {
    for (const auto& line : editor.logs()) {
      if (line.text == text) return line.level;
    }
    return std::nullopt;
  }
  tavrel_core::Node node(tavrel_core::NodeId id) { return *editor.main_graph()->read()->node(id); }
  std::size_t undo_steps() { return editor.manager().undo_stack.size(); }
  std::string top_step() {
    const auto& stack = editor.manager().undo_stack;
    return stack.empty() ? "" : stack.back()->debug_text();
  }
  std::string tool_list() {
    std::string list;
    for (const auto& line : editor.world().resource<instruction::ToolList>()->get().lines) list += line + "\n";
    return list;
  }
};

}  // namespace tavrel::edit_node::test
