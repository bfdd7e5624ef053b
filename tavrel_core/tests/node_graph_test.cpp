/*
 * Exercises the node graph through its public calls: naming, id allocation, connecting and
 * disconnecting slots, and walks along the edges. Nodes are added first, then joined by edges that
 * run from an output slot to an input slot. A refused connection returns an error kind and leaves
 * the edges as they were. Nodes also carry a cancel flag, and several cases watch which edits
 * raise it.
 */
#include "tavrel_core/node_graph.hpp"

#include <gtest/gtest.h>

namespace tavrel_core {
namespace {

using T = NodeType;

NodeId add(NodeGraph& g, NodeType kind) { return g.add_node(Node(std::move(kind)), g.new_id()); }

// Dereferences without a check: the id must exist and the node's kind must have a name.
std::string name_of(const NodeGraph& g, NodeId id) { return *g.node(id)->node_type.name(); }

// A free name is kept. For a taken one, a numeral after the last underscore is raised until the
// name is free: out_9 becomes out_11 when out_10 is taken too, and 007 counts as 7 and gives 8.
// Other text there is dropped, so height_map becomes height_0. Numbering starts at 0 if the
// numeral does not fit 32 bits or is 4294967295, the largest that does, which has no successor.
TEST(NodeGraphNames, UniqueNames) {
  const struct {
    std::vector<std::string> taken;
    std::string proposed, expected;
  } cases[] = {
      {{}, "a", "a"},
      {{"a", "a_0"}, "a", "a_1"},
      {{"out_9"}, "out_9", "out_10"},
      {{"out_9", "out_10"}, "out_9", "out_11"},
      {{"x_"}, "x_", "x_0"},
      {{"x_007"}, "x_007", "x_8"},
      {{"x_99999999999"}, "x_99999999999", "x_0"},
      {{"x_4294967295"}, "x_4294967295", "x_0"},
      {{"height_map"}, "height_map", "height_0"},
      {{"a_\xd9\xa3"}, "a_\xd9\xa3", "a_0"},  // a non-ASCII numeral is not read as a number
  };
  for (const auto& c : cases) EXPECT_EQ(node_graph::unique_name(c.proposed, c.taken), c.expected) << c.proposed;
}

// RGBA and gray outputs share one set of names, while an input may bear the same name as an
// output. A node added with an empty name becomes "untitled".
TEST(NodeGraphNames, InputsAndOutputsAreNamedSeparately) {
  NodeGraph g;
  const NodeId o1 = add(g, T::OutputRgba{""});
  const NodeId o2 = add(g, T::OutputGray{""});
  const NodeId o3 = add(g, T::OutputRgba{""});
  const NodeId i1 = add(g, T::InputGray{""});
  EXPECT_EQ(name_of(g, o1), "untitled");
  EXPECT_EQ(name_of(g, o2), "untitled_0");
  EXPECT_EQ(name_of(g, o3), "untitled_1");
  EXPECT_EQ(name_of(g, i1), "untitled");
  EXPECT_EQ(g.output_names(), (std::vector<std::string>{"untitled", "untitled_0", "untitled_1"}));
  EXPECT_EQ(g.output_ids(), (std::vector<NodeId>{o1, o2, o3}));
}

TEST(NodeGraphNames, SetName) {
  NodeGraph g;
  const NodeId a = add(g, T::OutputRgba{"a"});
  const NodeId b = add(g, T::OutputRgba{"b"});
  const NodeId in = add(g, T::InputRgba{"in"});
  // Returns the former name, not the new one: b asks for "a", is given "a_0", and the call answers
  // "b".
  EXPECT_EQ(g.set_name(b, "a"), "b");
  EXPECT_EQ(name_of(g, b), "a_0");
  // A node's own name does not count as taken, or this would turn into "a_0".
  EXPECT_EQ(g.set_name(a, "a"), "a");
  EXPECT_EQ(name_of(g, a), "a");
  // Here an empty name is stored as it is, unlike on adding.
  EXPECT_EQ(g.set_name(a, ""), "a");
  EXPECT_EQ(name_of(g, a), "");
  EXPECT_EQ(g.set_name(in, "x").error(), CoreError::InvalidNodeType);
  EXPECT_EQ(g.set_name(NodeId{99}, "x").error(), CoreError::InvalidNodeId);
}

TEST(NodeGraphIds, CounterSkipsTakenIdsAndExplicitIdsDoNotMoveIt) {
  NodeGraph g;
  ASSERT_TRUE(g.add_node_with_id(Node::with_id(T::Value{1}, NodeId{1})));
  EXPECT_EQ(g.add_node_with_id(Node::with_id(T::Value{1}, NodeId{1})).error(), CoreError::InvalidNodeId);
  // Adding with id 1 left the counter at 0. It then hands out 0, passes over the taken 1 to give
  // 2, and stands at 3.
  EXPECT_EQ(g.next_id(), 0u);
  EXPECT_EQ(g.new_id(), NodeId{0});
  EXPECT_EQ(g.new_id(), NodeId{2});
  EXPECT_EQ(g.next_id(), 3u);
}

// Four nodes with no edges yet. The graph is declared first because the ids below are initialised
// by adding to it, in order of declaration.
struct Wired : ::testing::Test {
  NodeGraph g;
  NodeId value = add(g, T::Value{1});
  NodeId mix = add(g, T::Mix{});
  NodeId separate = add(g, T::SeparateRgba{});
  NodeId combine = add(g, T::CombineRgba{});
};

TEST_F(Wired, ConnectFollowsTheSlotRules) {
  const struct {
    NodeId out, in;
    std::uint32_t out_slot, in_slot;
    CoreError::Kind error;
  } failures[] = {
      {NodeId{99}, mix, 0, 0, CoreError::InvalidNodeId},
      {value, NodeId{99}, 0, 0, CoreError::InvalidNodeId},
      {value, mix, 1, 0, CoreError::InvalidSlotId},
      {value, mix, 0, 2, CoreError::InvalidSlotId},
      {value, separate, 0, 0, CoreError::InvalidSlotType},  // gray into RGBA
      {combine, separate, 0, 0, CoreError::InvalidEdge},    // closes a cycle
  };
  // Needed for the last failure: with this edge in place, combine to separate would close a loop.
  // The slot types match there, so the cycle is what refuses it.
  ASSERT_TRUE(g.connect(separate, combine, SlotId{0}, SlotId{0}));
  for (const auto& f : failures) {
    // The read-only check foretells each refusal.
    EXPECT_EQ(g.check_connect(f.out, f.in, SlotId{f.out_slot}, SlotId{f.in_slot}).error(), f.error);
    EXPECT_EQ(g.connect(f.out, f.in, SlotId{f.out_slot}, SlotId{f.in_slot}).error(), f.error);
  }
  // None of the refusals added an edge, and neither does the successful check that follows.
  EXPECT_EQ(g.edges().size(), 1u);
  EXPECT_TRUE(g.check_connect(value, mix, SlotId{0}, SlotId{1}));
  EXPECT_EQ(g.edges().size(), 1u);
  EXPECT_TRUE(g.connect(value, mix, SlotId{0}, SlotId{1}));
  EXPECT_TRUE(g.connect(mix, combine, SlotId{0}, SlotId{3}));  // mixed output into a gray input
  // An occupied input slot is no refusal: connect replaces its edge.
  EXPECT_TRUE(g.check_connect(value, combine, SlotId{0}, SlotId{3}));
}

TEST_F(Wired, CyclesAreRefusedAndLeaveTheGraphAlone) {
  const NodeId mix2 = add(g, T::Mix{});
  ASSERT_TRUE(g.connect(mix, mix2, SlotId{0}, SlotId{0}));
  const auto edges = g.edges();
  EXPECT_EQ(g.connect(mix, mix, SlotId{0}, SlotId{1}).error(), CoreError::InvalidEdge);
  EXPECT_EQ(g.connect(mix2, mix, SlotId{0}, SlotId{0}).error(), CoreError::InvalidEdge);
  EXPECT_EQ(g.edges(), edges);
  // mix is the input side of both refused edges, so a flag raised before the cycle was found would
  // show here.
  EXPECT_FALSE(g.node(mix)->canceled());
}

TEST_F(Wired, ConnectingIntoAnOccupiedSlotReplacesItsEdge) {
  const NodeId other = add(g, T::Value{2});
  ASSERT_TRUE(g.connect(value, mix, SlotId{0}, SlotId{0}));
  // can_connect reports an occupied slot as an error, whereas connect replaces the edge in it.
  EXPECT_EQ(g.can_connect(other, mix, SlotId{0}, SlotId{0}).error(), CoreError::SlotOccupied);
  // The first connection may have raised the flag; clearing it makes the last check depend on the
  // replacement alone.
  g.node(mix)->cancel->store(false);
  ASSERT_TRUE(g.connect(other, mix, SlotId{0}, SlotId{0}));
  EXPECT_EQ(g.edges(), (std::vector<Edge>{{other, mix, SlotId{0}, SlotId{0}}}));
  EXPECT_TRUE(g.node(mix)->canceled());
}

TEST_F(Wired, CanConnectChecksExistenceButNotTypes) {
  // connect would refuse this pair with InvalidSlotType, gray into RGBA, so success here does not
  // promise that connecting will work.
  EXPECT_TRUE(g.can_connect(value, separate, SlotId{0}, SlotId{0}));
  EXPECT_EQ(g.can_connect(value, separate, SlotId{1}, SlotId{0}).error(), CoreError::InvalidSlotId);
  EXPECT_EQ(g.can_connect(value, NodeId{42}, SlotId{0}, SlotId{0}).error(), CoreError::InvalidNodeId);
}

TEST_F(Wired, RemovalsReturnEdgesLastFirst) {
  const NodeId other = add(g, T::Value{2});
  const Edge e0{value, mix, SlotId{0}, SlotId{0}};
  const Edge e1{mix, combine, SlotId{0}, SlotId{0}};
  const Edge e2{other, mix, SlotId{0}, SlotId{1}};
  for (const Edge& e : {e0, e1, e2}) ASSERT_TRUE(g.connect(e.output_id, e.input_id, e.output_slot, e.input_slot));

  // Clears what connecting may have raised, so the flags show the effect of the removal alone.
  for (const Node& n : g.nodes()) n.cancel->store(false);
  auto removed = g.remove_node(mix);
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->first.node_id, mix);
  // Edges on both sides of the node go with it: made as e0, e1, e2, they come back as e2, e1, e0.
  EXPECT_EQ(removed->second, (std::vector<Edge>{e2, e1, e0}));
  EXPECT_TRUE(removed->first.canceled());
  // combine loses an input, yet remove_node flags the removed node and not the one it fed.
  EXPECT_FALSE(g.node(combine)->canceled());
  EXPECT_TRUE(g.edges().empty());
  EXPECT_EQ(g.remove_node(mix).error(), CoreError::InvalidNodeId);
  EXPECT_EQ(g.remove_edge(e0).error(), CoreError::InvalidEdge);
}

TEST_F(Wired, DisconnectSlot) {
  ASSERT_TRUE(g.connect(mix, combine, SlotId{0}, SlotId{0}));
  ASSERT_TRUE(g.connect(mix, combine, SlotId{0}, SlotId{2}));
  auto removed = g.disconnect_slot(mix, Side::Output, SlotId{0});
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->size(), 2u);
  // The newest edge comes first here too: the one into slot 2 was made last.
  EXPECT_EQ((*removed)[0].input_slot, SlotId{2});
  EXPECT_EQ(g.disconnect_slot(value, Side::Output, SlotId{0}).error(), CoreError::SlotNotOccupied);
  EXPECT_TRUE(g.node(value)->canceled());  // set even though nothing was attached
  EXPECT_EQ(g.disconnect_slot(NodeId{77}, Side::Input, SlotId{0}).error(), CoreError::InvalidNodeId);
}

