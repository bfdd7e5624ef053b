/*
 * Runs the mix kind through fixtures::run_kind and checks what happens before and after the sample
 * arithmetic: filling in a missing side, bringing both sides to one image kind and setting alpha.
 * The left side decides the output kind when it is connected, otherwise the right side does. Slot
 * 0 is left and slot 1 is right.
 */
#include "tavrel_core/node/mix.hpp"

#include <gtest/gtest.h>

#include "../slot_fixtures.hpp"
#include "kind_fixtures.hpp"

namespace tavrel_core::node::mix {
namespace {

constexpr NodeId self{3};

Result<node_type::Outputs> process(const std::vector<SharedSlotData>& inputs, MixType op) {
  return fixtures::run_kind(Node::with_id(NodeType::Mix{op}, self), inputs);
}

// Puts an image on the mix node's left slot by giving it the node's id, since run_kind does not
// relabel inputs.
SharedSlotData left(SharedSlotData image) { return fixtures::slot(image->slot_image, self, SlotId{0}); }
SharedSlotData right(SharedSlotData image) { return fixtures::slot(image->slot_image, self, SlotId{1}); }

TEST(Mix, KindRules) {
  using V = std::vector<std::vector<float>>;
  // A missing side counts as 0, so only a right side of 0.25 under Subtract gives 0 - 0.25 =
  // -0.25. An RGBA right side under a gray left is averaged without its alpha: (0.3 + 0.6 + 0.9) /
  // 3 = 0.6. RGBA output has alpha 1 whatever the operation and the input alphas.
  const struct {
    const char* what;
    std::vector<SharedSlotData> inputs;
    MixType op;
    V want;
  } cases[] = {
      {"no inputs: 1 x 1 gray 0", {}, MixType::Add, V{{0.0f}}},
      {"only right", {right(fixtures::gray({1, 1}, {0.25f}))}, MixType::Subtract, V{{-0.25f}}},
      {"only left", {left(fixtures::gray({2, 1}, {0.25f, 0.5f}))}, MixType::Subtract, V{{0.25f, 0.5f}}},
      {"only rgba right: alpha 1", {right(fixtures::rgba_pixel({0.1f, 0.2f, 0.3f, 0.4f}))}, MixType::Add,
       V{{0.1f}, {0.2f}, {0.3f}, {1.0f}}},
      {"gray left, rgba right averaged",
       {left(fixtures::gray({1, 1}, {0.0f})), right(fixtures::rgba_pixel({0.3f, 0.6f, 0.9f, 0.1f}))}, MixType::Add,
       V{{((0.3f + 0.6f) + 0.9f) / 3.0f}}},
      {"rgba left, gray right in every colour",
       {left(fixtures::rgba_pixel({0.1f, 0.2f, 0.3f, 0.2f})), right(fixtures::gray({1, 1}, {0.5f}))},
       MixType::Multiply, V{{0.1f * 0.5f}, {0.2f * 0.5f}, {0.3f * 0.5f}, {1.0f}}},
      {"two rgba: alphas take no part",
       {left(fixtures::rgba_pixel({0.1f, 0.2f, 0.3f, 0.2f})), right(fixtures::rgba_pixel({0.4f, 0.5f, 0.6f, 0.4f}))},
       MixType::Add, V{{0.1f + 0.4f}, {0.2f + 0.5f}, {0.3f + 0.6f}, {1.0f}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto out = process(c.inputs, c.op);
    ASSERT_TRUE(out);
    ASSERT_EQ(out->size(), 1u);
    EXPECT_EQ((*out)[0]->node_id, self);
    EXPECT_EQ((*out)[0]->slot_id, SlotId{0});
    // Compared exactly, so the wanted averages and sums are written in the order in which the
    // floats are added.
    EXPECT_EQ(fixtures::channels((*out)[0]->slot_image), c.want);
  }
}

TEST(Mix, SidesSharingOneBufferAreReadOnce) {
  // A gray image as both sides, and as red, green and blue after conversion.
  const auto image = fixtures::gray({2, 1}, {0.5f, 2.0f});
  // Each sample is multiplied by itself: 0.5 * 0.5 = 0.25 and 2 * 2 = 4.
  auto out = process(std::vector{left(image), right(image)}, MixType::Multiply);
  ASSERT_TRUE(out);
  EXPECT_EQ(fixtures::channels((*out)[0]->slot_image), (std::vector<std::vector<float>>{{0.25f, 4.0f}}));
}

}  // namespace
}  // namespace tavrel_core::node::mix
