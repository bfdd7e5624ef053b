/*
 * Checks Node's defaults, debug text and copying, and how Edge sorts two loose slot ends into an
 * output and an input. Copies of a node share their cancel state, while the kind and the resize
 * settings are separate in each copy.
 */
#include "tavrel_core/node/node.hpp"

#include <gtest/gtest.h>

#include "tavrel_core/node_graph.hpp"

namespace tavrel_core {
namespace {

TEST(Node, NewNodeDefaultsAndDebugText) {
  const Node node = Node::with_id(NodeType::Value{1.0f}, NodeId{3});
  EXPECT_EQ(fmt::format("{:?}", node),
            "Node { node_id: NodeId(3), node_type: Value: 1, resize_policy: MostPixels, resize_filter: Triangle, "
            "priority: Priority { touched: true, priority: 0, propagated_priority: 0 }, cancel: false }");
  // Each with_ call returns the node with one setting changed, so the calls can be chained on a
  // temporary.
  const Node built = Node(NodeType::Mix{})
                         .with_resize_policy(ResizePolicy::specific_slot(SlotId{1}))
                         .with_resize_filter(ResizeFilter::Lanczos3);
  EXPECT_EQ(built.resize_policy, ResizePolicy::specific_slot(SlotId{1}));
  EXPECT_EQ(built.resize_filter, ResizeFilter::Lanczos3);
}

TEST(Node, ClonesShareFlagsButNotSettings) {
  NodeGraph graph;
  const NodeId id = graph.add_node(Node(NodeType::Value{1}), NodeId{0});
  // This copy is taken before the cancel and the next one after it. Both must report canceled, so
  // the flag is shared and not copied as a value.
  Node before = *graph.node(id);
  graph.node(id)->set_cancel();
  Node after = *graph.node(id);
  EXPECT_TRUE(before.canceled());
  EXPECT_TRUE(after.canceled());
  EXPECT_EQ(before.priority, graph.node(id)->priority);

  // Changing the kind and policy of the copy must leave the graph's node at Value 1 and
  // MostPixels.
  before.node_type = NodeType::Value{7};
  before.resize_policy = ResizePolicy::LeastPixels;
  EXPECT_EQ(fmt::format("{}", graph.node(id)->node_type), "Value: 1");
  EXPECT_EQ(graph.node(id)->resize_policy, ResizePolicy::MostPixels);
}

TEST(Edge, FromArbitrarySlots) {
  const NodeId a{1}, b{2};
  const SlotId s0{0}, s3{3};
  const Edge expected{a, b, s3, s0};
  // The sides decide the direction, not the argument order: both calls give an edge from slot 3 of
  // node 1 to slot 0 of node 2.
  EXPECT_EQ(Edge::from_arbitrary_slots(a, Side::Output, s3, b, Side::Input, s0), expected);
  EXPECT_EQ(Edge::from_arbitrary_slots(b, Side::Input, s0, a, Side::Output, s3), expected);
  // Two ends on the same node, or two output ends, cannot form an edge and give an error.
  EXPECT_EQ(Edge::from_arbitrary_slots(a, Side::Output, s3, a, Side::Input, s0).error(), CoreError::Generic);
  EXPECT_EQ(Edge::from_arbitrary_slots(a, Side::Output, s3, b, Side::Output, s0).error(), CoreError::Generic);
  EXPECT_EQ(fmt::format("{:?}", expected),
            "Edge { output_id: NodeId(1), input_id: NodeId(2), output_slot: SlotId(3), input_slot: SlotId(0) }");
}

}  // namespace
}  // namespace tavrel_core