// The node that loses an input is canceled; the one at the output end keeps its flag clear.
TEST_F(Wired, RemoveEdgeCancelsItsInputNode) {
  ASSERT_TRUE(g.connect(value, mix, SlotId{0}, SlotId{0}));
  EXPECT_TRUE(g.remove_edge({value, mix, SlotId{0}, SlotId{0}}));
  EXPECT_TRUE(g.node(mix)->canceled());
  EXPECT_FALSE(g.node(value)->canceled());
}

TEST_F(Wired, ParentsChildrenAndDescendants) {
  const NodeId mix2 = add(g, T::Mix{});
  ASSERT_TRUE(g.connect(value, mix, SlotId{0}, SlotId{0}));
  ASSERT_TRUE(g.connect(value, mix, SlotId{0}, SlotId{1}));
  ASSERT_TRUE(g.connect(value, mix2, SlotId{0}, SlotId{0}));
  ASSERT_TRUE(g.connect(mix, mix2, SlotId{0}, SlotId{1}));
  ASSERT_TRUE(g.connect(mix2, combine, SlotId{0}, SlotId{0}));
  // One entry per edge: value feeds both slots of mix and so appears twice, whereas children lists
  // mix once.
  EXPECT_EQ(g.parents(mix), (std::vector<NodeId>{value, value}));
  // An unknown id gives an empty list here, but an error from children and descendants.
  EXPECT_TRUE(g.parents(NodeId{99}).empty());
  EXPECT_EQ(*g.children(value), (std::vector<NodeId>{mix, mix2}));
  // mix2 is reached directly and through mix, yet is listed once.
  EXPECT_EQ(*g.descendants(value), (std::vector<NodeId>{mix, mix2, combine}));
  EXPECT_EQ(g.children(NodeId{99}).error(), CoreError::InvalidNodeId);
  EXPECT_EQ(g.descendants(NodeId{99}).error(), CoreError::InvalidNodeId);
  EXPECT_EQ(g.input_edges(mix2).size(), 2u);
}

