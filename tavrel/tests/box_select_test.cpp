/*
 * Drags rectangles over three fixed nodes and checks which end up selected, whether an undo step
 * was made and that the rectangle entity is gone afterwards. The selection changes on release, not
 * during the drag, and Escape ends the drag without changing it. The fixture is built anew for
 * each test, but the cases inside the first test share one editor, so each starts with the
 * selection the last one left.
 */
#include "tavrel/box_select.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/editor_fixture.hpp"
#include "tavrel/mouse_interaction/active.hpp"
#include "tavrel/mouse_interaction/select.hpp"

namespace tavrel::box_select {
namespace {

using mouse_interaction::active::Active;
using mouse_interaction::select::Selected;
using shell::MouseButton;
using tavrel_core::NodeId;
using tavrel_core::NodeType;
using test::EditorFixture;
namespace keys = test::keys;

// Nodes at the origin (id 0), 400 to the right (id 1) and 400 up (id 2), each 192 square.
class BoxSelection : public ::testing::Test {
 protected:
  BoxSelection() {
    for (const ecs::Vec2 at : {ecs::Vec2{0.0f, 0.0f}, ecs::Vec2{400.0f, 0.0f}, ecs::Vec2{0.0f, 400.0f}}) {
      nodes.push_back(editor.add_node(NodeType::Value{0.5f}, at));
    }
    editor.step();
  }
  std::set<std::uint32_t> selected() {
    std::set<std::uint32_t> ids;
    for (auto [id] : editor.world().query<const shared::NodeIdComponent&, ecs::With<Selected>>()) {
      ids.insert(id.id.value);
    }
    return ids;
  }
  std::size_t boxes() { return editor.world().query<ecs::With<BoxSelect>>().count(); }

  EditorFixture editor;
  // In the order of creation, so the index equals the node id.
  std::vector<ecs::Entity> nodes;
};

TEST_F(BoxSelection, EveryDirectionAndEdgesThatOnlyMeet) {
  struct Case {
    std::string name;
    ecs::Vec2 from;
    ecs::Vec2 to;
    std::set<std::uint32_t> selected;
  };
  // A node reaches 96 from its centre, so the first spans -96 to 96 and the others begin at 304.
  // Edges that only meet count as a hit: a box from x 96 takes the first node, and one up to y 304
  // takes the third. Ending at x 303 misses the second node by 1.
  const std::vector<Case> cases = {
      {"up right", {-150.0f, -150.0f}, {150.0f, 150.0f}, {0}},
      {"down left", {150.0f, 150.0f}, {-150.0f, -150.0f}, {0}},
      {"down right", {-150.0f, 150.0f}, {150.0f, -150.0f}, {0}},
      {"up left", {150.0f, -150.0f}, {-150.0f, 150.0f}, {0}},
      {"right edge on the first node's, left short of the second's", {96.0f, -300.0f}, {303.0f, 150.0f}, {0}},
      {"top edge on the third node's bottom", {-300.0f, 200.0f}, {300.0f, 304.0f}, {2}},
      {"over two, partly", {-300.0f, -200.0f}, {330.0f, 100.0f}, {0, 1}},
      {"nothing", {-300.0f, -200.0f}, {-250.0f, -300.0f}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t steps = editor.manager().undo_stack.size();
    const std::set<std::uint32_t> before = selected();
    editor.drag(MouseButton::Left, c.from, c.to);
    EXPECT_EQ(editor.tool_state(), ToolState::None);
    EXPECT_EQ(selected(), c.selected);
    EXPECT_EQ(boxes(), 0u);
    // A step is made only if the selection changed. The first case goes from nothing to {0} and
    // adds one; the next three select {0} again and add none.
    EXPECT_EQ(editor.manager().undo_stack.size(), steps + (before == c.selected ? 0u : 1u));
  }
}

TEST_F(BoxSelection, ANodeOutsideLosesItsSelectionAndActiveMarkAndUndoRestoresThem) {
  // Within the second node, whose y range is -96 to 96.
  editor.click(MouseButton::Left, {400.0f, -60.0f});
  ASSERT_TRUE(editor.world().has<Active>(nodes[1]));
  editor.drag(MouseButton::Left, {-150.0f, -150.0f}, {150.0f, 150.0f});
  EXPECT_EQ(selected(), std::set<std::uint32_t>{0});
  EXPECT_FALSE(editor.world().has<Active>(nodes[1]));
  // One undo brings back both the selection and the active mark.
  ASSERT_TRUE(editor.undo_step());
  EXPECT_EQ(selected(), std::set<std::uint32_t>{1});
  EXPECT_TRUE(editor.world().has<Active>(nodes[1]));
}

TEST_F(BoxSelection, DuringTheDragTheRectangleFollowsAndAReleaseRightAfterTheStartCounts) {
  editor.cursor_to({-120.0f, 0.0f});
  editor.step();
  editor.headless().press_mouse(MouseButton::Left);
  editor.step();
  // The box now covers x -120 to -90 and overlaps the first node, which starts at -96, by 6.
  editor.cursor_to({-90.0f, 10.0f});
  editor.step();
  ASSERT_EQ(editor.tool_state(), ToolState::BoxSelect);
  ASSERT_EQ(boxes(), 1u);
  EXPECT_TRUE(selected().empty());
  // Released in the frame right after the drag began: the drag state passes through Dragging to
  // Dropped within this one step.
  editor.headless().release_mouse(MouseButton::Left);
  editor.step();
  EXPECT_EQ(selected(), std::set<std::uint32_t>{0});
  EXPECT_EQ(boxes(), 0u);
}

TEST_F(BoxSelection, EscapeChangesNothingAndRemovesTheRectangle) {
  editor.cursor_to({-300.0f, -300.0f});
  editor.step();
  editor.headless().press_mouse(MouseButton::Left);
  editor.step();
  editor.cursor_to({300.0f, 300.0f});
  // It takes three frames for Workspace's cursor_world to leave the press point: one to start the
  // drag, one to enter Dragging, and one in which it follows the cursor.
  editor.step(3);
  ASSERT_EQ(boxes(), 1u);
  const auto box = editor.world().query<const BoxSelect&, const ecs::Transform&, const shell::Sprite&>().single();
  ASSERT_TRUE(box);
  EXPECT_EQ(std::get<0>(*box).start, (ecs::Vec2{-300.0f, -300.0f}));
  EXPECT_EQ(std::get<0>(*box).end, (ecs::Vec2{300.0f, 300.0f}));
  // The sprite sits at the middle of start and end, here 0, and at depth 10.
  EXPECT_EQ(std::get<1>(*box).translation, (ecs::Vec3{0.0f, 0.0f, 10.0f}));
  // The size is start minus end, so it is negative for a drag up and to the right: -300 - 300 =
  // -600.
  EXPECT_EQ(std::get<2>(*box).custom_size, (shell::Vec2{-600.0f, -600.0f}));
  const std::size_t steps = editor.manager().undo_stack.size();
  editor.tap_key(keys::kEscape);
  // The box covers the first node, so this release would select it if the drag were still on.
  editor.headless().release_mouse(MouseButton::Left);
  editor.step();
  EXPECT_EQ(editor.tool_state(), ToolState::None);
  EXPECT_TRUE(selected().empty());
  EXPECT_EQ(boxes(), 0u);
  EXPECT_EQ(editor.manager().undo_stack.size(), steps);
}

}  // namespace
}  // namespace tavrel::box_select
