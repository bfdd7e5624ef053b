/*
 * Checks on a small chain how priorities spread against the direction of the edges. A node's
 * propagated priority takes account of its children, and update_priorities carries the value of a
 * touched node up to its ancestors. The same call drops the records of removed nodes and sorts the
 * list.
 */
#include "tavrel_core/priority.hpp"

#include <gtest/gtest.h>

#include "tavrel_core/node_graph.hpp"

namespace tavrel_core {
namespace {

using priority::PriorityList;

// A chain grand -> parent -> node -> child, plus a side node feeding `node`.
struct Chain : ::testing::Test {
  // The graph and the list come before the ids, whose initialisers call add() and use both.
  NodeGraph graph;
  PriorityList list;
  NodeId grand = add(), parent = add(), node = add(), child = add(), side = add();

  Chain() {
    connect(grand, parent);
    connect(parent, node);
    connect(node, child);
    connect(side, node, 1);
    // Building the chain may mark nodes as touched; clearing that lets each case choose where the
    // update starts.
    for (const Node& n : graph.nodes()) n.priority->touched = false;
  }
  NodeId add() {
    const NodeId id = graph.add_node(Node(NodeType::Mix{}), graph.new_id());
    // The list gets the node's own record, so what a case sets through p() is what the update
    // sees.
    list.emplace_back(id, graph.node(id)->priority);
    return id;
  }
  void connect(NodeId from, NodeId to, std::uint32_t slot = 0) {
    ASSERT_TRUE(graph.connect(from, to, SlotId{0}, SlotId{slot}));
  }
  Priority& p(NodeId id) { return *graph.node(id)->priority; }
};

TEST_F(Chain, ANodeWithoutChildrenPropagatesItsOwnPriority) {
  p(child).priority = -5;
  // A stale value that has to give way to the node's own -5.
  p(child).propagated_priority = 9;
  EXPECT_EQ(priority::recompute_propagated_priority(p(child), list, graph, child), -5);
  EXPECT_EQ(p(child).propagated_priority, -5);
}

TEST_F(Chain, ATouchedNodePushesItsChildsPriorityUpToEveryAncestor) {
  p(child).propagated_priority = 7;
  p(node).priority = 2;
  p(node).touched = true;
  p(parent).propagated_priority = 3;
  priority::update_priorities(list, graph);
  // The child's 7 beats the node's own 2, and then raises the parent's 3 as well.
  EXPECT_EQ(p(node).propagated_priority, 7);
  EXPECT_FALSE(p(node).touched);
  EXPECT_EQ(p(parent).propagated_priority, 7);
  EXPECT_EQ(p(grand).propagated_priority, 7);
  EXPECT_EQ(p(side).propagated_priority, 7);
}

TEST_F(Chain, AnAncestorAlreadyAtTheValueEndsTheClimb) {
  p(child).propagated_priority = 7;
  p(node).touched = true;
  p(parent).propagated_priority = 7;
  priority::update_priorities(list, graph);
  EXPECT_EQ(p(parent).propagated_priority, 7);
  // The parent already held 7, so the climb stopped there and grand kept its 0.
  EXPECT_EQ(p(grand).propagated_priority, 0);
}

TEST_F(Chain, RecordsOfRemovedNodesAreDropped) {
  ASSERT_TRUE(graph.remove_node(side));
  priority::update_priorities(list, graph);
  EXPECT_EQ(list.size(), 4u);
  for (const auto& [id, record] : list) EXPECT_NE(id, side);
}

TEST_F(Chain, ListIsSortedByOwnPriority) {
  p(grand).priority = 4;
  p(child).priority = -1;
  priority::update_priorities(list, graph);
  // Ascending order: -1 at the front, 4 at the back.
  EXPECT_EQ(list.front().first, child);
  EXPECT_EQ(list.back().first, grand);
}

}  // namespace
}  // namespace tavrel_core
