#include "tavrel/random_source.hpp"

namespace tavrel {

RandomSource RandomSource::from_entropy() {
  std::random_device device;
  const std::uint64_t seed = (std::uint64_t{device()} << 32) | device();
  return seeded(seed);
}

float RandomSource::uniform(float low, float high) {
  std::uniform_real_distribution<float> distribution(low, high);
  // The float distribution can round up to `high` itself; the range is half-open.
  for (;;) {
    const float value = distribution(engine);
    if (value < high) return value;
  }
}

}  // namespace tavrel
