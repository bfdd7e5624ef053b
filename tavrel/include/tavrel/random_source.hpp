#pragma once
// The editor's random numbers (the nodes' depths): one generator held as a resource, seeded
// from the system at start and with a fixed seed in tests.

#include <cstdint>
#include <random>

namespace tavrel {

struct RandomSource {
  std::mt19937_64 engine;

  static RandomSource from_entropy();
  static RandomSource seeded(std::uint64_t seed) { return RandomSource{std::mt19937_64(seed)}; }

  // Uniform in [low, high).
  float uniform(float low, float high);
};

}  // namespace tavrel
