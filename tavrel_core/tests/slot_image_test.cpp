/*
 * Checks `SlotImage` in its gray and RGBA kinds: making images from a value or from channels,
 * converting between kinds, and turning samples into bytes. Small images with hand-worked values
 * are used throughout. Some tests compare containers or buffers rather than samples, since whether
 * channels are shared or separate is part of what is checked. The last test covers failure, where
 * a channel's samples can no longer be had.
 */
#include "tavrel_core/slot_image.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tavrel_core::slot_image {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

const Samples& samples_of(const SharedContainer& c) { return c->transient_buffer->read()->memory()->samples; }

SlotImage rgba_pixel(float r, float g, float b, float a) {
  return SlotImage::from_rgba({{1, 1, {r}}, {1, 1, {g}}, {1, 1, {b}}, {1, 1, {a}}}).value();
}

// Plain bytes are clamped and cut off, not rounded: 0.999 * 255 = 254.7 gives 254. The linear ones
// follow the sRGB decoding curve first: 0.5 becomes about 0.214, times 255 is 54.6, giving 54.
// 0.04045 is where that curve changes from its straight part to its power part. NaN must give 255,
// which a clamp does not settle by itself, as every ordering comparison with NaN is false.
TEST(SlotImageBytes, EightBitRules) {
  const struct {
    float sample;
    std::uint8_t plain, linear;
  } cases[] = {
      {0.0f, 0, 0},     {1.0f, 255, 255}, {0.999f, 254, 254}, {0.9f, 229, 200}, {0.5f, 127, 54},  {0.25f, 63, 12},
      {0.04f, 10, 0},   {0.04045f, 10, 0}, {-0.2f, 0, 0},     {1.5f, 255, 255}, {nan, 255, 255},
      {inf, 255, 255}, {-inf, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_u8(c.sample), c.plain) << c.sample;
    EXPECT_EQ(to_u8_linear(c.sample), c.linear) << c.sample;
  }
}

TEST(SlotImageBytes, ImagesBecomeRgbaBytes) {
  EXPECT_EQ(SlotImage::from_value(1, 1, 0.5f, false).to_u8(), (Bytes{127, 127, 127, 255}));
  EXPECT_EQ(SlotImage::from_value(1, 1, 0.5f, false).to_u8_linear(), (Bytes{54, 54, 54, 255}));
  EXPECT_EQ(rgba_pixel(1.5f, -0.2f, nan, 0.25f).to_u8(), (Bytes{255, 0, 255, 63}));
  // Alpha is not put through the curve: the same 0.5 gives 54 for the colours but 127 for alpha.
  EXPECT_EQ(rgba_pixel(0.5f, 0.5f, 0.5f, 0.5f).to_u8_linear(), (Bytes{54, 54, 54, 127}));
  // Channels are given plane by plane and come out pixel by pixel: red 0, 1 and green 1, 0 make a
  // green pixel followed by a red one.
  const auto rows = SlotImage::from_rgba({{2, 1, {0.0f, 1.0f}}, {2, 1, {1.0f, 0.0f}}, {2, 1, {0.0f, 0.0f}}, {2, 1, {1.0f, 1.0f}}});
  EXPECT_EQ(rows->to_u8(), (Bytes{0, 255, 0, 255, 255, 0, 0, 255}));
}

// The expected value pins the arithmetic: in float the sum rounds to 1.79999995, and a third of it
// to 0.59999996, while a sum in double would end at 0.60000002. The alpha of 0.0 has no part in
// it.
TEST(SlotImageKinds, RgbaToGrayAveragesColoursInSinglePrecision) {
  const SlotImage gray = rgba_pixel(0.3f, 0.6f, 0.9f, 0.0f).as_kind(false).value();
  ASSERT_FALSE(gray.is_rgba());
  EXPECT_EQ(samples_of(gray.gray()->channel)[0], 0.59999996f);
}

