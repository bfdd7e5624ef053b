/*
 * Checks the commands that add and remove edges, on both sides they touch: the edges in the graph
 * and the sprites that draw them. The fixture builds four edges between six nodes; the tests then
 * look at these, or add or remove one and compare graph, sprites, undo stack or warnings with what
 * was there before. A sprite stores the end points it was laid with, so after a node's transform
 * is changed directly it takes a step and a new add before the two agree again.
 */
#include "tavrel/graph_edit/edge.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <spdlog/common.h>

#include "ecs/transform.hpp"
#include "support/editor_fixture.hpp"
#include "tavrel/thumbnail.hpp"

namespace tavrel::graph_edit::edge {
namespace {

using tavrel_core::Edge;
using tavrel_core::NodeId;
using tavrel_core::NodeType;
using tavrel_core::SlotId;
using test::EditorFixture;
using undo::UndoCommandBox;
using thumbnail::ThumbnailState;

// Two values into a mix that feeds a second mix, and a combine into a separate; every edge
// made through `AddEdge`, one step each.
class EdgeCommands : public ::testing::Test {
 protected:
  // The nodes are member initialisers, so they exist before this body adds edges between them.
  // Clearing the log last means that problems() reports only what a test causes itself.
  EdgeCommands() {
    for (const Edge& e : {edge(v1, m, 0), edge(v2, m, 1), edge(m, m2, 0), edge(c, s, 0)}) {
      std::vector<UndoCommandBox> step;
      step.push_back(std::make_unique<AddEdge>(e));
      editor.apply(std::move(step));
    }
    editor.clear_logs();
  }

  NodeId id(ecs::Entity node) { return editor.node_id(node); }
  // The output slot is fixed at 0, which is enough for the sources used here; the input slot picks
  // the place on the target.
  Edge edge(ecs::Entity from, ecs::Entity to, std::uint32_t input_slot) {
    return Edge{id(from), id(to), SlotId{0}, SlotId{input_slot}};
  }
  // The world position of a node's slot, from its node's translation.
  ecs::Vec2 slot_at(ecs::Entity node, float x, float y) {
    // Global positions follow a changed Transform only after a step, so a test that moves a node
    // has to step before asking.
    const ecs::Vec3 at = editor.world().get<ecs::GlobalTransform>(node)->translation;
    return {at.x + x, at.y + y};
  }
  std::optional<sync_graph::Edge> sprite_of(const Edge& e) {
    for (const auto& [entity, shown] : editor.edge_sprites()) {
      // Compared as graph edges, which leaves the stored positions out: a sprite that lies in the
      // wrong place is still found.
      if (core_edge(shown) == e) return shown;
    }
    return std::nullopt;
  }
  std::vector<sync_graph::Edge> sprites() {
    std::vector<sync_graph::Edge> shown;
    for (const auto& [entity, e] : editor.edge_sprites()) shown.push_back(e);
    return shown;
  }
  // Warnings and errors since the last clear.
  std::vector<std::string> problems() {
    std::vector<std::string> lines;
    for (const auto& line : editor.logs()) {
      if (line.level >= spdlog::level::warn) lines.push_back(line.text);
    }
    return lines;
  }
  void add_edge_step(const Edge& e) {
    std::vector<UndoCommandBox> step;
    step.push_back(std::make_unique<AddEdge>(e));
    editor.apply(std::move(step));
  }

