/*
 * Drives a node drag through the headless editor and checks where the nodes and the edge between
 * them end up. A shared fixture builds the graph and notes the undo count, then each test presses,
 * moves and releases the mouse with frames stepped in between, since input takes effect when a
 * frame runs. Node positions come from the world's transforms and edge ends from the edge sprites,
 * so both have to agree. Commit, cancel and first person mode are covered.
 */
#include "tavrel/drag_drop/node.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "support/editor_fixture.hpp"
#include "tavrel/drag_drop.hpp"
#include "tavrel/graph_edit/edge.hpp"
#include "tavrel/mouse_interaction/select.hpp"

namespace tavrel::drag_drop::node {
namespace {

using shell::MouseButton;
using tavrel_core::Edge;
using tavrel_core::NodeId;
using tavrel_core::NodeType;
using tavrel_core::SlotId;
using test::EditorFixture;
namespace keys = test::keys;

// A Value at the origin feeding the first input of a Combine 400 to the right, both selected.
class NodeDrag : public ::testing::Test {
 protected:
  NodeDrag() {
    value = editor.node_id(editor.add_node(NodeType::Value{0.5f}, {0.0f, 0.0f}));
    combine = editor.node_id(editor.add_node(NodeType::CombineRgba{}, {400.0f, 0.0f}));
    std::vector<undo::UndoCommandBox> commands;
    commands.push_back(std::make_unique<graph_edit::edge::AddEdge>(Edge{value, combine, SlotId{0}, SlotId{0}}));
    commands.push_back(
        std::make_unique<mouse_interaction::select::ReplaceSelection>(std::vector<NodeId>{value, combine}));
    editor.apply(std::move(commands));
    // Counted after the setup, so a test can compare against it and see only what its own drag
    // added.
    steps = editor.manager().undo_stack.size();
  }

  ecs::Vec2 at(NodeId id) {
    return editor.world().get<ecs::Transform>(*editor.node_entity(id))->translation.truncate();
  }
  // The fixture has a single edge, so index 0 is always it; the pair holds the sprite entity first
  // and the edge data second.
  sync_graph::Edge edge() { return editor.edge_sprites().at(0).second; }
  // The edge sprite lies between its ends, as long as they are apart.
  void expect_laid(const sync_graph::Edge& e) {
    // For ends (81, 49) and (319, 49) the sprite is centred on (200, 49) and 238 long.
    const ecs::Entity sprite = editor.edge_sprites().at(0).first;
    const auto* transform = editor.world().get<ecs::Transform>(sprite);
    const auto* s = editor.world().get<shell::Sprite>(sprite);
    EXPECT_FLOAT_EQ(transform->translation.x, (e.start.x + e.end.x) / 2.0f);
    EXPECT_FLOAT_EQ(transform->translation.y, (e.start.y + e.end.y) / 2.0f);
    EXPECT_FLOAT_EQ(s->custom_size->x, std::hypot(e.start.x - e.end.x, e.start.y - e.end.y));
  }
  // The press needs a frame of its own before the cursor moves; the 10 pixel move then turns it
  // into a drag. A failed ASSERT here returns from this helper only, and the calling test goes on.
  void press_and_start(ecs::Vec2 from) {
    editor.cursor_to(from);
    editor.step();
    editor.headless().press_mouse(MouseButton::Left);
    editor.step();
    editor.cursor_to({from.x + 10.0f, from.y});
    editor.step();
    ASSERT_EQ(editor.tool_state(), ToolState::Grab(GrabToolType::Node));
  }

