/*
 * Walks the node editor through its states by key: Tab opens the information on the active node, a
 * letter opens a menu or a field, and a digit picks an entry or leads on to a field. The tests
 * follow the tool state, the edit state and the edit target side by side, and compare the help
 * text with what each state should show. Choices are checked on the node itself and on the undo
 * stack. Most steps use a tap, which takes two frames; where the exact frame matters, press and
 * release are stepped by hand.
 */
#include "tavrel/edit_node/edit_node.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "edit_node/node_editor_fixture.hpp"

namespace tavrel::edit_node {
namespace {

using tavrel_core::MixType;
using tavrel_core::NodeType;
using tavrel_core::ResizeFilter;
using tavrel_core::ResizePolicy;
namespace keys = test::keys;

// The fixture is a base class, so the tests call its helpers directly.
class NodeEditor : public ::testing::Test, protected test::NodeEditorFixture {};

TEST_F(NodeEditor, TabWithoutAnActiveNodeEntersAndLeavesInOneFrame) {
  // Checked after the press frame alone: the tool must already be closed again before the key is
  // released.
  editor.press_key(keys::kTab);
  editor.step();
  EXPECT_EQ(editor.tool_state(), ToolState::None);
  EXPECT_EQ(edit_state(), EditState::None);
  editor.release_key(keys::kTab);
  editor.step();
  EXPECT_EQ(shown(1), tool_list());
  EXPECT_NE(tool_list().find("Tab: Edit active\n"), std::string::npos);
}

TEST_F(NodeEditor, TabOpensTheInformationAndLeavesFromIt) {
  const auto id = open_on(NodeType::Value{1.0f});
  EXPECT_EQ(editor.tool_state(), ToolState::EditNode);
  EXPECT_EQ(edit_state(), EditState::Outer);
  EXPECT_EQ(shown(1), node_info(node(id)));
  // From the outer state Tab closes the tool, while from a menu it only goes back one level.
  tap(keys::kTab);
  EXPECT_EQ(editor.tool_state(), ToolState::None);
  EXPECT_EQ(edit_state(), EditState::None);
  EXPECT_EQ(shown(1), tool_list());
}

TEST_F(NodeEditor, KeysApplyOnlyToTheirKinds) {
  // A row that expects Outer is a key that the kind ignores; N, for instance, opens the name for
  // OutputRgba but not for OutputGray.
  const struct {
    NodeType node_type;
    std::uint32_t key;
    EditState opened;
  } cases[] = {
      {NodeType::Mix{}, keys::kT, EditState::Inner},
      {NodeType::Value{1.0f}, keys::kT, EditState::Outer},
      {NodeType::Value{1.0f}, keys::kV, EditState::Value},
      {NodeType::Mix{}, keys::kV, EditState::Outer},
      {NodeType::OutputRgba{"out"}, keys::kN, EditState::Name},
      {NodeType::OutputGray{"out"}, keys::kN, EditState::Outer},
      {NodeType::InputGray{"in"}, keys::kN, EditState::Outer},
      {NodeType::InputRgba{"in"}, keys::kN, EditState::Outer},
      {NodeType::CombineRgba{}, keys::kR, EditState::Inner},
      {NodeType::CombineRgba{}, keys::kF, EditState::Inner},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(display_text(c.node_type) + " " + std::to_string(c.key));
    open_on(c.node_type);
    ASSERT_EQ(edit_state(), EditState::Outer);
    tap(c.key);
    EXPECT_EQ(edit_state(), c.opened);
    EXPECT_EQ(editor.tool_state(), ToolState::EditNode);
    // Escape leaves the whole tool from a menu or a field too. The next row relies on that, since
    // its Tab would otherwise meet an editor that is already open.
    tap(keys::kEscape);
    ASSERT_EQ(editor.tool_state(), ToolState::None);
  }
}

TEST_F(NodeEditor, SeveralKeysInOneFrameActOnce) {
  open_on(NodeType::Mix{});
  // R (19) comes before T (20) and F (33) in code order.
  editor.press_key(keys::kF);
  editor.press_key(keys::kT);
  editor.press_key(keys::kR);
  editor.step();
  // The keys went down as F, T, R, so the menu that opens follows the key codes and not the order
  // of pressing.
  EXPECT_EQ(edit_state(), EditState::Inner);
  EXPECT_EQ(instruction(1), resize_policy_menu());
  EXPECT_EQ(editor.world().resource<std::optional<EditTarget>>()->get(), EditTarget::ResizePolicy);
}

TEST_F(NodeEditor, MenuDigitsQueueOneStepEach) {
  // A digit has two codes, one on the number row and one on the keypad: digit(2) is 3 and
  // keypad(2) is 80. The rows mix both.
  struct Case {
    std::uint32_t menu_key;
    std::uint32_t digit_key;
    std::function<bool(const tavrel_core::Node&)> holds;
  };
  // The rows share one node, so their order matters: within a menu no row picks what the row
  // before it has set, and a choice that did nothing would show. In the filter menu 0 and 2 both
  // give Triangle, hence the Nearest between them.
  const std::vector<Case> cases = {
      {keys::kR, keys::digit(2), [](const auto& n) { return n.resize_policy == ResizePolicy::LeastPixels; }},
      {keys::kR, keys::keypad(3), [](const auto& n) { return n.resize_policy == ResizePolicy::LargestAxes; }},
      {keys::kR, keys::digit(4), [](const auto& n) { return n.resize_policy == ResizePolicy::SmallestAxes; }},
      {keys::kR, keys::keypad(1), [](const auto& n) { return n.resize_policy == ResizePolicy::MostPixels; }},
      {keys::kF, keys::digit(1), [](const auto& n) { return n.resize_filter == ResizeFilter::Nearest; }},
      {keys::kF, keys::keypad(0), [](const auto& n) { return n.resize_filter == ResizeFilter::Triangle; }},
      {keys::kF, keys::keypad(1), [](const auto& n) { return n.resize_filter == ResizeFilter::Nearest; }},
      {keys::kF, keys::digit(2), [](const auto& n) { return n.resize_filter == ResizeFilter::Triangle; }},
      {keys::kT, keys::digit(0),
       [](const auto& n) { return n.node_type.template as<NodeType::Mix>()->mix_type == MixType::Power; }},
      {keys::kT, keys::keypad(2),
       [](const auto& n) { return n.node_type.template as<NodeType::Mix>()->mix_type == MixType::Subtract; }},
      {keys::kT, keys::digit(4),
       [](const auto& n) { return n.node_type.template as<NodeType::Mix>()->mix_type == MixType::Divide; }},
  };
  const auto id = open_on(NodeType::Mix{});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.menu_key) + " " + std::to_string(c.digit_key));
    const std::size_t steps = undo_steps();
    tap(c.menu_key);
    ASSERT_EQ(edit_state(), EditState::Inner);
    tap(c.digit_key);
    EXPECT_EQ(edit_state(), EditState::Outer);
    // The target is cleared with the choice, or the next menu would start with a stale one.
    EXPECT_FALSE(editor.world().resource<std::optional<EditTarget>>()->get().has_value());
    EXPECT_EQ(undo_steps(), steps + 1);
    EXPECT_TRUE(c.holds(node(id)));
  }
  // The last row changed the mix type from Subtract to Divide, but the text names only the node
  // type, so both sides read Mix.
  EXPECT_EQ(top_step(), "GuiUndoCommand { contact_info: " + debug_text(id) + ", from: Mix, to: Mix }");
}