  EditorFixture editor;
  ecs::Entity v1 = editor.add_node(NodeType::Value{1.0f}, {-400.0f, 200.0f});
  ecs::Entity v2 = editor.add_node(NodeType::Value{0.5f}, {-400.0f, -200.0f});
  ecs::Entity m = editor.add_node(NodeType::Mix{}, {0.0f, 0.0f});
  ecs::Entity m2 = editor.add_node(NodeType::Mix{}, {400.0f, 0.0f});
  ecs::Entity c = editor.add_node(NodeType::CombineRgba{}, {0.0f, 400.0f});
  ecs::Entity s = editor.add_node(NodeType::SeparateRgba{}, {400.0f, 400.0f});
};

bool same_set(std::vector<Edge> a, std::vector<Edge> b) {
  // The size check comes first because is_permutation with three iterators reads as many elements
  // of b as a has, and would run past the end of a shorter b.
  return a.size() == b.size() && std::is_permutation(a.begin(), a.end(), b.begin());
}
bool same_set(std::vector<sync_graph::Edge> a, std::vector<sync_graph::Edge> b) {
  return a.size() == b.size() && std::is_permutation(a.begin(), a.end(), b.begin());
}

TEST_F(EdgeCommands, EdgesAreSpawnedBetweenTheirSlots) {
  const std::optional<sync_graph::Edge> shown = sprite_of(edge(v2, m, 1));
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->start, slot_at(v2, 81.0f, 49.0f));
  // Input slot 1 sits at 15 above its node's position and slot 0 at 49, so taking the wrong slot
  // shows as a shift of 34.
  EXPECT_EQ(shown->end, slot_at(m, -81.0f, 15.0f));
  EXPECT_EQ(shown->output_slot, (sync_graph::Slot{id(v2), tavrel_core::Side::Output, SlotId{0}}));
  EXPECT_EQ(shown->input_slot, (sync_graph::Slot{id(m), tavrel_core::Side::Input, SlotId{1}}));
  EXPECT_EQ(editor.graph_edges().size(), 4u);
  EXPECT_EQ(editor.manager().undo_stack.size(), 4u + 6u);  // the nodes' steps and the edges'

  // Drawn as a black bar from end to end.
  editor.step();
  for (const auto& [entity, e] : editor.edge_sprites()) {
    const shell::SpriteDraw* drawn = editor.headless().draw_list().sprite_for(entity);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->tint, shell::Color::black());
    EXPECT_FLOAT_EQ(drawn->size.x, std::hypot(e.start.x - e.end.x, e.start.y - e.end.y));
    EXPECT_FLOAT_EQ(drawn->size.y, 5.0f);
  }
}

TEST_F(EdgeCommands, ADropOntoAnOccupiedSlotReplacesItsEdgeAsOneStep) {
  const Edge old_edge = edge(v1, m, 0);
  const Edge new_edge = edge(v2, m, 0);
  const std::vector<Edge> edges_before = editor.graph_edges();
  const std::vector<sync_graph::Edge> sprites_before = sprites();
  const sync_graph::Edge old_sprite = *sprite_of(old_edge);
  const std::size_t steps = editor.manager().undo_stack.size();

  add_edge_step(new_edge);
  const std::vector<Edge> edges = editor.graph_edges();
  EXPECT_EQ(std::count(edges.begin(), edges.end(), old_edge), 0);
  EXPECT_EQ(std::count(edges.begin(), edges.end(), new_edge), 1);
  EXPECT_EQ(edges.size(), edges_before.size());
  EXPECT_FALSE(sprite_of(old_edge));
  ASSERT_TRUE(sprite_of(new_edge));
  EXPECT_EQ(sprite_of(new_edge)->start, slot_at(v2, 81.0f, 49.0f));
  ASSERT_EQ(editor.manager().undo_stack.size(), steps + 1);
  // One entry on the stack holds both halves, so a single undo takes out the new edge and brings
  // back the old one.
  EXPECT_EQ(editor.manager().undo_stack.back()->debug_text(), "[RemoveGuiEdge(" + sync_graph::debug_text(old_sprite) +
                                                                  "), AddEdgeOnly(" +
                                                                  tavrel_core::node_graph::debug_text(new_edge) + ")]");
  EXPECT_EQ(problems(), std::vector<std::string>{});

  ASSERT_TRUE(editor.undo_step());
  // Compared without regard to order, because an edge that was taken out and put back may come at
  // another place in the list.
  EXPECT_TRUE(same_set(editor.graph_edges(), edges_before));
  EXPECT_TRUE(same_set(sprites(), sprites_before));
}

