/*
 * Drags between slot positions with the mouse and checks the resulting edges, their sprites and
 * the undo steps. A plain drag makes a new edge; with Ctrl held it picks up the edges already at
 * the slot and moves or removes them. The fixture holds three nodes and a baseline count of undo
 * steps, which connect renews so that new_steps counts only what came after it. Temporary grabbed
 * edges must be gone at the end of a drag, and hidden ones visible again.
 */
#include "tavrel/drag_drop/edge.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "support/editor_fixture.hpp"
#include "tavrel/drag_drop.hpp"
#include "tavrel/graph_edit/edge.hpp"

namespace tavrel::drag_drop::edge {
namespace {

using shell::MouseButton;
using tavrel_core::Edge;
using tavrel_core::NodeId;
using tavrel_core::NodeType;
using tavrel_core::SlotId;
using test::EditorFixture;
namespace keys = test::keys;

// Slot centres of the nodes below.
constexpr ecs::Vec2 kValueOut{81.0f, 49.0f};
// Slots lie 81 to either side of the node's centre, here 400 - 81 = 319. The first is 49 above the
// centre and each next one 34 lower: 49, 15, -19, -53.
constexpr ecs::Vec2 kCombineIn0{319.0f, 49.0f};
constexpr ecs::Vec2 kCombineIn1{319.0f, 15.0f};
constexpr ecs::Vec2 kCombineIn2{319.0f, -19.0f};
constexpr ecs::Vec2 kCombineIn3{319.0f, -53.0f};
constexpr ecs::Vec2 kCombineOut{481.0f, 49.0f};
constexpr ecs::Vec2 kOtherOut{81.0f, -251.0f};
// Away from any slot, so a drop here connects nothing.
constexpr ecs::Vec2 kEmpty{200.0f, 300.0f};

std::vector<Edge> sorted(std::vector<Edge> edges) {
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) {
    return std::tie(a.output_id.value, a.input_id.value, a.output_slot.value, a.input_slot.value) <
           std::tie(b.output_id.value, b.input_id.value, b.output_slot.value, b.input_slot.value);
  });
  return edges;
}

// A Value at the origin (id 0), a Combine 400 to the right (id 1), another Value below the
// first (id 2).
class EdgeDrag : public ::testing::Test {
 protected:
  EdgeDrag() {
    value = editor.node_id(editor.add_node(NodeType::Value{0.5f}, {0.0f, 0.0f}));
    combine = editor.node_id(editor.add_node(NodeType::CombineRgba{}, {400.0f, 0.0f}));
    other = editor.node_id(editor.add_node(NodeType::Value{0.25f}, {0.0f, -300.0f}));
    // Slot positions come from their global transforms, settled after a frame.
    editor.step();
    // Read last, so the steps that added the nodes are not counted.
    steps = editor.manager().undo_stack.size();
  }
  void connect(std::vector<Edge> edges) {
    std::vector<undo::UndoCommandBox> commands;
    for (const Edge& e : edges) commands.push_back(std::make_unique<graph_edit::edge::AddEdge>(e));
    editor.apply(std::move(commands));
    // Gives the new edges a frame before a drag begins, after which the baseline is taken again.
    editor.step();
    steps = editor.manager().undo_stack.size();
  }
  // Press at the first point, move through the others, release at the last.
  void drag_path(std::vector<ecs::Vec2> points, bool ctrl = false) {
    // Ctrl goes down before the press and is let go only after the frame of the release, so it is
    // held for the whole drag.
    if (ctrl) editor.press_key(keys::kLeftCtrl);
    // The cursor is on the slot one frame before the button goes down.
    editor.cursor_to(points.front());
    editor.step();
    editor.headless().press_mouse(MouseButton::Left);
    editor.step();
    for (std::size_t i = 1; i < points.size(); ++i) {
      editor.cursor_to(points[i]);
      editor.step();
    }
    // A further frame at the last point: Workspace's cursor_world stays at the press point until
    // the second frame of Dragging, so with three points it arrives here, before the release.
    editor.step();
    editor.headless().release_mouse(MouseButton::Left);
    editor.step();
    if (ctrl) editor.release_key(keys::kLeftCtrl);
    editor.step();
  }
  // The subtraction is unsigned, so the stack must not be lower than the baseline; undoing past it
  // would give a huge number.
  std::size_t new_steps() { return editor.manager().undo_stack.size() - steps; }
  // Also true if there are no edges at all, so the tests check the number of sprites as well.
  bool all_edges_visible() {
    for (auto [visibility] : editor.world().query<const shell::Visibility&, ecs::With<sync_graph::Edge>>()) {
      if (!visibility.visible) return false;
    }
    return true;
  }