TEST_F(NodeEditor, DigitsWithoutAnEntryAndTabLeaveTheMenuUnchanged) {
  // The ignored digits lie outside the menu's entries, such as 7 for the policy or 3 for the
  // filter.
  const struct {
    std::uint32_t menu_key;
    std::uint32_t ignored;
  } cases[] = {{keys::kR, keys::digit(7)},  {keys::kR, keys::keypad(9)}, {keys::kF, keys::digit(3)},
               {keys::kF, keys::keypad(9)}, {keys::kT, keys::digit(6)},  {keys::kT, keys::keypad(8)}};
  const auto id = open_on(NodeType::Mix{});
  const std::size_t steps = undo_steps();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.menu_key) + " " + std::to_string(c.ignored));
    tap(c.menu_key);
    tap(c.ignored);
    EXPECT_EQ(edit_state(), EditState::Inner);
    // The menu is still open after the ignored digit, so this Tab returns to the information and
    // the tool stays on.
    tap(keys::kTab);
    EXPECT_EQ(edit_state(), EditState::Outer);
    EXPECT_EQ(editor.tool_state(), ToolState::EditNode);
  }
  EXPECT_EQ(undo_steps(), steps);
  EXPECT_EQ(instruction(1), node_info(node(id)));
}

TEST_F(NodeEditor, PolicyDigitsFiveSixAndZeroOpenTheFields) {
  // 0 on the number row and 6 on the keypad lead to the same size field.
  const struct {
    std::uint32_t key;
    EditState field;
  } cases[] = {
      {keys::digit(5), EditState::Slot}, {keys::keypad(6), EditState::Size}, {keys::digit(0), EditState::Size}};
  open_on(NodeType::Mix{});
  for (const auto& c : cases) {
    tap(keys::kR);
    tap(c.key);
    EXPECT_EQ(edit_state(), c.field);
    // The field keeps the target of the menu it came from, so the policy is still what is being
    // edited.
    EXPECT_EQ(editor.world().resource<std::optional<EditTarget>>()->get(), EditTarget::ResizePolicy);
    // The keys were tapped without typed characters, so Enter closes an empty field and the next
    // row starts from the information again.
    enter();
    ASSERT_EQ(edit_state(), EditState::Outer);
  }
}