// The graph would refuse these: the edge in the slot stays, and no step is stored.
TEST_F(EdgeCommands, ARefusedDropChangesNothing) {
  // The first three aim at slots that already have an edge (c into s, v2 into m, v1 into m), so
  // removing the old edge before checking the new one would show. The cycle arises because m
  // already feeds m2.
  const struct {
    const char* name;
    Edge edge;
  } cases[] = {
      {"gray into an RGBA input", edge(v1, s, 0)},
      {"a cycle", edge(m2, m, 1)},
      {"an unknown node", Edge{NodeId{99}, id(m), SlotId{0}, SlotId{0}}},
      {"an unknown slot", edge(v1, m2, 7)},
  };
  for (const auto& refused : cases) {
    SCOPED_TRACE(refused.name);
    const std::vector<Edge> edges_before = editor.graph_edges();
    const std::vector<sync_graph::Edge> sprites_before = sprites();
    const std::size_t steps = editor.manager().undo_stack.size();
    editor.clear_logs();
    add_edge_step(refused.edge);
    EXPECT_EQ(editor.graph_edges(), edges_before);
    EXPECT_EQ(sprites(), sprites_before);
    EXPECT_EQ(editor.manager().undo_stack.size(), steps);
    EXPECT_TRUE(editor.manager().unsaved_commands.empty());
    EXPECT_EQ(problems(), std::vector<std::string>{"tried creating invalid connection"});
  }
}

TEST_F(EdgeCommands, ReAddingAnEdgeLaysItFromWhereItsSlotsAreNow) {
  editor.world().get_mut<ecs::Transform>(v1)->get_mut().translation = {-400.0f, 600.0f, 1.0f};
  editor.step();  // the slots' global positions follow
  const Edge e = edge(v1, m, 0);
  // Makes sure the sprite still lies at the old place; otherwise the checks after the add would
  // pass without it doing anything.
  ASSERT_NE(sprite_of(e)->start, slot_at(v1, 81.0f, 49.0f));
  const std::size_t steps = editor.manager().undo_stack.size();

  add_edge_step(e);
  const std::vector<Edge> edges = editor.graph_edges();
  EXPECT_EQ(std::count(edges.begin(), edges.end(), e), 1);
  EXPECT_EQ(editor.edge_sprites().size(), 4u);
  // With v1 now at (-400, 600) this is (-319, 649).
  EXPECT_EQ(sprite_of(e)->start, slot_at(v1, 81.0f, 49.0f));
  EXPECT_EQ(sprite_of(e)->end, slot_at(m, -81.0f, 49.0f));
  EXPECT_EQ(editor.manager().undo_stack.size(), steps + 1);
}

TEST_F(EdgeCommands, RemovingAnEdgeSpriteAsksForTheInputNodesThumbnail) {
  // Both start as Present, so a change to Missing can only come from the removal, and the output
  // node shows that it is not touched.
  for (ecs::Entity node : {v1, m}) editor.world().insert(node, ThumbnailState::Present);
  const Edge e = edge(v1, m, 0);
  const std::vector<Edge> edges_before = editor.graph_edges();
  ecs::Entity sprite{};
  for (const auto& [entity, shown] : editor.edge_sprites()) {
    if (core_edge(shown) == e) sprite = entity;
  }

  remove_gui_edge(editor.world(), e);
  EXPECT_FALSE(editor.world().is_alive(sprite));
  EXPECT_EQ(editor.thumbnail_state(m), ThumbnailState::Missing);
  EXPECT_EQ(editor.thumbnail_state(v1), ThumbnailState::Present);
  EXPECT_EQ(editor.graph_edges(), edges_before);  // the graph is not its business
  EXPECT_TRUE(editor.logged("removed gui edge: " + ecs::debug_text(sprite)));
}

TEST_F(EdgeCommands, RemovingAnEdgeThatIsNotThereLogsIt) {
  // Both nodes exist and slot 1 of m2 is free, so just the edge itself is missing.
  const Edge absent = edge(v1, m2, 1);
  const std::vector<sync_graph::Edge> sprites_before = sprites();
  remove_edge(editor.world(), absent);
  EXPECT_EQ(problems(), std::vector<std::string>{"Couldn't find the edge to remove: " +
                                                 tavrel_core::node_graph::debug_text(absent)});
  EXPECT_EQ(sprites(), sprites_before);
  EXPECT_EQ(editor.graph_edges().size(), 4u);
}

}  // namespace
}  // namespace tavrel::graph_edit::edge