  EditorFixture editor;
  NodeId value;
  NodeId combine;
  NodeId other;
  std::size_t steps = 0;
};

TEST_F(EdgeDrag, Drops) {
  struct Case {
    std::string name;
    ecs::Vec2 from;
    ecs::Vec2 to;
    bool connects;  // value's output to the combine's first or second input
  };
  // A slot is hit within less than 15 units on each axis: 15 to the side misses, while 14.5 on
  // both axes hits, though that is about 20.5 away in a straight line. The area is thus a square,
  // not a circle.
  const std::vector<Case> cases = {
      {"output onto input", kValueOut, kCombineIn0, true},
      {"input onto output", kCombineIn1, kValueOut, true},
      {"onto the start slot", kValueOut, {kValueOut.x + 10.0f, kValueOut.y + 10.0f}, false},
      {"onto another slot of the same node", kCombineIn0, kCombineOut, false},
      {"onto a slot of the same side", kValueOut, kOtherOut, false},
      {"15 units from a slot centre", kValueOut, {kCombineIn0.x + 15.0f, kCombineIn0.y}, false},
      {"just inside a slot", kValueOut, {kCombineIn0.x + 14.5f, kCombineIn0.y - 14.5f}, true},
      {"onto empty space", kValueOut, kEmpty, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorFixture& e = editor;  // one fixture: each connection is undone again
    const std::size_t before_edges = e.graph_edges().size();
    // Goes by way of the midpoint, raised by 20. For the first case that is {200, 69}; for the
    // drop on the start slot it makes the path leave the straight line.
    drag_path({c.from, {(c.from.x + c.to.x) / 2.0f, (c.from.y + c.to.y) / 2.0f + 20.0f}, c.to});
    EXPECT_EQ(e.tool_state(), ToolState::None);
    EXPECT_EQ(e.graph_edges().size(), before_edges + (c.connects ? 1u : 0u));
    EXPECT_EQ(new_steps(), c.connects ? 1u : 0u);
    // Neither the temporary edge nor the drag mark may outlive the drop, whether it connected or
    // not.
    EXPECT_EQ(e.world().query<ecs::With<GrabbedEdge>>().count(), 0u);
    EXPECT_EQ(e.world().query<ecs::With<Dragged>>().count(), 0u);
    // Taking the edge back lets a later case make the same connection: the first case and the one
    // just inside a slot both join the same two slots.
    if (c.connects) {
      ASSERT_TRUE(e.undo_step());
      EXPECT_EQ(e.graph_edges().size(), before_edges);
    }
    steps = e.manager().undo_stack.size();
  }
}

TEST_F(EdgeDrag, CtrlMovesTheThreeEdgesOfAnOutputInOneStep) {
  connect({{value, combine, SlotId{0}, SlotId{0}},
           {value, combine, SlotId{0}, SlotId{1}},
           {value, combine, SlotId{0}, SlotId{2}}});
  const std::vector<Edge> before = sorted(editor.graph_edges());
  drag_path({kValueOut, {100.0f, -100.0f}, kOtherOut}, true);
  // The edges change their output node and keep their input slots.
  EXPECT_EQ(sorted(editor.graph_edges()), sorted({{other, combine, SlotId{0}, SlotId{0}},
                                                  {other, combine, SlotId{0}, SlotId{1}},
                                                  {other, combine, SlotId{0}, SlotId{2}}}));
  EXPECT_EQ(editor.edge_sprites().size(), 3u);
  // The picked-up edges are hidden during the drag, so being in the graph isn't enough; their
  // sprites must show again.
  EXPECT_TRUE(all_edges_visible());
  // Moving three edges makes one step, so one undo returns all three to the old output.
  ASSERT_EQ(new_steps(), 1u);
  ASSERT_TRUE(editor.undo_step());
  EXPECT_EQ(sorted(editor.graph_edges()), before);
  EXPECT_EQ(editor.edge_sprites().size(), 3u);
}

TEST_F(EdgeDrag, CtrlPickUpsOfAnInput) {
  connect({{value, combine, SlotId{0}, SlotId{0}}});
  const std::vector<Edge> before = editor.graph_edges();

  // Back onto its own slot: unchanged, no step.
  drag_path({kCombineIn0, {250.0f, 150.0f}, kCombineIn0}, true);
  EXPECT_EQ(editor.graph_edges(), before);
  // Dropping on the own slot must neither lose the sprite nor leave a second one.
  EXPECT_EQ(editor.edge_sprites().size(), 1u);
  EXPECT_TRUE(all_edges_visible());
  EXPECT_EQ(new_steps(), 0u);

  // An input without an edge: nothing is picked up.
  drag_path({kCombineIn3, {250.0f, 150.0f}, kEmpty}, true);
  EXPECT_EQ(editor.graph_edges(), before);
  EXPECT_EQ(new_steps(), 0u);

  // Onto empty space: removed, and one undo brings it back.
  drag_path({kCombineIn0, {250.0f, 150.0f}, kEmpty}, true);
  EXPECT_TRUE(editor.graph_edges().empty());
  EXPECT_TRUE(editor.edge_sprites().empty());
  ASSERT_EQ(new_steps(), 1u);
  ASSERT_TRUE(editor.undo_step());
  EXPECT_EQ(editor.graph_edges(), before);
  EXPECT_EQ(editor.edge_sprites().size(), 1u);
}

TEST_F(EdgeDrag, EscapeLeavesEveryEdgeAsItWasAndVisible) {
  connect({{value, combine, SlotId{0}, SlotId{0}}, {value, combine, SlotId{0}, SlotId{3}}});
  // Entities are kept along with the edges, so the comparison at the end also fails if a sprite
  // was removed and made anew.
  const std::vector<std::pair<ecs::Entity, sync_graph::Edge>> sprites = editor.edge_sprites();
  editor.press_key(keys::kLeftCtrl);
  editor.cursor_to(kValueOut);
  editor.step();
  editor.headless().press_mouse(MouseButton::Left);
  editor.step();
  editor.cursor_to({150.0f, 200.0f});
  // Two frames: the first starts the drag and the second is in Dragging.
  editor.step(2);
  ASSERT_EQ(editor.tool_state(), ToolState::Grab(GrabToolType::Slot));
  EXPECT_FALSE(all_edges_visible());
  EXPECT_EQ((editor.world().query<ecs::With<GrabbedEdge>, ecs::With<SourceSlot>>().count()), 2u);
  // Escape comes while the button is still down; the release after it must not count as a drop.
  editor.tap_key(keys::kEscape);
  editor.headless().release_mouse(MouseButton::Left);
  editor.release_key(keys::kLeftCtrl);
  editor.step();
  EXPECT_EQ(editor.tool_state(), ToolState::None);
  EXPECT_EQ(editor.edge_sprites(), sprites);
  EXPECT_EQ(editor.graph_edges().size(), 2u);
  EXPECT_TRUE(all_edges_visible());
  EXPECT_EQ(editor.world().query<ecs::With<GrabbedEdge>>().count(), 0u);
  EXPECT_EQ(new_steps(), 0u);
}

}  // namespace
}  // namespace tavrel::drag_drop::edge
