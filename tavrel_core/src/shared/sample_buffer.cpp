#include "shared/sample_buffer.hpp"

#include <sys/mman.h>

#include <cstdint>

namespace tavrel_core::shared {

namespace {

constexpr std::uintptr_t huge_page = std::uintptr_t{2} << 20;

// Only the whole huge pages inside the buffer; a failure leaves ordinary pages, which work.
void advise_huge_pages(const float* data, std::size_t count) {
  const auto first = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t last = first + count * sizeof(float);
  const std::uintptr_t start = (first + huge_page - 1) & ~(huge_page - 1);
  const std::uintptr_t end = last & ~(huge_page - 1);
  if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

}  // namespace

std::vector<float> sample_buffer(std::size_t count, float value) {
  std::vector<float> samples;
  samples.reserve(count);
  if (count * sizeof(float) >= 2 * huge_page) advise_huge_pages(samples.data(), count);
  samples.assign(count, value);
  return samples;
}

}  // namespace tavrel_core::shared
