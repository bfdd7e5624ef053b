/*
 * Runs undoable graph commands through a whole editor and compares the state after applying,
 * undoing and redoing them. The node tests look at the graph, the spawned entities, the edge
 * sprites and the selection and activity markers together, since one command has to keep them all
 * in step. The property tests drive GuiUndoCommand from a table and also follow which nodes become
 * dirty. Nodes are tracked by NodeId, because undo brings a node back under its old id but as a
 * new entity.
 */
#include "tavrel/graph_edit/node.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <spdlog/common.h>

#include "ecs/transform.hpp"
#include "support/editor_fixture.hpp"
#include "tavrel/mouse_interaction/active.hpp"
#include "tavrel/mouse_interaction/select.hpp"
#include "tavrel/graph_edit/edge.hpp"
#include "tavrel/graph_edit/node_property.hpp"

namespace tavrel::graph_edit::node {
namespace {

using mouse_interaction::active::Active;
using mouse_interaction::select::Selected;
using tavrel_core::Edge;
using tavrel_core::Node;
using tavrel_core::NodeId;
using tavrel_core::NodeState;
using tavrel_core::NodeType;
using tavrel_core::ResizeFilter;
using tavrel_core::ResizePolicy;
using tavrel_core::SlotId;
using test::EditorFixture;
using undo::UndoBatch;
using undo::UndoCommandBox;

// Builds the list that EditorFixture::apply takes. The boxes are move-only, so a braced vector
// initializer, which copies, would not compile; the comma fold moves them in from left to right
// and so keeps the argument order, which is the order of the commands.
template <class... C>
std::vector<UndoCommandBox> commands(std::unique_ptr<C>... command) {
  std::vector<UndoCommandBox> list;
  (list.push_back(std::move(command)), ...);
  return list;
}

// Compares without regard to order but with regard to duplicates: {1, 1, 2} and {1, 2, 2} differ.
template <class T>
bool same_set(std::vector<T> a, std::vector<T> b) {
  // The size test has to come first, because this form of is_permutation takes no end for b and
  // would read past a shorter one.
  return a.size() == b.size() && std::is_permutation(a.begin(), a.end(), b.begin());
}

// Marker appears in no parameter, so callers must name it. The result keeps the order of the
// query, and the tests compare it as an ordered vector.
template <class Marker>
std::vector<ecs::Entity> marked(EditorFixture& editor) {
  std::vector<ecs::Entity> entities;
  for (auto [entity] : editor.world().query<ecs::Entity, ecs::With<Marker>>()) entities.push_back(entity);
  return entities;
}

// Keeps the edge of each sprite and drops its entity, so that lists taken before a removal and
// after its undo can be compared even though the sprites were spawned anew.
std::vector<sync_graph::Edge> sprites(EditorFixture& editor) {
  std::vector<sync_graph::Edge> shown;
  for (const auto& [entity, e] : editor.edge_sprites()) shown.push_back(e);
  return shown;
}

TEST(NodeCommands, AnAddedNodeIsUndoneAndRedoneUnderItsId) {
  EditorFixture editor;
  const ecs::Entity first = editor.add_node(NodeType::CombineRgba{}, {100.0f, -50.0f});
  const NodeId id = editor.node_id(first);
  // Adding a node must be a single step, otherwise the one undo below would take back only part of
  // it.
  ASSERT_EQ(editor.manager().undo_stack.size(), 1u);

  ASSERT_TRUE(editor.undo_step());
  // The node has to vanish from all three places: the graph, the lookup from id to entity, and the
  // world.
  EXPECT_FALSE(editor.main_graph()->read()->has_node(id));
  EXPECT_FALSE(editor.node_entity(id));
  EXPECT_FALSE(editor.world().is_alive(first));

  ASSERT_TRUE(editor.redo_step());
  EXPECT_TRUE(editor.main_graph()->read()->has_node(id));
  // Redo must reuse the old id, since later steps on the stack refer to the node by it.
  const std::optional<ecs::Entity> again = editor.node_entity(id);
  ASSERT_TRUE(again);
  EXPECT_NE(*again, first);  // entities are never reused
  // The z of the translation is left out of the comparison; only the position given to add_node is
  // checked.
  const ecs::Vec3 at = editor.world().get<ecs::Transform>(*again)->translation;
  EXPECT_EQ((ecs::Vec2{at.x, at.y}), (ecs::Vec2{100.0f, -50.0f}));
  EXPECT_EQ(editor.children(*again).size(), 2u + 5u);  // label, thumbnail, four inputs, one output
}

// A mix with two edges in and one out is removed while it is selected, and either it or
// another node is active.
TEST(NodeCommands, RemovingANodeTakesItsEdgesSelectionAndActivityAlongAsOneStep) {
  // The two cases differ in the order in which the markers are taken off, which the list of
  // command kinds below pins down.
  const struct {
    const char* name;
    bool removed_is_active;
  } cases[] = {{"the removed node is active", true}, {"another node is active", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorFixture editor;
    const ecs::Entity v1 = editor.add_node(NodeType::Value{1.0f}, {-400.0f, 200.0f});
    const ecs::Entity v2 = editor.add_node(NodeType::Value{0.5f}, {-400.0f, -200.0f});
    const ecs::Vec2 at{0.0f, 0.0f};
    const ecs::Entity m = editor.add_node(NodeType::Mix{}, at);
    const ecs::Entity m2 = editor.add_node(NodeType::Mix{}, {400.0f, 0.0f});
    const NodeId id = editor.node_id(m);
    // Each tuple is source, target and input slot, and the source slot is 0 throughout. So v1 and
    // v2 feed inputs 0 and 1 of m, and m feeds input 0 of m2.
    for (auto [from, to, slot] : {std::tuple{v1, m, 0u}, {v2, m, 1u}, {m, m2, 0u}}) {
      editor.apply(commands(
          std::make_unique<edge::AddEdge>(Edge{editor.node_id(from), editor.node_id(to), SlotId{0}, SlotId{slot}})));
    }
    const ecs::Entity active = c.removed_is_active ? m : v1;
    // Selection is replaced first and activation follows, as activating also selects. With v1
    // active both m and v1 end up selected; with m active only m is.
    editor.apply(commands(std::make_unique<mouse_interaction::select::ReplaceSelection>(std::vector{id}),
                          std::make_unique<mouse_interaction::active::MakeNodeActive>(editor.node_id(active))));
    const std::vector<Edge> edges_before = editor.graph_edges();
    const std::vector<sync_graph::Edge> sprites_before = sprites(editor);
    ASSERT_EQ(edges_before.size(), 3u);
    // Taken after the whole setup, so that the removal alone accounts for the difference.
    const std::size_t steps = editor.manager().undo_stack.size();
    // A copy, because RemoveNode needs the node's data and the graph's own node is gone once the
    // command has run.
    const Node node = *editor.main_graph()->read()->node(id);

    editor.apply(commands(std::make_unique<RemoveNode>(node, at)));
    EXPECT_FALSE(editor.main_graph()->read()->has_node(id));
    EXPECT_FALSE(editor.node_entity(id));
    EXPECT_TRUE(editor.graph_edges().empty());
    EXPECT_TRUE(editor.edge_sprites().empty());
    // Activating another node selected it too; it stays selected.
    const std::vector<ecs::Entity> still_selected =
        c.removed_is_active ? std::vector<ecs::Entity>{} : std::vector<ecs::Entity>{v1};
    EXPECT_EQ(marked<Selected>(editor), still_selected);
    EXPECT_TRUE(marked<Active>(editor).empty());
    // Removing three edges, two markers and the node must cost the user one undo, not six.
    ASSERT_EQ(editor.manager().undo_stack.size(), steps + 1);
    // The cast gives null when the step is not a batch, and the assertion below stops the test
    // before it is used.
    const auto* step = dynamic_cast<const UndoBatch*>(editor.manager().undo_stack.back().get());
    ASSERT_NE(step, nullptr);
    std::vector<std::string> kinds;
    for (const auto& member : step->commands()) {
      // Cuts the text at the first parenthesis or space, which leaves the command's name:
      // "GuiUndoCommand { contact_info: ..." becomes "GuiUndoCommand". Text with neither is kept
      // whole.
      const std::string text = member->debug_text();
      kinds.push_back(text.substr(0, text.find_first_of("( ")));
    }
    // Activity leaves first: through the deselection when the node itself is active.
    EXPECT_EQ(kinds, (std::vector<std::string>{"RemoveGuiEdge", "RemoveGuiEdge", "RemoveGuiEdge",
                                               c.removed_is_active ? "MakeNodeNotActiveOnly" : "DeselectNodeOnly",
                                               c.removed_is_active ? "DeselectNodeOnly" : "MakeNodeNotActiveOnly",
                                               "RemoveNodeOnly"}));

    ASSERT_TRUE(editor.undo_step());
    const std::optional<ecs::Entity> back = editor.node_entity(id);
    ASSERT_TRUE(back);
    // The old entity handle m stays dead after the undo, so anything that holds entities must look
    // the node up again by id.
    EXPECT_NE(*back, m);
    // The comparison is ordered: with v1 active, the query must give v1 before the respawned node.
    std::vector<ecs::Entity> selected_back = still_selected;
    selected_back.push_back(*back);
    EXPECT_EQ(marked<Selected>(editor), selected_back);
    EXPECT_EQ(marked<Active>(editor), std::vector{c.removed_is_active ? *back : v1});
    // Edges are stored by node id, so they compare equal to the ones from before the removal,
    // though possibly in another order.
    EXPECT_TRUE(same_set(editor.graph_edges(), edges_before));
    EXPECT_TRUE(same_set(sprites(editor), sprites_before));
    (void)m2;
    (void)v2;
  }
}

// Property edits, each applied, undone and redone, on a node that feeds a mix, next to an
// untouched bystander. Every edit but a rename dirties the node and what lies below it.
TEST(PropertyCommands, ApplyToForwardAndFromBackward) {
  // One row of the table. The node is added as `kind` and adjusted by `prepare`, then `command` is
  // built for its id; `property` turns the node into text that must equal `forward` after apply
  // and redo and `backward` after undo.
  struct Case {
    const char* name;
    NodeType kind;
    std::function<void(Node&)> prepare;
    // A function and not a ready command, because the id is known only after the node has been
    // added to that case's editor.
    std::function<UndoCommandBox(NodeId)> command;
    // The edited property as text, as `to` and `from` leave it.
    std::function<std::string(const Node&)> property;
    std::string forward;
    std::string backward;
    // Tells whether a dirty state is expected, not whether the property changes: the value aimed
    // at a mix changes nothing, yet the mix and its child are expected dirty.
    bool dirties = true;
  };
  auto kind_text = [](const Node& n) { return debug_text(n.node_type); };
  // Nodes without a name give "-", so the row would fail with readable text instead of reading an
  // empty optional.
  auto name_text = [](const Node& n) { return n.node_type.name().value_or("-"); };
  const Case cases[] = {
      {"a value", NodeType::Value{1.0f}, [](Node&) {},
       [](NodeId id) { return std::make_unique<GuiUndoCommand<float>>(id, 1.0f, 0.5f); }, kind_text,
       debug_text(NodeType(NodeType::Value{0.5f})), debug_text(NodeType(NodeType::Value{1.0f}))},
      {"a value aimed at another kind", NodeType::Mix{}, [](Node&) {},
       [](NodeId id) { return std::make_unique<GuiUndoCommand<float>>(id, 1.0f, 0.5f); }, kind_text,
       debug_text(NodeType(NodeType::Mix{})), debug_text(NodeType(NodeType::Mix{}))},
      {"a mix type", NodeType::Mix{}, [](Node&) {},
       [](NodeId id) {
         return std::make_unique<GuiUndoCommand<NodeType>>(id, NodeType::Mix{},
                                                           NodeType::Mix{tavrel_core::MixType::Power});
       },
       kind_text, debug_text(NodeType(NodeType::Mix{tavrel_core::MixType::Power})),
       debug_text(NodeType(NodeType::Mix{}))},
      {"a filter", NodeType::Value{1.0f}, [](Node&) {},
       [](NodeId id) {
         return std::make_unique<GuiUndoCommand<ResizeFilter>>(id, ResizeFilter::Triangle, ResizeFilter::Lanczos3);
       },
       [](const Node& n) { return debug_text(n.resize_filter); }, "Lanczos3", "Triangle"},
      {"a policy with its size", NodeType::Value{1.0f},
       [](Node& n) {
         // Puts the node in the state that the command names as its `from`, so undoing leads back
         // to where the node really started.
         n.resize_policy = ResizePolicy::specific_size({64, 32});
       },
       [](NodeId id) {
         return std::make_unique<GuiUndoCommand<ResizePolicy>>(id, ResizePolicy::specific_size({64, 32}),
                                                               ResizePolicy::specific_slot(SlotId{1}));
       },
       [](const Node& n) { return debug_text(n.resize_policy); }, debug_text(ResizePolicy::specific_slot(SlotId{1})),
       debug_text(ResizePolicy::specific_size({64, 32}))},
      {"a rename onto another output's name", NodeType::OutputRgba{"b"}, [](Node&) {},
       [](NodeId id) { return std::make_unique<GuiUndoCommand<std::string>>(id, "b", "taken"); }, name_text, "taken_0",
       "b", false},
      {"a rename of a node that is not an output", NodeType::Value{1.0f}, [](Node&) {},
       [](NodeId id) { return std::make_unique<GuiUndoCommand<std::string>>(id, "x", "y"); }, kind_text,
       debug_text(NodeType(NodeType::Value{1.0f})), debug_text(NodeType(NodeType::Value{1.0f})), false},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorFixture editor;
    const tavrel_core::SharedLiveGraph graph = editor.main_graph();
    graph->write()->auto_update = false;  // states stay where the test puts them
    const ecs::Entity edited = editor.add_node(c.kind, {0.0f, 0.0f});
    const ecs::Entity child = editor.add_node(NodeType::Mix{}, {400.0f, 0.0f});
    // Has two roles: it is connected to nothing, so it must stay clean, and its name "taken"
    // forces the rename of "b" to come out as "taken_0".
    const ecs::Entity bystander = editor.add_node(NodeType::OutputRgba{"taken"}, {0.0f, 400.0f});
    const NodeId id = editor.node_id(edited);
    const NodeId ids[] = {id, editor.node_id(child), editor.node_id(bystander)};
    {
      // The block ends the write access before the commands run and need the graph themselves.
      auto live = graph->write();
      c.prepare(**live->node_mut(id));
      // An output node has no output slot to connect from. Its row expects no dirty nodes, so the
      // missing edge to the child does not matter there.
      if (!live->node(id)->node_type.output_slots().empty()) {
        ASSERT_TRUE(live->connect(id, ids[1], SlotId{0}, SlotId{0}));
      }
    }
    auto check = [&](const std::string& property, const char* when) {
      SCOPED_TRACE(when);
      auto live = graph->read();
      EXPECT_EQ(c.property(*live->node(id)), property);
      // One expectation covers the edited node and its child, since dirtiness must travel down the
      // edge.
      const NodeState dirtied = c.dirties ? NodeState::Dirty : NodeState::Clean;
      EXPECT_EQ(*live->node_state(ids[0]), dirtied);
      EXPECT_EQ(*live->node_state(ids[1]), dirtied);
      EXPECT_EQ(*live->node_state(ids[2]), NodeState::Clean);
    };
    // Run before each step, so that a dirty state seen by `check` comes from that step and not
    // from an earlier one. An ASSERT that fails in here leaves only the lambda, not the test.
    auto clean = [&] {
      auto live = graph->write();
      for (NodeId n : ids) ASSERT_TRUE(live->set_state(n, NodeState::Clean));
    };

    clean();
    // Drops what the setup logged, so the last check covers just the three steps.
    editor.clear_logs();
    editor.apply(commands(c.command(id)));
    check(c.forward, "applied");
    clean();
    ASSERT_TRUE(editor.undo_step());
    check(c.backward, "undone");
    clean();
    ASSERT_TRUE(editor.redo_step());
    check(c.forward, "redone");
    // Even a command that does not fit its node, such as a value for a mix, must pass without a
    // warning.
    for (const auto& line : editor.logs()) EXPECT_LT(line.level, spdlog::level::warn) << line.text;
  }
}

TEST(PropertyCommands, DebugTextLeavesTheTypeOut) {
  // The float and string commands print under the same name with no template argument. Floats
  // print in short form, 1.0f as 1, and strings are quoted.
  EXPECT_EQ(GuiUndoCommand<float>(NodeId{3}, 1.0f, 0.5f).debug_text(),
            "GuiUndoCommand { contact_info: NodeId(3), from: 1, to: 0.5 }");
  EXPECT_EQ(GuiUndoCommand<std::string>(NodeId{3}, "a", "b").debug_text(),
            "GuiUndoCommand { contact_info: NodeId(3), from: \"a\", to: \"b\" }");
}

}  // namespace
}  // namespace tavrel::graph_edit::node
