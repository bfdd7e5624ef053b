/*
 * Runs a separating node on hand-made inputs and looks at its four gray outputs, which carry slot
 * ids 0 to 3. With an RGBA input they must point at the input's own channels; without one they
 * must be new single-sample zeros.
 */
#include "tavrel_core/node/separate_rgba.hpp"

#include <gtest/gtest.h>

#include "../slot_fixtures.hpp"
#include "kind_fixtures.hpp"

namespace tavrel_core::node::separate_rgba {
namespace {

constexpr NodeId self{5};

// The outputs, which separating always gives.
node_type::Outputs process(const std::vector<SharedSlotData>& inputs) {
  return fixtures::run_kind(Node::with_id(NodeType::SeparateRgba{}, self), inputs).value();
}

TEST(SeparateRgba, SharesTheChannelsOfAnRgbaInput) {
  const auto input = fixtures::rgba_pixel({0.1f, 0.2f, 0.3f, 0.4f}, self);
  const auto outputs = process(std::vector{input});
  ASSERT_EQ(outputs.size(), 4u);
  for (std::uint32_t c = 0; c < 4; ++c) {
    ASSERT_NE(outputs[c]->slot_image.gray(), nullptr);
    // Compares the channel handles, so a copy with equal samples would fail.
    EXPECT_EQ(outputs[c]->slot_image.gray()->channel, input->slot_image.rgba()->channels[c]);
    EXPECT_EQ(outputs[c]->slot_id, SlotId{c});
    EXPECT_EQ(outputs[c]->node_id, self);
  }
}

TEST(SeparateRgba, WithoutAnRgbaInputGivesFourSeparateZeros) {
  // No input and a gray input are treated alike: neither the size nor the ones of the 2x2 image
  // reach the outputs.
  for (const auto& inputs : {std::vector<SharedSlotData>{}, std::vector{fixtures::gray({2, 2}, {1, 1, 1, 1}, self)}}) {
    const auto outputs = process(inputs);
    ASSERT_EQ(outputs.size(), 4u);
    for (std::uint32_t c = 0; c < 4; ++c) {
      EXPECT_EQ(fixtures::channels(outputs[c]->slot_image), (std::vector<std::vector<float>>{{0.0f}}));
      EXPECT_EQ(outputs[c]->slot_id, SlotId{c});
      // Compares each output with the earlier ones, six pairs in all.
      for (std::uint32_t d = 0; d < c; ++d) {
        EXPECT_NE(outputs[c]->slot_image.gray()->channel->transient_buffer,
                  outputs[d]->slot_image.gray()->channel->transient_buffer);
      }
    }
  }
}

}  // namespace
}  // namespace tavrel_core::node::separate_rgba