// The one gray container must serve all three colours without a copy; only alpha is added, at the
// same size and filled with 1.0.
TEST(SlotImageKinds, GrayToRgbaSharesTheGrayChannel) {
  const SlotImage gray = SlotImage::from_value(2, 2, 0.25f, false);
  const SlotImage rgba = gray.as_kind(true).value();
  ASSERT_TRUE(rgba.is_rgba());
  const auto& c = rgba.rgba()->channels;
  EXPECT_EQ(c[0], gray.gray()->channel);
  EXPECT_EQ(c[1], gray.gray()->channel);
  EXPECT_EQ(c[2], gray.gray()->channel);
  EXPECT_EQ(c[3]->size, (Size{2, 2}));
  EXPECT_EQ(samples_of(c[3]), std::vector<float>(4, 1.0f));
  EXPECT_EQ(rgba.to_u8(), (Bytes{63, 63, 63, 255, 63, 63, 63, 255, 63, 63, 63, 255, 63, 63, 63, 255}));
}

TEST(SlotImageKinds, SameKindIsTheSameChannels) {
  for (bool rgba : {false, true}) {
    const SlotImage image = SlotImage::from_value(1, 1, 0.0f, rgba);
    EXPECT_EQ(image.as_kind(rgba)->buffers(), image.buffers());
  }
}

// The value goes to the colours only; alpha is 1.0 even when the value is 0. Unlike a converted
// gray image, all four buffers are separate, and the inner loop compares each of the six pairs
// once.
TEST(SlotImageMaking, FromValue) {
  const SlotImage image = SlotImage::from_value(3, 2, 0.0f, true);
  EXPECT_EQ(image.size(), (Size{3, 2}));
  const auto buffers = image.buffers();
  ASSERT_EQ(buffers.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(buffers[i]->transient_buffer, buffers[j]->transient_buffer);
    EXPECT_EQ(buffers[i]->size, (Size{3, 2}));
    EXPECT_EQ(samples_of(buffers[i]), std::vector<float>(6, i == 3 ? 1.0f : 0.0f));
  }
  EXPECT_EQ(SlotImage::from_value(3, 2, 0.5f, false).buffers().size(), 1u);
}

TEST(SlotImageMaking, ChannelCounts) {
  const auto channels = [](std::size_t n) { return std::vector<TransientBuffer::Memory>(n, {2, 1, {0.5f, 0.5f}}); };
  for (std::size_t n : {0u, 1u, 2u, 3u, 4u, 5u}) {
    EXPECT_EQ(SlotImage::from_rgb(channels(n)).has_value(), n == 3) << n;
    EXPECT_EQ(SlotImage::from_rgba(channels(n)).has_value(), n == 4) << n;
    // An error can be read only where making the image failed, hence the guard around the count
    // that succeeds.
    if (n != 3) {
      EXPECT_EQ(SlotImage::from_rgb(channels(n)).error(), CoreError::InvalidBufferCount);
    }
  }
  const SlotImage rgb = SlotImage::from_rgb(channels(3)).value();
  EXPECT_EQ(samples_of(rgb.rgba()->channels[3]), (std::vector<float>{1.0f, 1.0f}));
  EXPECT_EQ(rgb.rgba()->channels[3]->size, (Size{2, 1}));
}

// One lost channel of four is enough to fail the whole conversion, to bytes as well as to gray.
// The blue channel is first marked as stored, since the `lost` flag belongs to that state, and the
// `EIO` put there must surface as an `Io` error.
TEST(SlotImageBytes, ALostChannelIsAnError) {
  const SlotImage image = SlotImage::from_value(1, 1, 0.5f, true);
  const auto& buffer = image.rgba()->channels[2]->transient_buffer;
  buffer->write()->set_stored("/nonexistent/tavrel_test", 1);
  buffer->read()->stored()->lost.store(EIO);
  EXPECT_EQ(image.to_u8().error().kind(), CoreError::Io);
  EXPECT_EQ(image.as_kind(false).error().kind(), CoreError::Io);
}

}  // namespace
}  // namespace tavrel_core::slot_image
