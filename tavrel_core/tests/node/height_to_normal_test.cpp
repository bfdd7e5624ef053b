/*
 * Checks the height-to-normal kind around its pixel work: which inputs it accepts, how its output
 * is labelled and how it is cancelled. The fixture holds the node and the processor, so a test
 * sets a flag on either one first and then calls process.
 */
#include "tavrel_core/node/height_to_normal.hpp"

#include <gtest/gtest.h>

#include "../slot_fixtures.hpp"
#include "kind_fixtures.hpp"

namespace tavrel_core::node::height_to_normal {
namespace {

using V = std::vector<float>;

class HeightToNormalNode : public ::testing::Test {
 protected:
  Node node = Node::with_id(NodeType::HeightToNormal{}, NodeId{8});
  node_type::Processor processor;
  SharedSlotData input(bool rgba) { return fixtures::filled({3, 2}, 0.5f, rgba, NodeId{8}, SlotId{0}); }
  Result<node_type::Outputs> process(const std::vector<SharedSlotData>& inputs) const {
    return fixtures::run_kind(node, inputs, processor);
  }
};

TEST_F(HeightToNormalNode, GrayInputGivesAnOpaqueNormalMap) {
  auto out = process(std::vector{input(false)});
  ASSERT_TRUE(out);
  ASSERT_EQ(out->size(), 1u);
  EXPECT_EQ((*out)[0]->node_id, NodeId{8});
  // A flat map has no slope, so x and y of the normal are 0, stored as 0.5, and z is 1, stored as
  // 1. Each channel has 3 * 2 = 6 samples.
  EXPECT_EQ(fixtures::channels((*out)[0]->slot_image), (std::vector<V>{V(6, 0.5f), V(6, 0.5f), V(6, 1.0f), V(6, 1.0f)}));
}

TEST_F(HeightToNormalNode, NoOutputWithoutAGrayInput) {
  // An RGBA image on the slot counts the same as no input: success with no outputs.
  for (const auto& inputs : {std::vector<SharedSlotData>{}, std::vector{input(true)}}) {
    auto out = process(inputs);
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->empty());
  }
}

TEST_F(HeightToNormalNode, CancelFlagCancels) {
  node.set_cancel();
  auto out = process(std::vector{input(false)});
  ASSERT_FALSE(out);
  EXPECT_EQ(out.error().kind(), CoreError::Canceled);
}

TEST_F(HeightToNormalNode, ShutdownCancels) {
  // The shutdown flag belongs to the processor, so it cancels although the node's own flag is not
  // set.
  processor.shutdown->store(true);
  auto out = process(std::vector{input(false)});
  ASSERT_FALSE(out);
  EXPECT_EQ(out.error().kind(), CoreError::Canceled);
}

}  // namespace
}  // namespace tavrel_core::node::height_to_normal
