/*
 * Checks the colours that nodes and their slots get from the active, selected and hovered markers.
 * The tests put the markers on entities directly, without mouse input, run a frame and read the
 * sprite's colour. For a node the strongest marker alone decides the grey; for a slot the type
 * gives a base colour that selection and hover brighten.
 */
#include "tavrel/material.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "shell/sprite.hpp"
#include "support/editor_fixture.hpp"
#include "tavrel/hoverable.hpp"
#include "tavrel/mouse_interaction/active.hpp"
#include "tavrel/mouse_interaction/select.hpp"
#include "tavrel/sync_graph.hpp"

namespace tavrel::material {
namespace {

using mouse_interaction::active::Active;
using mouse_interaction::select::Selected;
using test::EditorFixture;

// Names the wanted combination in the order active, selected, hovered, which the braces in the
// tables rely on.
struct Marks {
  bool active;
  bool selected;
  bool hovered;
};

// Sets exactly the given combination. All three markers are removed first, because the node test
// reuses one entity and would otherwise carry marks from one case into the next.
void mark(ecs::World& world, ecs::Entity e, Marks marks) {
  world.remove<Active>(e);
  world.remove<Selected>(e);
  world.remove<hoverable::Hovered>(e);
  if (marks.active) world.insert(e, Active{});
  if (marks.selected) world.insert(e, Selected{});
  if (marks.hovered) world.insert(e, hoverable::Hovered{});
}

shell::Color colour(EditorFixture& editor, ecs::Entity e) { return editor.world().get<shell::Sprite>(e)->color; }

// The slot children of a node, in spawn order.
std::vector<ecs::Entity> slots(EditorFixture& editor, ecs::Entity node) {
  std::vector<ecs::Entity> out;
  for (ecs::Entity child : editor.children(node)) {
    if (editor.world().has<sync_graph::Slot>(child)) out.push_back(child);
  }
  return out;
}

TEST(Material, NodeColoursFollowActivitySelectionAndHover) {
  struct Case {
    Marks marks;
    float grey;
  };
  // The order of precedence is active, selected, hovered, none, and marks do not add up: selected
  // and hovered gives 0.25, the same as selected alone.
  const Case cases[] = {
      {{true, true, true}, 0.0f},    {{true, false, false}, 0.0f},  {{false, true, true}, 0.25f},
      {{false, true, false}, 0.25f}, {{false, false, true}, 0.35f}, {{false, false, false}, 0.4f},
  };
  EditorFixture editor;
  const ecs::Entity node = editor.spawn_node(tavrel_core::NodeType::Value{1.0f}, {0.0f, 0.0f});
  editor.step();  // the hover test of the new entities
  for (const Case& c : cases) {
    mark(editor.world(), node, c.marks);
    editor.step();
    EXPECT_EQ(colour(editor, node), shell::Color::rgba(c.grey, c.grey, c.grey, 1.0f)) << c.grey;
  }
}

TEST(Material, SlotColoursFollowTheTypeSelectionAndHover) {
  struct Case {
    tavrel_core::NodeType kind;
    std::size_t slot;
    Marks marks;
    shell::Color expected;
  };
  // Brightness is 1.0 when selected, 0.8 when hovered and 0.7 otherwise; active has no effect on a
  // slot. The hovered Combine output has the base (1.0, 0.8, 0.6), so it shows (0.8, 0.64, 0.48).
  // Index 4 is that output, as the four inputs are spawned before it.
  const Case cases[] = {
      // Combine: gray inputs, an RGBA output; Mix: gray-or-RGBA slots.
      {tavrel_core::NodeType::CombineRgba{},
       0,
       {false, false, false},
       shell::Color::rgb(0.9f * 0.7f, 0.9f * 0.7f, 0.9f * 0.7f)},
      {tavrel_core::NodeType::CombineRgba{},
       4,
       {false, false, true},
       shell::Color::rgb(0.8f, 0.8f * 0.8f, 0.6f * 0.8f)},
      {tavrel_core::NodeType::Mix{}, 0, {false, true, true}, shell::Color::rgb(0.6f, 1.0f, 0.8f)},
      {tavrel_core::NodeType::Mix{}, 2, {true, false, false}, shell::Color::rgb(0.6f * 0.7f, 1.0f * 0.7f, 0.8f * 0.7f)},
  };
  for (const Case& c : cases) {
    EditorFixture editor;
    const ecs::Entity node = editor.spawn_node(c.kind, {0.0f, 0.0f});
    // at() throws on an index the node does not have, so a wrong row fails instead of reading past
    // the list.
    const ecs::Entity slot = slots(editor, node).at(c.slot);
    editor.step();  // the hover test of the new entities
    mark(editor.world(), slot, c.marks);
    // The parent carries all three marks in each case, so a slot that took its brightness from the
    // node would show the wrong colour.
    mark(editor.world(), node, {true, true, true});
    editor.step();
    EXPECT_EQ(colour(editor, slot), c.expected) << "slot " << c.slot;
  }
}

}  // namespace
}  // namespace tavrel::material
