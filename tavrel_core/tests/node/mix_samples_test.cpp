/*
 * Feeds mix_samples single-sample spans, one operation at a time, and checks the plain float
 * result. Nothing is clamped: 0.25 - 1 stays -0.75, and dividing by zero gives a signed infinity.
 */
#include "node/mix_samples.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>

#include <fmt/format.h>

namespace tavrel_core::node::mix {
namespace {

constexpr float inf = std::numeric_limits<float>::infinity();

TEST(MixSamples, OperationsAndEdgeValues) {
  const struct {
    MixType op;
    float l, r, want;
  } cases[] = {
      {MixType::Add, 0.7f, 0.6f, 0.7f + 0.6f},  {MixType::Subtract, 0.25f, 1.0f, -0.75f},
      {MixType::Multiply, -2.0f, 3.5f, -7.0f},  {MixType::Divide, 1.0f, 0.0f, inf},
      {MixType::Divide, -1.0f, 0.0f, -inf},     {MixType::Divide, 1.0f, 3.0f, 1.0f / 3.0f},
      {MixType::Power, 2.0f, 0.5f, std::sqrt(2.0f)}, {MixType::Power, 0.0f, 0.0f, 1.0f},
      {MixType::Power, -8.0f, 3.0f, -512.0f},
  };
  // The comparison is exact, so wanted values such as 0.7f + 0.6f are written as float expressions
  // and not as rounded decimals.
  for (const auto& c : cases) {
    float out = 0.0f;
    mix_samples(c.op, std::span(&c.l, 1), std::span(&c.r, 1), std::span(&out, 1));
    EXPECT_EQ(out, c.want) << fmt::format("{} {} {}", c.op, c.l, c.r);
  }
  // These cases need a loop of their own because NaN is unequal to itself, so EXPECT_EQ could not
  // pass.
  for (const auto& [op, l, r] : {std::tuple{MixType::Divide, 0.0f, 0.0f}, std::tuple{MixType::Power, -8.0f, 0.5f}}) {
    float out = 0.0f;
    mix_samples(op, std::span(&l, 1), std::span(&r, 1), std::span(&out, 1));
    EXPECT_TRUE(std::isnan(out)) << fmt::format("{}", op);
  }
}

}  // namespace
}  // namespace tavrel_core::node::mix
