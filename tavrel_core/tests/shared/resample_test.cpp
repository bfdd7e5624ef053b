/*
 * Checks the resampler by its numbers: constant images, small rows with hand-computed results,
 * mirrored rows, clamping and the sizes at its limits. The tests that expect an image go through
 * one helper that unwraps the result, while those that expect an error call resample() directly.
 * Tables of cases drive most of the checks, with a trace naming the filter or case that failed.
 * Results are compared exactly where rounding must not show, and to within 1e-6 elsewhere.
 */
#include "shared/resample.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tavrel_core::shared {
namespace {

// Listed by hand: a filter added to the enum is not covered by the loops below until it is added
// here as well.
constexpr ResizeFilter all_filters[] = {ResizeFilter::Nearest, ResizeFilter::Triangle, ResizeFilter::CatmullRom,
                                        ResizeFilter::Gaussian, ResizeFilter::Lanczos3};

// A failure is recorded without ending the test, and the empty vector returned then trips the size
// or content check in the caller. The error is formatted only when the expectation fails, so a
// good result is never asked for one.
std::vector<float> resampled(const std::vector<float>& source, Size from, Size to, ResizeFilter filter) {
  auto out = resample(source, from, to, filter);
  EXPECT_TRUE(out) << fmt::format("{}", out.error());
  return out ? *out : std::vector<float>{};
}

// The comparison is exact, so weights that sum to almost 1 would fail here. The sizes cover
// enlarging, shrinking, both at once (7x5 to 3x11) and one axis left alone (100 wide before and
// after).
TEST(Resample, ConstantImagesStayExactlyConstant) {
  const struct {
    Size from, to;
  } sizes[] = {{{1, 1}, {128, 128}}, {{7, 5}, {3, 11}}, {{64, 64}, {5, 5}}, {{100, 10}, {100, 100}}, {{3, 1}, {1, 1}}};
  for (const float value : {0.3f, 0.7137f, 1.0f}) {
    for (const auto filter : all_filters) {
      for (const auto& s : sizes) {
        SCOPED_TRACE(fmt::format("{} {} -> {} of {}", filter, s.from, s.to, value));
        const auto out = resampled(std::vector<float>(s.from.pixel_count(), value), s.from, s.to, filter);
        ASSERT_EQ(out.size(), s.to.pixel_count());
        for (const float v : out) ASSERT_EQ(v, value);
      }
    }
  }
}

TEST(Resample, KnownRows) {
  // The Gaussian's weights at distances 1, 2, 3: exp(-2 d^2).
  const float w1 = std::exp(-2.0f), e = w1 + std::exp(-8.0f) + std::exp(-18.0f);
  // Sample centres lie at i + 0.5. Nearest from 4 to 2 looks at 0.5 * 2 = 1.0 and 1.5 * 2 = 3.0,
  // so it takes samples 1 and 3. Triangle from 2 to 4 puts output 1 at 0.75, which is 0.25 from
  // the first centre and 0.75 from the second: 0.75 * 0 + 0.25 * 1 = 0.25.
  const struct {
    const char* what;
    ResizeFilter filter;
    std::vector<float> source;
    std::vector<float> want;
  } cases[] = {
      {"nearest shrink", ResizeFilter::Nearest, {0.1f, 0.2f, 0.3f, 0.4f}, {0.2f, 0.4f}},
      {"nearest enlarge", ResizeFilter::Nearest, {0.1f, 0.2f}, {0.1f, 0.1f, 0.2f, 0.2f}},
      {"triangle enlarge, edges held", ResizeFilter::Triangle, {0.0f, 1.0f}, {0.0f, 0.25f, 0.75f, 1.0f}},
      // Shrinking widens the support to four samples (weights 0.125 ... 0.875 ... 0.125,
      // those beyond the edge folded onto it); unwidened the result would be 0.
      {"triangle shrink", ResizeFilter::Triangle, {1.0f, 0.0f, 0.0f, 0.0f}, {1.125f / 4.0f}},
      {"gaussian blur of sigma 0.5", ResizeFilter::Gaussian, {0.0f, 1.0f, 0.0f},
       {w1 / (1 + 2 * e), 1 / (1 + 2 * e), w1 / (1 + 2 * e)}},
      {"catmull-rom same size", ResizeFilter::CatmullRom, {0.2f, 0.9f, 0.4f}, {0.2f, 0.9f, 0.4f}},
      {"lanczos3 same size", ResizeFilter::Lanczos3, {0.2f, 0.9f, 0.4f}, {0.2f, 0.9f, 0.4f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The target width is the length of the expected row, so a case cannot state the two
    // differently.
    const Size from{static_cast<std::uint32_t>(c.source.size()), 1};
    const Size to{static_cast<std::uint32_t>(c.want.size()), 1};
    const auto out = resampled(c.source, from, to, c.filter);
    ASSERT_EQ(out.size(), c.want.size());
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], c.want[i], 1e-6f) << i;
  }
}

TEST(Resample, BothAxesAreFiltered) {
  // A lit corner shrunk to one sample: its triangle weight along each axis, multiplied.
  // Shrinking 8 to 1 widens the support to 8: the corner and the taps folded onto it weigh
  // 1.5625 of 8. The wide and the tall image run the two passes in opposite orders.
  const struct {
    Size from;
    // For 2 to 1 the corner weighs 0.75 and the tap folded onto it 0.25, which is 1 of 2, or 0.5
    // per axis. For 8 to 1 it is 1.5625 / 8 = 0.1953125.
    float want;
  } cases[] = {{{2, 2}, 0.25f}, {{8, 2}, 0.5f * 0.1953125f}, {{2, 8}, 0.5f * 0.1953125f}};
  for (const auto& c : cases) {
    std::vector<float> source(c.from.pixel_count(), 0.0f);
    source[0] = 1.0f;
    const auto out = resampled(source, c.from, {1, 1}, ResizeFilter::Triangle);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(out[0], c.want, 1e-6) << fmt::format("{}", c.from);
  }
}

// Catches a sampling position shifted by part of a pixel, which would move both results the same
// way instead of mirroring them. Seven samples are shrunk to 3 and 5 and enlarged to 11 and 20.
TEST(Resample, MirroredInputGivesMirroredOutput) {
  const std::vector<float> row = {0.9f, 0.1f, 0.5f, 0.3f, 0.8f, 0.2f, 0.6f};
  const std::vector<float> mirrored(row.rbegin(), row.rend());
  for (const auto filter : all_filters) {
    for (const std::uint32_t n : {3u, 5u, 11u, 20u}) {
      if (filter == ResizeFilter::Nearest) continue;  // picks a side on exact ties
      SCOPED_TRACE(fmt::format("{} to {}", filter, n));
      const auto a = resampled(row, {7, 1}, {n, 1}, filter);
      const auto b = resampled(mirrored, {7, 1}, {n, 1}, filter);
      ASSERT_EQ(a.size(), n);
      for (std::size_t i = 0; i < n; ++i) EXPECT_NEAR(a[i], b[n - 1 - i], 1e-6f);
    }
  }
}

// NaN has to come out as 0, not as NaN. Nearest is held to the same range, although it only copies
// samples.
TEST(Resample, EverySampleIsClampedToUnitRange) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const auto filter : all_filters) {
    SCOPED_TRACE(fmt::format("{}", filter));
    EXPECT_EQ(resampled({2.0f}, {1, 1}, {3, 3}, filter), std::vector<float>(9, 1.0f));
    EXPECT_EQ(resampled({-0.5f}, {1, 1}, {2, 1}, filter), std::vector<float>(2, 0.0f));
    EXPECT_EQ(resampled({nan}, {1, 1}, {2, 1}, filter), std::vector<float>(2, 0.0f));
    // A hard step rings under the sharper filters; the ringing is cut off at 0 and 1.
    for (const float v : resampled({0.0f, 0.0f, 1.0f, 1.0f}, {4, 1}, {13, 1}, filter)) {
      EXPECT_GE(v, 0.0f);
      EXPECT_LE(v, 1.0f);
    }
  }
}

TEST(Resample, EmptyAndOversizedImages) {
  // A zero axis in the target is a valid request that yields no samples. An empty source with a
  // real target yields zeros instead.
  EXPECT_EQ(resampled({0.5f}, {1, 1}, {0, 256}, ResizeFilter::Triangle), std::vector<float>{});
  EXPECT_EQ(resampled({}, {0, 4}, {2, 2}, ResizeFilter::Lanczos3), std::vector<float>(4, 0.0f));

  auto too_wide = resample(std::vector<float>{0.5f}, {1, 1}, {40000, 1}, ResizeFilter::Nearest);
  ASSERT_FALSE(too_wide);
  EXPECT_EQ(fmt::format("{}", too_wide.error()), "cannot make an image of 40000x1 pixels");
  // One sample is given for a 2x1 source, so the count disagrees with the stated size and the call
  // must refuse it.
  auto mismatched = resample(std::vector<float>{0.5f}, {2, 1}, {1, 1}, ResizeFilter::Nearest);
  ASSERT_FALSE(mismatched);
  EXPECT_EQ(mismatched.error().kind(), CoreError::Image);
}

}  // namespace
}  // namespace tavrel_core::shared
