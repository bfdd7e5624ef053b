/*
 * Calls the output kinds' process function directly with inputs, kind and node id. An input is
 * passed on with its buffers unchanged. The kind matters when there is no input, where it decides
 * between a gray and an RGBA default pixel.
 */
#include "tavrel_core/node/output.hpp"

#include <gtest/gtest.h>

#include "../slot_fixtures.hpp"
#include "broken_invariant.hpp"

namespace tavrel_core::node::output {
namespace {

constexpr NodeId self{2};

TEST(Output, PassesTheFirstInputOnWhateverItsKind) {
  const auto rgba = fixtures::rgba_pixel({0.1f, 0.2f, 0.3f, 0.4f}, self);
  // The RGBA image must come through OutputGray unconverted too.
  for (const NodeType& kind : {NodeType(NodeType::OutputGray{"out"}), NodeType(NodeType::OutputRgba{"out"})}) {
    const auto outputs = process(std::vector{rgba}, kind, self);
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0]->slot_image.buffers(), rgba->slot_image.buffers());
    EXPECT_EQ(outputs[0]->slot_id, SlotId{0});
  }
}

TEST(Output, WithoutInputGivesOneDefaultPixel) {
  using V = std::vector<std::vector<float>>;
  EXPECT_EQ(fixtures::channels(process({}, NodeType::OutputGray{"g"}, self)[0]->slot_image), (V{{0.0f}}));
  const auto rgba = process({}, NodeType::OutputRgba{"c"}, self)[0];
  EXPECT_EQ(fixtures::channels(rgba->slot_image), (V{{0.0f}, {0.0f}, {0.0f}, {1.0f}}));
  const auto buffers = rgba->slot_image.buffers();
  // Red, green and blue are equal in value but must not share a buffer with their neighbour.
  EXPECT_NE(buffers[0]->transient_buffer, buffers[1]->transient_buffer);
  EXPECT_NE(buffers[1]->transient_buffer, buffers[2]->transient_buffer);
}

TEST(Output, OtherKindsAreABrokenInvariant) {
  // With no input and a kind that is not an output there is no default to choose, so the call
  // throws instead of returning an error.
  EXPECT_THROW(process({}, NodeType::Value{1.0f}, self), BrokenInvariant);
}

}  // namespace
}  // namespace tavrel_core::node::output
