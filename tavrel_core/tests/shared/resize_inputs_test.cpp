/*
 * Checks how a node's inputs are brought to one working size: first which size a policy picks,
 * then what happens to the images. Inputs and edges are built in pairs by wired(), because an
 * input is found through the edge that names its producer and output slot. Pointer comparisons
 * tell an input that was passed on from one that was resampled. The last tests cover empty and
 * oversized targets and edges that do not fit the inputs.
 */
#include "shared/resize_inputs.hpp"

#include <gtest/gtest.h>

#include "../slot_fixtures.hpp"
#include "broken_invariant.hpp"

namespace tavrel_core::shared {
namespace {

// The node whose inputs are resized. Producers are numbered from 0, so a test wiring ten or more
// inputs would collide with it.
constexpr NodeId self{9};

// One gray input per size, from node i's slot 0 into this node's slot i.
struct Wired {
  std::vector<SharedSlotData> inputs;
  std::vector<Edge> edges;
};

Wired wired(std::initializer_list<Size> sizes, float value = 0.5f) {
  Wired w;
  std::uint32_t i = 0;
  for (const Size s : sizes) {
    w.inputs.push_back(fixtures::filled(s, value, false, NodeId{i}, SlotId{0}));
    // The order is producer, consumer, the producer's output slot, the consumer's input slot. The
    // first and third must equal the ids given to the input above, or the lookup finds no image.
    w.edges.push_back(Edge{NodeId{i}, self, SlotId{0}, SlotId{i}});
    ++i;
  }
  return w;
}

TEST(WorkingSize, EveryPolicy) {
  const struct {
    const char* what;
    // Each list's backing array lives as long as `cases`, because it is bound directly in the
    // braces that initialise the table.
    std::initializer_list<Size> sizes;
    ResizePolicy policy;
    // Both images of a tie hold 64 * 32 = 2048 pixels, so only their order decides. The axis
    // policies take width and height separately, so 100x10 and 10x100 give 100x100 or 10x10, sizes
    // that no input has. A specific slot means the consumer's input slot: slot 1 selects the
    // second input, although its producer calls it slot 0.
    Size want;
  } cases[] = {
      {"most pixels: the later of a tie", {{64, 32}, {32, 64}}, ResizePolicy::MostPixels, {32, 64}},
      {"most pixels", {{8, 8}, {16, 16}, {4, 4}}, ResizePolicy::MostPixels, {16, 16}},
      {"least pixels: the earlier of a tie", {{64, 32}, {32, 64}}, ResizePolicy::LeastPixels, {64, 32}},
      {"least pixels", {{8, 8}, {2, 2}, {4, 4}}, ResizePolicy::LeastPixels, {2, 2}},
      {"largest axes", {{100, 10}, {10, 100}}, ResizePolicy::LargestAxes, {100, 100}},
      {"smallest axes", {{100, 10}, {10, 100}}, ResizePolicy::SmallestAxes, {10, 10}},
      {"specific slot", {{1, 1}, {2, 2}, {3, 3}}, ResizePolicy::specific_slot(SlotId{1}), {2, 2}},
      {"specific slot without an edge: the lowest slot", {{1, 1}, {2, 2}}, ResizePolicy::specific_slot(SlotId{7}),
       {1, 1}},
      {"specific size", {{1, 1}}, ResizePolicy::specific_size({128, 128}), {128, 128}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Wired w = wired(c.sizes);
    EXPECT_EQ(working_size(w.inputs, w.edges, c.policy), c.want);
  }
  // Without inputs there is no size to choose, which is reported as no value, not as 0x0.
  EXPECT_EQ(working_size({}, {}, ResizePolicy::MostPixels), std::nullopt);
}

TEST(WorkingSize, PixelCountsWrapAt32Bits) {
  Wired w = wired({{1, 1}, {2, 2}});
  // A container claiming 65536 x 65536, without allocating it: 2^32 pixels count as 0.
  auto huge = fixtures::channel({1, 1}, {0.0f});
  // Only the stated size changes; the buffer still holds one sample. That is enough here because
  // choosing a size does not touch the pixels.
  huge->size = {65536, 65536};
  w.inputs[0] = fixtures::slot(SlotImage::Gray{huge}, NodeId{0});
  // The counts compared are 0 and 4, so the huge image loses under the first policy and wins under
  // the second.
  EXPECT_EQ(working_size(w.inputs, w.edges, ResizePolicy::MostPixels), (Size{2, 2}));
  EXPECT_EQ(working_size(w.inputs, w.edges, ResizePolicy::LeastPixels), (Size{65536, 65536}));
}

// The largest width and height give 100x100, which only the third input already has.
TEST(ResizeInputs, InputsAtTheSizeAreSharedOthersResampled) {
  const Wired w = wired({{100, 10}, {10, 100}, {100, 100}});
  auto out = resize_inputs(w.inputs, w.edges, ResizePolicy::LargestAxes, ResizeFilter::Triangle);
  ASSERT_TRUE(out);
  ASSERT_EQ(out->size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ((*out)[i]->slot_image.size(), (Size{100, 100}));
    EXPECT_EQ((*out)[i]->node_id, w.inputs[i]->node_id);
    EXPECT_EQ((*out)[i]->slot_id, w.inputs[i]->slot_id);
  }
  // These compare pointers: the first two must be new objects, and the third the very same one,
  // with no copy made. The ids checked above must survive in both cases, since later lookups go by
  // them.
  EXPECT_NE((*out)[0], w.inputs[0]);
  EXPECT_NE((*out)[1], w.inputs[1]);
  EXPECT_EQ((*out)[2], w.inputs[2]);
}

TEST(ResizeInputs, ConstantInputKeepsItsValueUnderEveryFilter) {
  for (const auto filter : {ResizeFilter::Nearest, ResizeFilter::Triangle, ResizeFilter::CatmullRom,
                            ResizeFilter::Gaussian, ResizeFilter::Lanczos3}) {
    const Wired w = wired({{1, 1}}, 0.3f);
    auto out = resize_inputs(w.inputs, w.edges, ResizePolicy::specific_size({128, 128}), filter);
    ASSERT_TRUE(out);
    // Exact equality over 16384 samples, so no rounding of the weights may show.
    EXPECT_EQ(fixtures::channels((*out)[0]->slot_image)[0], std::vector<float>(128 * 128, 0.3f)) << fmt::format("{}", filter);
  }
}

// Clamping is a side effect of resampling, not of the function as a whole: 2.0 becomes 1.0 when
// enlarged to 2x2, but stays 2.0 at 1x1, where the input is passed through.
TEST(ResizeInputs, OnlyResampledSamplesAreClamped) {
  const struct {
    float value;
    Size to;
    float want;
  } cases[] = {{2.0f, {2, 2}, 1.0f}, {-0.5f, {2, 2}, 0.0f}, {2.0f, {1, 1}, 2.0f}, {-0.5f, {1, 1}, -0.5f}};
  for (const auto& c : cases) {
    const Wired w = wired({{1, 1}}, c.value);
    auto out = resize_inputs(w.inputs, w.edges, ResizePolicy::specific_size(c.to), ResizeFilter::Lanczos3);
    ASSERT_TRUE(out);
    EXPECT_EQ(fixtures::channels((*out)[0]->slot_image)[0], std::vector<float>(c.to.pixel_count(), c.want));
  }
}

TEST(ResizeInputs, RgbaImagesKeepTheirChannelSharing) {
  // Red already at the size: the image is used whole.
  const auto at_size = fixtures::filled({2, 2}, 0.5f, true);
  // Matches the default ids of the fixtures, node 0 and slot 0, so the same edge serves both
  // halves of the test.
  const Edge edge{NodeId{0}, self, SlotId{0}, SlotId{0}};
  auto same = resize_inputs(std::vector{at_size}, std::vector{edge}, ResizePolicy::specific_size({2, 2}),
                            ResizeFilter::Triangle);
  ASSERT_TRUE(same);
  EXPECT_EQ((*same)[0], at_size);

  // One buffer as red, green and blue is resampled once, and shared the same way after.
  const auto zero = fixtures::channel({1, 1}, {0.25f});
  const auto one = fixtures::channel({1, 1}, {1.0f});
  const auto shared_rgb = fixtures::slot(SlotImage::Rgba{{zero, zero, zero, one}});
  auto out = resize_inputs(std::vector{shared_rgb}, std::vector{edge}, ResizePolicy::specific_size({3, 3}),
                           ResizeFilter::Triangle);
  ASSERT_TRUE(out);
  const auto& c = (*out)[0]->slot_image.rgba()->channels;
  // Channels are compared as pointers. Red, green and blue must be one new buffer and alpha
  // another; the samples below then show that each was resampled from the right source.
  EXPECT_EQ(c[0], c[1]);
  EXPECT_EQ(c[1], c[2]);
  EXPECT_NE(c[2], c[3]);
  EXPECT_EQ(fixtures::samples(c[0]), std::vector<float>(9, 0.25f));
  EXPECT_EQ(fixtures::samples(c[3]), std::vector<float>(9, 1.0f));
}

TEST(ResizeInputs, EmptyAndOversizedWorkingSizes) {
  const Wired w = wired({{4, 4}});
  auto empty = resize_inputs(w.inputs, w.edges, ResizePolicy::specific_size({0, 256}), ResizeFilter::Triangle);
  ASSERT_TRUE(empty);
  // The size keeps its 256 rows although no sample exists, so emptiness must not be read as 0x0.
  EXPECT_EQ((*empty)[0]->slot_image.size(), (Size{0, 256}));
  EXPECT_TRUE(fixtures::channels((*empty)[0]->slot_image)[0].empty());

  auto huge = resize_inputs(w.inputs, w.edges, ResizePolicy::specific_size({40000, 40000}), ResizeFilter::Triangle);
  ASSERT_FALSE(huge);
  EXPECT_EQ(huge.error().kind(), CoreError::Image);

  // No inputs is a success with an empty result, even when the policy names a slot that nothing is
  // wired to.
  auto none = resize_inputs({}, {}, ResizePolicy::specific_slot(SlotId{3}), ResizeFilter::Triangle);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
}

TEST(ResizeInputs, BrokenInvariantsStopTheWorker) {
  Wired w = wired({{1, 1}, {2, 2}});
  // The two edges now lead to different consumers, 9 and 10, while one call serves a single node.
  w.edges[1].input_id = NodeId{10};
  EXPECT_THROW((void)resize_inputs(w.inputs, w.edges, ResizePolicy::MostPixels, ResizeFilter::Triangle), BrokenInvariant);

  Wired missing = wired({{1, 1}});
  // Node 0 did deliver an image, but from slot 0. The match needs both node and slot, so the
  // lookup fails, with a message that speaks of the node only.
  missing.edges[0].output_slot = SlotId{5};
  try {
    (void)resize_inputs(missing.inputs, missing.edges, ResizePolicy::specific_slot(SlotId{0}), ResizeFilter::Triangle);
    FAIL() << "no broken invariant";
  } catch (const BrokenInvariant& e) {
    EXPECT_STREQ(e.what(), "Couldn't find a buffer with the given `NodeId` while resizing");
  }
}

}  // namespace
}  // namespace tavrel_core::shared