TEST_F(NodeEditor, ChoosingTheCurrentValueIsStillAStepAndProcessesAgain) {
  const auto id = add_active(NodeType::Value{1.0f});
  const ecs::Entity entity = *editor.node_entity(id);
  // The log line awaited below starts from Clean, so the node has to get there before the choice
  // is made.
  ASSERT_TRUE(editor.step_until([&] { return editor.node_state(entity) == tavrel_core::NodeState::Clean; }));
  tap(keys::kTab);
  const std::size_t steps = undo_steps();
  // Drops the lines of the first processing, which could otherwise satisfy the search below.
  editor.clear_logs();
  tap(keys::kF);
  // Triangle is what a new node already has, as the step's from and to show.
  tap(keys::digit(2));
  EXPECT_EQ(undo_steps(), steps + 1);
  EXPECT_EQ(top_step(), "GuiUndoCommand { contact_info: " + debug_text(id) + ", from: Triangle, to: Triangle }");
  // Dirty, or already further when the engine was quicker than the frame.
  EXPECT_TRUE(editor.step_until([&] {
    const auto texts = editor.log_texts();
    return std::any_of(texts.begin(), texts.end(),
                       [](const std::string& t) { return t.starts_with("State changed from Clean to "); });
  }));
}

TEST_F(NodeEditor, TheInformationShowsTheNewValueFromTheFrameAfterTheChoice) {
  const auto id = open_on(NodeType::Value{1.0f});
  tap(keys::kR);
  editor.press_key(keys::digit(3));
  // The frame that takes the digit still displays the menu. A tap would run the release frame as
  // well and hide this, so the two are stepped separately.
  editor.step();
  EXPECT_EQ(shown(1), resize_policy_menu());
  editor.release_key(keys::digit(3));
  editor.step();
  EXPECT_EQ(node(id).resize_policy, ResizePolicy::LargestAxes);
  EXPECT_EQ(shown(1), node_info(node(id)));
  EXPECT_NE(shown(1).find(fmt::format("({})", display_text(ResizePolicy(ResizePolicy::LargestAxes)))), std::string::npos);
}

TEST_F(NodeEditor, LosingTheActiveNodeLeavesTheTool) {
  const auto id = open_on(NodeType::Value{1.0f});
  std::vector<undo::UndoCommandBox> commands;
  // The node stays in the graph and only stops being active, which is enough to close the editor.
  commands.push_back(std::make_unique<mouse_interaction::active::MakeNodeNotActiveOnly>(id));
  editor.apply(std::move(commands));
  editor.step();
  EXPECT_EQ(editor.tool_state(), ToolState::None);
  EXPECT_EQ(edit_state(), EditState::None);
}

}  // namespace
}  // namespace tavrel::edit_node
