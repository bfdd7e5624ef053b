/*
 * Runs the graph input and graph output kinds through fixtures::run_kind. An input kind picks,
 * from the data handed to the whole graph, the entry labelled with its own node id. An output kind
 * hands on its first input or makes a default pixel. Neither converts between gray and RGBA, so
 * the tests compare buffers rather than declared slot types.
 */
#include "node/graph_ports.hpp"

#include <gtest/gtest.h>

#include "../slot_fixtures.hpp"
#include "kind_fixtures.hpp"

namespace tavrel_core::node::graph_ports {
namespace {

using V = std::vector<std::vector<float>>;

TEST(GraphInput, TakesTheEntryMeantForTheNode) {
  const auto a = fixtures::rgba_pixel({0.1f, 0.2f, 0.3f, 0.4f}, NodeId{4});
  const auto b = fixtures::gray({1, 1}, {0.9f}, NodeId{7});
  // Entry a is RGBA and b is gray, and both kinds must hand on either one. InputGray on node 4,
  // for example, still gives all the buffers of a.
  for (const NodeType& kind : {NodeType(NodeType::InputGray{"in"}), NodeType(NodeType::InputRgba{"in"})}) {
    SCOPED_TRACE(fmt::format("{}", kind));
    const Node node_a = Node::with_id(kind, NodeId{4});
    const Node node_b = Node::with_id(kind, NodeId{7});
    // Trying both orders shows that the entry is chosen by node id and not by its place in the
    // list.
    for (const auto& datas : {std::vector{a, b}, std::vector{b, a}}) {
      const auto for_a = fixtures::run_kind(node_a, {}, {}, datas);
      ASSERT_TRUE(for_a);
      ASSERT_EQ(for_a->size(), 1u);
      EXPECT_EQ((*for_a)[0]->slot_image.buffers(), a->slot_image.buffers());
      EXPECT_EQ((*for_a)[0]->node_id, NodeId{4});
      EXPECT_EQ((*for_a)[0]->slot_id, SlotId{0});
      EXPECT_EQ((*fixtures::run_kind(node_b, {}, {}, datas))[0]->slot_image.buffers(), b->slot_image.buffers());
    }
    // No data, or data for another node only, is a success with an empty list and not an error.
    // process_node is what turns the empty list into InvalidBufferCount.
    EXPECT_TRUE(fixtures::run_kind(node_a, {})->empty());
    EXPECT_TRUE(fixtures::run_kind(node_a, {}, {}, std::vector{b})->empty());
  }
}

constexpr NodeId self{2};

TEST(GraphOutput, PassesTheFirstInputOnWhateverItsKind) {
  const auto rgba = fixtures::rgba_pixel({0.1f, 0.2f, 0.3f, 0.4f}, self);
  // OutputGray gets an RGBA image here and must pass on its buffers without averaging them.
  for (const NodeType& kind : {NodeType(NodeType::OutputGray{"out"}), NodeType(NodeType::OutputRgba{"out"})}) {
    const auto outputs = fixtures::run_kind(Node::with_id(kind, self), std::vector{rgba});
    ASSERT_TRUE(outputs);
    ASSERT_EQ(outputs->size(), 1u);
    EXPECT_EQ((*outputs)[0]->slot_image.buffers(), rgba->slot_image.buffers());
    EXPECT_EQ((*outputs)[0]->slot_id, SlotId{0});
  }
}

TEST(GraphOutput, WithoutInputGivesOneDefaultPixel) {
  const auto gray = fixtures::run_kind(Node::with_id(NodeType::OutputGray{"g"}, self), {});
  ASSERT_TRUE(gray);
  EXPECT_EQ(fixtures::channels((*gray)[0]->slot_image), (V{{0.0f}}));
  const auto rgba = fixtures::run_kind(Node::with_id(NodeType::OutputRgba{"c"}, self), {});
  ASSERT_TRUE(rgba);
  EXPECT_EQ(fixtures::channels((*rgba)[0]->slot_image), (V{{0.0f}, {0.0f}, {0.0f}, {1.0f}}));
  const auto buffers = (*rgba)[0]->slot_image.buffers();
  // The three colours are all 0, yet neighbouring channels must not lie in one buffer, unlike the
  // missing colours of the combine kind.
  EXPECT_NE(buffers[0]->transient_buffer, buffers[1]->transient_buffer);
  EXPECT_NE(buffers[1]->transient_buffer, buffers[2]->transient_buffer);
}

}  // namespace
}  // namespace tavrel_core::node::graph_ports
