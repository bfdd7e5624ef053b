/*
 * Drives the left mouse button in a headless editor and checks what clicks and drag starts do to
 * selection, activity and the tool state. A click selects and activates a node, marks a slot or
 * clears everything, while a drag start picks its target and hands over to the grab or box select
 * tool. The tests also count undo steps, as node selection is undoable and slot marks are not.
 * Several depend on exact frames, so cursor moves, button events and steps must stay in their
 * order.
 */
#include "tavrel/mouse_interaction/mouse_interaction.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "support/editor_fixture.hpp"
#include "tavrel/mouse_interaction/active.hpp"
#include "tavrel/mouse_interaction/select.hpp"

namespace tavrel::mouse_interaction {
namespace {

using active::Active;
using select::Selected;
using shell::MouseButton;
using tavrel_core::NodeId;
using tavrel_core::NodeType;
using test::EditorFixture;
namespace keys = test::keys;

// Reads ids instead of entities, so the result can be compared across an undo that respawns nodes.
// Selected slots are left out, as the query asks for a node id.
std::set<std::uint32_t> selected_nodes(EditorFixture& editor) {
  std::set<std::uint32_t> ids;
  for (auto [id] : editor.world().query<const shared::NodeIdComponent&, ecs::With<Selected>>()) ids.insert(id.id.value);
  return ids;
}

// Gives nothing when single() finds no match.
std::optional<std::uint32_t> active_node(EditorFixture& editor) {
  auto active = editor.world().query<const shared::NodeIdComponent&, ecs::With<Active>>().single();
  return active ? std::optional(std::get<0>(*active).id.value) : std::nullopt;
}

// Slots follow spawn order with inputs first, so this is the output of a Value, which has no
// inputs, and the first input of a Combine. A node without slots gives a default entity.
ecs::Entity first_slot(EditorFixture& editor, ecs::Entity node) {
  for (ecs::Entity child : editor.children(node)) {
    if (editor.world().has<sync_graph::Slot>(child)) return child;
  }
  return {};
}

// Left button down at `from`, then moved past the drag threshold: the frame whose drag state
// is `Starting`.
void start_drag(EditorFixture& editor, ecs::Vec2 from) {
  // The cursor gets its own frame before the press, and the press its own frame before the move.
  // The 10 units of the move are enough to pass the threshold.
  editor.cursor_to(from);
  editor.step();
  editor.headless().press_mouse(MouseButton::Left);
  editor.step();
  editor.cursor_to({from.x + 10.0f, from.y});
  editor.step();
  // A failure here leaves only this helper; the calling test goes on.
  ASSERT_EQ(editor.workspace().drag, workspace::DragState::Starting);
}

class MouseInteraction : public ::testing::Test {
 protected:
  MouseInteraction() {
    // A Value (output slot at (81, 49)) and a Combine 400 to the right.
    value = editor.add_node(NodeType::Value{0.5f}, {0.0f, 0.0f});
    combine = editor.add_node(NodeType::CombineRgba{}, {400.0f, 0.0f});
  }
  std::uint32_t id(ecs::Entity node) { return editor.node_id(node).value; }
  std::size_t steps() { return editor.manager().undo_stack.size(); }