  EditorFixture editor;
  NodeId value;
  NodeId combine;
  std::size_t steps = 0;
};

// The edge is 319 - 81 = 238 long before the drag and 419 - 181 = 238 after it, because both of
// its nodes shift by the same amount.
TEST_F(NodeDrag, TwoNodesMoveTogetherTheirEdgeKeepsItsLengthAndUndoRedoRelayIt) {
  const sync_graph::Edge before = edge();
  EXPECT_EQ(before.start, (ecs::Vec2{81.0f, 49.0f}));
  EXPECT_EQ(before.end, (ecs::Vec2{319.0f, 49.0f}));

  press_and_start({0.0f, -60.0f});
  // The shift counts from the press at (0, -60), not from the point 10 pixels on where the drag
  // began: (60, -90) gives (60, -30), which takes the start from (81, 49) to (141, 19).
  editor.cursor_to({60.0f, -90.0f});
  editor.step();
  editor.step();
  // Under way: both ends follow the cursor.
  EXPECT_EQ(edge().start, (ecs::Vec2{141.0f, 19.0f}));
  EXPECT_EQ(edge().end, (ecs::Vec2{379.0f, 19.0f}));
  expect_laid(edge());

  // The total is now (100, -50) from the press, not added on top of the earlier shift.
  editor.cursor_to({100.0f, -110.0f});
  editor.step();
  editor.headless().release_mouse(MouseButton::Left);
  editor.step();
  EXPECT_EQ(editor.tool_state(), ToolState::None);
  EXPECT_EQ(at(value), (ecs::Vec2{100.0f, -50.0f}));
  EXPECT_EQ(at(combine), (ecs::Vec2{500.0f, -50.0f}));
  EXPECT_EQ(edge().start, (ecs::Vec2{181.0f, -1.0f}));
  EXPECT_EQ(edge().end, (ecs::Vec2{419.0f, -1.0f}));
  expect_laid(edge());
  // Two nodes moved, yet the release adds one step, so a single undo brings both back.
  ASSERT_EQ(editor.manager().undo_stack.size(), steps + 1);
  EXPECT_NE(editor.manager().undo_stack.back()->debug_text().find("MoveNodeUndo { node_id: NodeId(0)"),
            std::string::npos);

  ASSERT_TRUE(editor.undo_step());
  EXPECT_EQ(at(value), (ecs::Vec2{0.0f, 0.0f}));
  EXPECT_EQ(at(combine), (ecs::Vec2{400.0f, 0.0f}));
  EXPECT_EQ(edge().start, before.start);
  EXPECT_EQ(edge().end, before.end);
  expect_laid(edge());
  ASSERT_TRUE(editor.redo_step());
  EXPECT_EQ(at(value), (ecs::Vec2{100.0f, -50.0f}));
  EXPECT_EQ(edge().start, (ecs::Vec2{181.0f, -1.0f}));
  expect_laid(edge());
}

TEST_F(NodeDrag, EscapePutsNodesAndEdgesBackWithoutAnUndoStep) {
  const sync_graph::Edge before = edge();
  press_and_start({400.0f, -60.0f});
  // Shifts by (-100, 160) from the press at (400, -60), this time grabbing the other selected
  // node.
  editor.cursor_to({300.0f, 100.0f});
  editor.step(2);
  // Proves the drag had moved the edge; without it the checks below would also pass if nothing had
  // happened.
  ASSERT_NE(edge().start, before.start);
  editor.tap_key(keys::kEscape);
  // The button is still down when Escape cancels, so its later release must not commit a move.
  editor.headless().release_mouse(MouseButton::Left);
  editor.step();
  EXPECT_EQ(editor.tool_state(), ToolState::None);
  EXPECT_EQ(at(value), (ecs::Vec2{0.0f, 0.0f}));
  EXPECT_EQ(at(combine), (ecs::Vec2{400.0f, 0.0f}));
  EXPECT_EQ(edge(), before);
  expect_laid(edge());
  // A cancelled drag must also take its temporary components off the node, not just restore the
  // position.
  EXPECT_FALSE(editor.world().has<ecs::Parent>(*editor.node_entity(value)));
  EXPECT_FALSE(editor.world().has<Dragged>(*editor.node_entity(value)));
  EXPECT_EQ(editor.manager().undo_stack.size(), steps);
}

TEST_F(NodeDrag, InFirstPersonTheNodesStayWhereTheyAreUntilRelease) {
  editor.tap_key(keys::kGrave);
  // The press point is the one that grabs the nodes in the first test, so the mode switched by the
  // key before it is what makes the difference.
  editor.drag(MouseButton::Left, {0.0f, -60.0f}, {150.0f, -200.0f});
  EXPECT_EQ(editor.tool_state(), ToolState::None);
  EXPECT_EQ(at(value), (ecs::Vec2{0.0f, 0.0f}));
  EXPECT_EQ(at(combine), (ecs::Vec2{400.0f, 0.0f}));
  EXPECT_EQ(edge().start, (ecs::Vec2{81.0f, 49.0f}));
}

}  // namespace
}  // namespace tavrel::drag_drop::node
