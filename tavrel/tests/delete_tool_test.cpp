/*
 * Selects nodes, presses the delete keys and checks that nodes, edges and edge sprites go together
 * and return with one undo. Setup goes through the same commands as the editor's own edits, by way
 * of connect and select. Other tests cover selected entities that are no deletable nodes, and the
 * order in which keys pressed in one frame are handled.
 */
#include "tavrel/delete_tool.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "support/editor_fixture.hpp"
#include "tavrel/mouse_interaction/select.hpp"
#include "tavrel/system_phase.hpp"
#include "tavrel/graph_edit/edge.hpp"

namespace tavrel::delete_tool {
namespace {

using mouse_interaction::select::Selected;
using tavrel_core::Edge;
using tavrel_core::NodeId;
using tavrel_core::NodeType;
using tavrel_core::SlotId;
using test::EditorFixture;
namespace keys = test::keys;

// Undo may bring edges back in another order, so both lists are sorted before they are compared.
// Taking the vector by value leaves the caller's list alone.
std::vector<Edge> sorted(std::vector<Edge> edges) {
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) {
    return std::tie(a.output_id, a.input_id, a.output_slot, a.input_slot) <
           std::tie(b.output_id, b.input_id, b.output_slot, b.input_slot);
  });
  return edges;
}

// The node must have an entity; the lookup is dereferenced unchecked.
ecs::Vec3 at(EditorFixture& editor, NodeId id) {
  return editor.world().get<ecs::Transform>(*editor.node_entity(id))->translation;
}

// The arguments pair each node with its slot, while Edge takes both nodes first and then both
// slots.
void connect(EditorFixture& editor, NodeId from, SlotId out, NodeId to, SlotId in) {
  std::vector<undo::UndoCommandBox> commands;
  commands.push_back(std::make_unique<graph_edit::edge::AddEdge>(Edge{from, to, out, in}));
  editor.apply(std::move(commands));
}

// Replaces the selection as a whole, so nodes selected earlier and not listed here lose their
// mark.
void select(EditorFixture& editor, std::initializer_list<NodeId> ids) {
  std::vector<undo::UndoCommandBox> commands;
  commands.push_back(std::make_unique<mouse_interaction::select::ReplaceSelection>(std::vector<NodeId>(ids)));
  editor.apply(std::move(commands));
}

TEST(DeleteTool, SelectedNodesGoWithTheirEdgesAndOneUndoBringsThemBack) {
  EditorFixture editor;
  // A and B feed C; C feeds D, which stays.
  const NodeId a = editor.node_id(editor.add_node(NodeType::Value{0.1f}, {-400.0f, 100.0f}));
  const NodeId b = editor.node_id(editor.add_node(NodeType::Value{0.2f}, {-400.0f, -150.0f}));
  const NodeId c = editor.node_id(editor.add_node(NodeType::CombineRgba{}, {0.0f, 0.0f}));
  const NodeId d = editor.node_id(editor.add_node(NodeType::SeparateRgba{}, {400.0f, 0.0f}));
  connect(editor, a, SlotId{0}, c, SlotId{0});
  connect(editor, b, SlotId{0}, c, SlotId{1});
  // This edge leads from a deleted node to one that stays, so it must go although one of its ends
  // survives.
  connect(editor, c, SlotId{0}, d, SlotId{0});
  select(editor, {a, b, c});
  const std::vector<Edge> edges = sorted(editor.graph_edges());
  ASSERT_EQ(edges.size(), 3u);
  const ecs::Vec3 a_at = at(editor, a);
  const ecs::Vec3 c_at = at(editor, c);
  // Taken after the setup, whose commands may have made steps of their own.
  const std::size_t steps = editor.manager().undo_stack.size();

  editor.tap_key(keys::kX);
  EXPECT_FALSE(editor.node_entity(a) || editor.node_entity(b) || editor.node_entity(c));
  EXPECT_TRUE(editor.node_entity(d));
  EXPECT_TRUE(editor.graph_edges().empty());
  EXPECT_TRUE(editor.edge_sprites().empty());
  EXPECT_TRUE(editor.main_graph()->read()->has_node(d));
  EXPECT_FALSE(editor.main_graph()->read()->has_node(a));
  // Three nodes and three edges go in a single step.
  EXPECT_EQ(editor.manager().undo_stack.size(), steps + 1);

  // Undo is reached through the keyboard here, so the shortcut is tested along with the command.
  editor.press_key(keys::kLeftCtrl);
  editor.press_key(keys::kZ);
  editor.step();
  editor.release_key(keys::kZ);
  editor.release_key(keys::kLeftCtrl);
  editor.step();
  // Equal edges also mean that the nodes came back under their old ids, since an edge names its
  // nodes by id.
  EXPECT_EQ(sorted(editor.graph_edges()), edges);
  EXPECT_EQ(editor.edge_sprites().size(), 3u);
  ASSERT_TRUE(editor.node_entity(a) && editor.node_entity(b) && editor.node_entity(c));
  // Compared in x and y only; the depth may differ after the undo.
  EXPECT_EQ(at(editor, a).truncate(), a_at.truncate());
  EXPECT_EQ(at(editor, c).truncate(), c_at.truncate());
}