  EditorFixture editor;
  ecs::Entity value;
  ecs::Entity combine;
};

TEST_F(MouseInteraction, ClicksSelectAndActivateOrClear) {
  // Adding the nodes in the fixture already left undo steps, so the tests count from here and not
  // from zero.
  const std::size_t before = steps();
  editor.click(MouseButton::Left, {0.0f, -20.0f});
  EXPECT_EQ(selected_nodes(editor), std::set{id(value)});
  EXPECT_EQ(active_node(editor), id(value));
  // Selecting and activating together make one step.
  EXPECT_EQ(steps(), before + 1);
  EXPECT_EQ(editor.tool_state(), ToolState::None);

  // The node that already is the only selected and active one: no step.
  editor.click(MouseButton::Left, {10.0f, -20.0f});
  EXPECT_EQ(steps(), before + 1);

  editor.click(MouseButton::Left, {400.0f, 80.0f});
  EXPECT_EQ(selected_nodes(editor), std::set{id(combine)});
  EXPECT_EQ(active_node(editor), id(combine));
  EXPECT_EQ(steps(), before + 2);

  // A slot: marked, and the node selection stays; nothing to undo.
  const ecs::Entity slot = first_slot(editor, value);
  editor.click(MouseButton::Left, {81.0f, 49.0f});
  EXPECT_TRUE(editor.world().has<Selected>(slot));
  EXPECT_EQ(selected_nodes(editor), std::set{id(combine)});
  EXPECT_EQ(steps(), before + 2);

  editor.click(MouseButton::Left, {200.0f, 300.0f});
  EXPECT_TRUE(selected_nodes(editor).empty());
  EXPECT_EQ(active_node(editor), std::nullopt);
  EXPECT_EQ(steps(), before + 3);

  // One undo step back: the Combine selected and active again.
  ASSERT_TRUE(editor.undo_step());
  // The single undo restores both selection and activity, because the click on empty space cleared
  // them in one step.
  EXPECT_EQ(selected_nodes(editor), std::set{id(combine)});
  EXPECT_EQ(active_node(editor), id(combine));
}

TEST_F(MouseInteraction, DragStartsHandOverToTheTools) {
  struct Case {
    const char* name;
    ecs::Vec2 from;
    std::set<std::uint32_t> selected_before;  // of {value, combine} by index
    ToolState tool;
    std::set<std::uint32_t> selected_after;
  };
  // The numbers in the sets are indices into `nodes`, 0 for the Value and 1 for the Combine.
  // Dragging the unselected Value replaces the selection {1} by {0}, while dragging it as part of
  // {0, 1} keeps both, so that the whole group can be moved.
  const Case cases[] = {
      {"a slot, over its node", {81.0f, 49.0f}, {}, ToolState::Grab(GrabToolType::Slot), {}},
      {"an unselected node", {0.0f, 0.0f}, {1}, ToolState::Grab(GrabToolType::Node), {0}},
      {"a selected node among several", {0.0f, 0.0f}, {0, 1}, ToolState::Grab(GrabToolType::Node), {0, 1}},
      {"empty space", {200.0f, 300.0f}, {0, 1}, ToolState::BoxSelect, {0, 1}},
  };
  const ecs::Entity nodes[] = {value, combine};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<NodeId> ids;
    for (std::uint32_t i : c.selected_before) ids.push_back(editor.node_id(nodes[i]));
    std::vector<undo::UndoCommandBox> select_them;
    // Also applied with an empty list, which clears what the case before left selected.
    select_them.push_back(std::make_unique<select::ReplaceSelection>(ids));
    editor.apply(std::move(select_them));
    const ecs::Entity other_slot = first_slot(editor, combine);
    // A slot marked beforehand shows whether the drag start clears old slot marks.
    editor.world().insert(other_slot, Selected{});

    start_drag(editor, c.from);
    EXPECT_EQ(editor.tool_state(), c.tool);
    std::set<std::uint32_t> expected;
    for (std::uint32_t i : c.selected_after) expected.insert(id(nodes[i]));
    EXPECT_EQ(selected_nodes(editor), expected);
    const bool slot_drag = c.tool == ToolState::Grab(GrabToolType::Slot);
    EXPECT_EQ(editor.world().has<Selected>(first_slot(editor, value)), slot_drag);
    // A slot drag moves the mark from the old slot to the dragged one; the other drags leave slot
    // marks alone.
    EXPECT_EQ(editor.world().has<Selected>(other_slot), !slot_drag);

    // No tool runs yet: leave it, which takes back what the drag start applied.
    editor.headless().release_mouse(MouseButton::Left);
    editor.tap_key(keys::kEscape);
    ASSERT_EQ(editor.tool_state(), ToolState::None);
    // The mark was inserted straight into the world and no undo takes it back, so it is removed by
    // hand before the next case.
    editor.world().remove<Selected>(other_slot);
    editor.world().remove<Selected>(first_slot(editor, value));
  }
}

TEST_F(MouseInteraction, OfOverlappingNodesTheOneOnTopIsActedOn) {
  auto set_z = [&](ecs::Entity node, float z) {
    editor.world().get_mut<ecs::Transform>(node)->get_mut().translation.z = z;
  };
  // With the centres at x 0 and x 100, a click at x 50 lies on both nodes.
  editor.world().get_mut<ecs::Transform>(combine)->get_mut().translation.x = 100.0f;
  set_z(value, 8.0f);
  set_z(combine, 1.0f);
  // The new positions need a frame of their own before the click relies on them.
  editor.step();
  editor.click(MouseButton::Left, {50.0f, -20.0f});
  EXPECT_EQ(active_node(editor), id(value));
  // Swapping the heights must change the winner, which rules out that spawn order or the current
  // activity decides.
  set_z(value, 1.0f);
  set_z(combine, 8.0f);
  editor.step();
  editor.click(MouseButton::Left, {51.0f, -20.0f});
  EXPECT_EQ(active_node(editor), id(combine));
}

TEST_F(MouseInteraction, NodesBroughtBackAwayFromTheCursorAreNotClicked) {
  editor.click(MouseButton::Left, {0.0f, 0.0f});
  ASSERT_EQ(selected_nodes(editor), std::set{id(value)});
  // Moves off the node before it is deleted, to a spot where nothing lies under the cursor when it
  // comes back.
  editor.cursor_to({-300.0f, 300.0f});
  editor.step();
  editor.tap_key(keys::kX);
  ASSERT_FALSE(editor.node_entity(editor.node_id(value)).has_value() && editor.world().is_alive(value));
  // Both keys go down before the step, so the frame sees the chord Ctrl+Z.
  editor.press_key(keys::kLeftCtrl);
  editor.press_key(keys::kZ);
  editor.step();
  editor.release_key(keys::kZ);
  editor.release_key(keys::kLeftCtrl);
  editor.step();  // the node is back, spawned hovered
  // A click where the cursor has stood all along, on empty space.
  editor.headless().press_mouse(MouseButton::Left);
  // The button is driven by hand, since click() takes a position and this press has to come
  // without any cursor move.
  editor.step();
  editor.headless().release_mouse(MouseButton::Left);
  editor.step();
  // The node came back away from the cursor, so the press must count as one on empty space. If the
  // hover mark from its spawn were believed, the node would be selected instead.
  EXPECT_TRUE(selected_nodes(editor).empty());
  EXPECT_EQ(active_node(editor), std::nullopt);
}

// A press acts on what is under the cursor in its own frame: the cursor may get there in
// that very frame, or stand still where a drag just ended.
TEST(MouseInteractionPress, ActsOnWhatIsUnderTheCursorInItsFrame) {
  // Slots sit 81 to the side of a node's centre: the Value at x 0 has its output at 81, and the
  // Combine at x 400 has its first input at 400 - 81 = 319.
  const ecs::Vec2 value_out{81.0f, 49.0f};
  const ecs::Vec2 combine_in{319.0f, 49.0f};
  struct Case {
    const char* name;
    bool after_edge_drag;  // else the cursor comes from empty space in the frame of the press
    bool drag;             // else a click
  };
  const Case cases[] = {
      {"a drag from a slot reached in the press frame", false, true},
      {"a click on a slot reached in the press frame", false, false},
      {"a drag where an edge drag ended", true, true},
      {"a click where an edge drag ended", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorFixture editor;
    editor.add_node(NodeType::Value{0.5f}, {0.0f, 0.0f});
    const ecs::Entity target = editor.add_node(NodeType::CombineRgba{}, {400.0f, 0.0f});
    const ecs::Entity slot = first_slot(editor, target);
    if (c.after_edge_drag) {
      // Connects the two slots and leaves the cursor on the input, so the press below follows
      // without a move.
      editor.drag(MouseButton::Left, value_out, combine_in);
      ASSERT_EQ(editor.graph_edges().size(), 1u);
      ASSERT_EQ(editor.tool_state(), ToolState::None);
    } else {
      editor.cursor_to({200.0f, 300.0f});
      // Gives the editor a frame with the cursor over nothing, so no earlier hover on the slot can
      // help.
      editor.step();
      // No step follows on purpose: the move and the press must fall into the same frame.
      editor.cursor_to(combine_in);
    }
    editor.headless().press_mouse(MouseButton::Left);
    editor.step();
    if (c.drag) {
      editor.cursor_to({combine_in.x + 10.0f, combine_in.y});
      editor.step();
      EXPECT_EQ(editor.tool_state(), ToolState::Grab(GrabToolType::Slot));
    } else {
      editor.headless().release_mouse(MouseButton::Left);
      editor.step();
      EXPECT_EQ(editor.tool_state(), ToolState::None);
    }
    // Click and drag both have to find the slot; they differ only in whether the grab tool starts.
    EXPECT_TRUE(editor.world().has<Selected>(slot));
    editor.headless().release_mouse(MouseButton::Left);
    editor.tap_key(keys::kEscape);
  }
}

TEST_F(MouseInteraction, WhileAToolIsActiveTheButtonDoesNothingHere) {
  // F12 enters Process, which stands here for an active tool.
  editor.tap_key(keys::kF12);
  const std::size_t before = steps();
  editor.click(MouseButton::Left, {0.0f, 0.0f});
  // The helper still expects the drag state to reach Starting, so drags are tracked while a tool
  // is active and only their effect is held back.
  start_drag(editor, {400.0f, 0.0f});
  EXPECT_EQ(editor.tool_state(), ToolState::Process);
  EXPECT_TRUE(selected_nodes(editor).empty());
  // An unchanged count shows that nothing was applied, not even a selection that was undone again.
  EXPECT_EQ(steps(), before);
}

}  // namespace
}  // namespace tavrel::mouse_interaction
