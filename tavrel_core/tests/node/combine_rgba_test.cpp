/*
 * Runs the combine kind on its own through fixtures::run_kind and checks how the images on input
 * slots 0 to 3 become the channels of one RGBA image on output slot 0. The inputs carry the node's
 * own id and an input slot id from the start, because run_kind calls the kind directly and does no
 * relabelling.
 */
#include "tavrel_core/node/combine_rgba.hpp"

#include <gtest/gtest.h>

#include "../slot_fixtures.hpp"
#include "kind_fixtures.hpp"

namespace tavrel_core::node::combine_rgba {
namespace {

constexpr NodeId self{6};

// The outputs, which combining always gives.
node_type::Outputs process(const std::vector<SharedSlotData>& inputs) {
  return fixtures::run_kind(Node::with_id(NodeType::CombineRgba{}, self), inputs).value();
}

TEST(CombineRgba, SharesInputsAndOneZeroBufferForMissingColours) {
  // Only slot 1 is connected, so red, blue and alpha have to be filled in.
  const auto green = fixtures::filled({64, 64}, 0.5f, false, self, SlotId{1});
  const auto outputs = process(std::vector{green});
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_EQ(outputs[0]->node_id, self);
  EXPECT_EQ(outputs[0]->slot_id, SlotId{0});
  const auto& c = outputs[0]->slot_image.rgba()->channels;
  EXPECT_EQ(c[1], green->slot_image.gray()->channel);
  // Missing red and blue hold the same zeros and can be one buffer. Missing alpha cannot join
  // them, since it is filled with 1.
  EXPECT_EQ(c[0], c[2]);
  EXPECT_EQ(fixtures::samples(c[0]), std::vector<float>(64 * 64, 0.0f));
  EXPECT_EQ(fixtures::samples(c[3]), std::vector<float>(64 * 64, 1.0f));
}

TEST(CombineRgba, AllFourConnected) {
  std::vector<SharedSlotData> inputs;
  for (std::uint32_t s = 0; s < 4; ++s) inputs.push_back(fixtures::gray({1, 1}, {0.1f * float(s)}, self, SlotId{s}));
  const auto outputs = process(inputs);
  const auto& c = outputs[0]->slot_image.rgba()->channels;
  for (std::uint32_t s = 0; s < 4; ++s) EXPECT_EQ(c[s], inputs[s]->slot_image.gray()->channel);
}

TEST(CombineRgba, WithoutInputsGivesOneBlackOpaquePixel) {
  const auto outputs = process({});
  EXPECT_EQ(fixtures::channels(outputs[0]->slot_image),
            (std::vector<std::vector<float>>{{0.0f}, {0.0f}, {0.0f}, {1.0f}}));
}

TEST(CombineRgba, AnRgbaImageOnASlotGivesThatSlotsChannel) {
  // The image sits on slot 2, so the output's third channel is its blue (0.3), not its red or an
  // average.
  const auto rgba = fixtures::rgba_pixel({0.1f, 0.2f, 0.3f, 0.4f}, self, SlotId{2});
  const auto outputs = process(std::vector{rgba});
  EXPECT_EQ(outputs[0]->slot_image.rgba()->channels[2], rgba->slot_image.rgba()->channels[2]);
}

}  // namespace
}  // namespace tavrel_core::node::combine_rgba
