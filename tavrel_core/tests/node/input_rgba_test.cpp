/*
 * Calls the graph input's process function directly with the graph's data and a node id, without a
 * Node or a context. The entry labelled with that id comes back on slot 0 with its buffers
 * unchanged.
 */
#include "tavrel_core/node/input_rgba.hpp"

#include <gtest/gtest.h>

#include "../slot_fixtures.hpp"

namespace tavrel_core::node::input_rgba {
namespace {

TEST(GraphInput, TakesTheEntryMeantForTheNode) {
  const auto a = fixtures::rgba_pixel({0.1f, 0.2f, 0.3f, 0.4f}, NodeId{4});
  const auto b = fixtures::gray({1, 1}, {0.9f}, NodeId{7});
  // Both orders are tried because the id decides, not the position.
  for (const auto& datas : {std::vector{a, b}, std::vector{b, a}}) {
    const auto for_a = process(datas, NodeId{4});
    ASSERT_EQ(for_a.size(), 1u);
    EXPECT_EQ(for_a[0]->slot_image.buffers(), a->slot_image.buffers());
    EXPECT_EQ(for_a[0]->node_id, NodeId{4});
    EXPECT_EQ(for_a[0]->slot_id, SlotId{0});
    EXPECT_EQ(process(datas, NodeId{7})[0]->slot_image.buffers(), b->slot_image.buffers());
  }
  EXPECT_TRUE(process({}, NodeId{4}).empty());
  EXPECT_TRUE(process(std::vector{b}, NodeId{4}).empty());
}

}  // namespace
}  // namespace tavrel_core::node::input_rgba