TEST(NodeGraphWalks, DiamondLatticeStaysLinear) {
  // Two nodes per level, each feeding both nodes of the next: 2^40 paths from the top.
  NodeGraph g;
  std::vector<NodeId> level{add(g, T::Mix{}), add(g, T::Mix{})};
  const NodeId top = level[0];
  for (int i = 0; i < 40; ++i) {
    std::vector<NodeId> next{add(g, T::Mix{}), add(g, T::Mix{})};
    for (NodeId n : next) {
      ASSERT_TRUE(g.connect(level[0], n, SlotId{0}, SlotId{0}));
      ASSERT_TRUE(g.connect(level[1], n, SlotId{0}, SlotId{1}));
    }
    level = next;
  }
  // The walk must not follow a node's edges again each time it meets the node, or it would not
  // finish in any useful time.
  auto d = g.descendants(top);
  ASSERT_TRUE(d);
  // 40 levels of two nodes; the other node of the first level is not below top.
  EXPECT_EQ(d->size(), 80u);
  // Closing the lattice into a loop is refused quickly as well.
  EXPECT_EQ(g.connect(level[0], top, SlotId{0}, SlotId{0}).error(), CoreError::InvalidEdge);
}

// The copy has its own counter but points at the same cancel flags, so canceling in the original
// reaches a copy made earlier.
TEST(NodeGraphClone, ClonesShareFlagsAndCopyTheCounter) {
  NodeGraph g;
  const NodeId id = add(g, T::Value{1});
  const NodeGraph copy = g;
  g.node(id)->set_cancel();
  EXPECT_TRUE(copy.node(id)->canceled());
  EXPECT_EQ(copy.next_id(), g.next_id());
}

}  // namespace
}  // namespace tavrel_core
