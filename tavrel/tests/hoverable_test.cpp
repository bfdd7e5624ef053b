/*
 * Moves the cursor over spawned nodes and checks which entities carry the Hovered mark after a
 * frame. The marks are tested again when the cursor moves or an entity is new, so the tests either
 * move the cursor or deliberately keep it still.
 */
#include "tavrel/hoverable.hpp"

#include <gtest/gtest.h>

#include "support/editor_fixture.hpp"
#include "tavrel/drag_drop.hpp"
#include "tavrel/sync_graph.hpp"

namespace tavrel::hoverable {
namespace {

using test::EditorFixture;

bool hovered(EditorFixture& editor, ecs::Entity e) { return editor.world().has<Hovered>(e); }

TEST(Hoverable, InsideIsStrictlyInsideTheSprite) {
  // The node covers x from 4 to 196 and y from -96 to 96, its slot x from 4 to 34 and y from 34 to
  // 64. A cursor on an edge is outside: x = 4 misses both, while (4.5, 49) hits both.
  struct Case {
    ecs::Vec2 cursor;
    bool node;
    bool first_input;
  };
  // A Combine node at (100, 0): 192 × 192, its first input slot 30 × 30 at (19, 49).
  const Case cases[] = {
      {{100.0f, 0.0f}, true, false},  {{4.0f, 0.0f}, false, false},   {{4.5f, 49.0f}, true, true},
      {{196.0f, 0.0f}, false, false}, {{195.5f, 95.5f}, true, false}, {{100.0f, -96.0f}, false, false},
      {{34.0f, 49.0f}, true, false},  {{19.0f, 64.0f}, true, false},  {{19.0f, 63.5f}, true, true},
  };
  EditorFixture editor;
  const ecs::Entity node = editor.spawn_node(tavrel_core::NodeType::CombineRgba{}, {100.0f, 0.0f});
  ecs::Entity slot{};
  // Children come in spawn order, so the first one with a Slot is the first input.
  for (ecs::Entity child : editor.children(node)) {
    if (editor.world().has<sync_graph::Slot>(child)) {
      slot = child;
      break;
    }
  }
  for (const Case& c : cases) {
    editor.cursor_to(c.cursor);
    editor.step();
    EXPECT_EQ(hovered(editor, node), c.node) << c.cursor.x << ", " << c.cursor.y;
    EXPECT_EQ(hovered(editor, slot), c.first_input) << c.cursor.x << ", " << c.cursor.y;
  }
}

TEST(Hoverable, MarksStayWhileTheCursorIsStillAndDraggedEntitiesAreLeftAlone) {
  EditorFixture editor;
  const ecs::Entity node = editor.spawn_node(tavrel_core::NodeType::Value{1.0f}, {0.0f, 0.0f});
  editor.cursor_to({10.0f, 10.0f});
  editor.step();
  ASSERT_TRUE(hovered(editor, node));
  // Moved away under a still cursor: still hovered.
  editor.world().get_mut<ecs::Transform>(node)->get_mut().translation.x = 500.0f;
  editor.step(2);
  EXPECT_TRUE(hovered(editor, node));
  // Dragged: not re-tested when the cursor moves.
  editor.world().insert(node, drag_drop::Dragged{{0.0f, 0.0f}});
  editor.cursor_to({-300.0f, 0.0f});
  editor.step();
  EXPECT_TRUE(hovered(editor, node));
  editor.world().remove<drag_drop::Dragged>(node);
  // One unit is enough: any movement has the node tested again now that it is no longer dragged.
  editor.cursor_to({-301.0f, 0.0f});
  editor.step();
  EXPECT_FALSE(hovered(editor, node));
}

TEST(Hoverable, ANodeSpawnedAwayFromAStillCursorLosesItsMark) {
  EditorFixture editor;
  editor.cursor_to({0.0f, 0.0f});
  editor.step();
  const ecs::Entity far = editor.spawn_node(tavrel_core::NodeType::Value{1.0f}, {400.0f, 0.0f});
  const ecs::Entity near = editor.spawn_node(tavrel_core::NodeType::Value{1.0f}, {20.0f, 0.0f});
  // Nodes start out hovered wherever the cursor is, and the mark is right only after the next
  // frame. That frame must test new entities even though the cursor has not moved.
  ASSERT_TRUE(hovered(editor, far));
  editor.step();
  EXPECT_FALSE(hovered(editor, far));
  EXPECT_TRUE(hovered(editor, near));
}

}  // namespace
}  // namespace tavrel::hoverable