TEST(DeleteTool, WithNothingSelectedOrOnlyASlotNothingIsDeleted) {
  EditorFixture editor;
  const ecs::Entity node = editor.add_node(NodeType::Value{0.5f}, {0.0f, 0.0f});
  const ecs::Entity slot = editor.children(node).back();
  ASSERT_TRUE(editor.world().has<sync_graph::Slot>(slot));
  // Set directly on the entity, because the select helper takes node ids and could not name a
  // slot.
  editor.world().insert(slot, Selected{});
  const std::size_t steps = editor.manager().undo_stack.size();
  editor.tap_key(keys::kDelete);
  EXPECT_TRUE(editor.world().is_alive(node));
  EXPECT_TRUE(editor.world().is_alive(slot));
  // A delete that finds nothing to do must not leave an empty step behind.
  EXPECT_EQ(editor.manager().undo_stack.size(), steps);
}

TEST(DeleteTool, ANodeEntityTheGraphDoesNotKnowIsSkippedWithAnError) {
  EditorFixture editor;
  const NodeId kept = editor.node_id(editor.add_node(NodeType::Value{0.5f}, {0.0f, 0.0f}));
  const NodeId gone = editor.node_id(editor.add_node(NodeType::Value{0.5f}, {300.0f, 0.0f}));
  select(editor, {gone});
  // Selected and carrying a node id, but absent from the graph. It is spawned after the select
  // call with its own mark, so that both it and the real node are selected when X is pressed.
  const ecs::Entity stray = editor.world().spawn(ecs::Transform{}, shared::NodeIdComponent{NodeId{999}}, Selected{});
  editor.tap_key(keys::kX);
  EXPECT_TRUE(editor.logged("Tried deleting a node that doesn't exist in the graph: 999"));
  // The unknown id is skipped without stopping the rest: the real node is deleted, while the stray
  // entity stays.
  EXPECT_FALSE(editor.node_entity(gone));
  EXPECT_TRUE(editor.node_entity(kept));
  EXPECT_TRUE(editor.world().is_alive(stray));
}

TEST(DeleteTool, TheDeleteKeysInOneFrameWithOtherKeys) {
  using K = std::vector<std::uint32_t>;
  struct Case {
    K keys;
    std::vector<std::string> queued;
    // The tool state waiting to be entered; empty if no change was asked for.
    std::optional<ToolState> tool;
  };
  // Keys are handled in the order of their codes, not in the order pressed. Each delete key queues
  // its own DeleteSelected and Checkpoint, so two of them in one frame give two pairs. A key that
  // switches the tool ends the scan, and a delete key behind it queues nothing.
  const Case cases[] = {
      // Modifiers are not tested; X (45) is scanned before Delete (111).
      {K{keys::kLeftCtrl, keys::kDelete, keys::kX},
       {"DeleteSelected", "Checkpoint", "DeleteSelected", "Checkpoint"},
       std::nullopt},
      // A (30) comes first and ends the scan.
      {K{keys::kLeftShift, keys::kX, keys::kA}, {}, ToolState::Add},
      // Tab (15) comes first and ends the scan.
      {K{keys::kX, keys::kTab}, {}, ToolState::EditNode},
  };
  for (const Case& c : cases) {
    EditorFixture editor;
    // Shared with the system below, which the app keeps: the editor is declared first and so
    // destroyed last, after these local handles are gone.
    auto queued = std::make_shared<std::vector<std::string>>();
    auto tool = std::make_shared<std::optional<ToolState>>();
    // Looks in during the Setup phase, while the commands are still queued and the tool change is
    // still pending; after the step neither could be read this way.
    editor.headless().app().add_system_set(
        phase_set(SystemPhase::Setup)
            .with_system([queued, tool](ecs::Res<undo::UndoCommandManager> manager, ecs::State<ToolState> state) {
              for (const auto& command : manager->command_queue) {
                queued->push_back(command->debug_text());
              }
              *tool = state.pending();
            }));
    for (std::uint32_t code : c.keys) editor.press_key(code);
    // One step only, since the system appends to the list each time it runs.
    editor.step();
    EXPECT_EQ(*queued, c.queued);
    EXPECT_EQ(*tool, c.tool);
  }
}

TEST(DeleteTool, ItsHintIsListed) {
  EditorFixture editor;
  EXPECT_TRUE(editor.world().resource<instruction::ToolList>()->get().lines.contains("X: Delete selected"));
}

}  // namespace
}  // namespace tavrel::delete_tool
