#include "tavrel_core/node/height_to_normal.hpp"

#include <gtest/gtest.h>

#include "../slot_fixtures.hpp"

namespace tavrel_core::node::height_to_normal {
namespace {

using V = std::vector<float>;

TEST(Normals, TinyMaps) {
  const struct {
    const char* what;
    Size size;
    V heights;
    V red, green, blue;
  } cases[] = {
      {"constant", {2, 2}, {0.3f, 0.3f, 0.3f, 0.3f}, {0.5f, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f},
       {1.0f, 1.0f, 1.0f, 1.0f}},
      // x = 0 sees x = 1 as its left neighbour.
      {"2 x 1 ramp", {2, 1}, {0.0f, 1.0f}, {0.9472136f, 0.0527864f}, {0.5f, 0.5f}, {0.7236068f, 0.7236068f}},
      {"2 x 2 rows", {2, 2}, {0.0f, 0.0f, 1.0f, 1.0f}, {0.5f, 0.5f, 0.5f, 0.5f},
       {0.0527864f, 0.0527864f, 0.9472136f, 0.9472136f}, {0.7236068f, 0.7236068f, 0.7236068f, 0.7236068f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    V r(c.heights.size()), g(c.heights.size()), b(c.heights.size());
    normals(c.heights, c.size, r, g, b, [] { return false; });
    for (std::size_t i = 0; i < r.size(); ++i) {
      EXPECT_NEAR(r[i], c.red[i], 1e-6f) << i;
      EXPECT_NEAR(g[i], c.green[i], 1e-6f) << i;
      EXPECT_NEAR(b[i], c.blue[i], 1e-6f) << i;
    }
  }
}

class HeightToNormalNode : public ::testing::Test {
 protected:
  Node node = Node::with_id(NodeType::HeightToNormal{}, NodeId{8});
  std::atomic<bool> shutdown{false};
  SharedSlotData input(bool rgba) { return fixtures::filled({3, 2}, 0.5f, rgba, NodeId{8}, SlotId{0}); }
};

TEST_F(HeightToNormalNode, GrayInputGivesAnOpaqueNormalMap) {
  auto out = process(shutdown, std::vector{input(false)}, node);
  ASSERT_TRUE(out);
  ASSERT_EQ(out->size(), 1u);
  EXPECT_EQ((*out)[0]->node_id, NodeId{8});
  EXPECT_EQ(fixtures::channels((*out)[0]->slot_image), (std::vector<V>{V(6, 0.5f), V(6, 0.5f), V(6, 1.0f), V(6, 1.0f)}));
}

TEST_F(HeightToNormalNode, NoOutputWithoutAGrayInput) {
  for (const auto& inputs : {std::vector<SharedSlotData>{}, std::vector{input(true)}}) {
    auto out = process(shutdown, inputs, node);
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->empty());
  }
}

TEST_F(HeightToNormalNode, CancelFlagCancels) {
  node.set_cancel();
  auto out = process(shutdown, std::vector{input(false)}, node);
  ASSERT_FALSE(out);
  EXPECT_EQ(out.error().kind(), CoreError::Canceled);
}

TEST_F(HeightToNormalNode, ShutdownCancels) {
  shutdown = true;
  auto out = process(shutdown, std::vector{input(false)}, node);
  ASSERT_FALSE(out);
  EXPECT_EQ(out.error().kind(), CoreError::Canceled);
}

TEST(Normals, StopIsAskedBeforeEveryPixel) {
  // Stops at the first yes: the fifth pixel is never written.
  int asked = 0;
  V r(6), g(6), b(6);
  normals(V(6, 0.0f), {3, 2}, r, g, b, [&] { return ++asked > 4; });
  EXPECT_EQ(asked, 5);
  EXPECT_EQ(r[3], 0.5f);
  EXPECT_EQ(r[4], 0.0f);
}

}  // namespace
}  // namespace tavrel_core::node::height_to_normal
