/*
 * Allocates vectors in three steps whose order matters: reserve the storage, advise huge pages on
 * it, then fill it. Filling first would fault in ordinary pages before the advice arrives.
 */
#include "shared/sample_buffer.hpp"

#include <sys/mman.h>

#include <cstdint>

namespace tavrel_core::shared {

namespace {

constexpr std::uintptr_t huge_page = std::uintptr_t{2} << 20;

// Only the whole huge pages inside the buffer; a failure leaves ordinary pages, which work.
void advise_huge_pages(const void* data, std::size_t bytes) {
  if (bytes < 2 * huge_page) return;
  const auto first = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t last = first + bytes;
  // The start rounds up and the end down: a buffer from 3 MiB to 9 MiB is advised from 4 MiB to 8
  // MiB.
  const std::uintptr_t start = (first + huge_page - 1) & ~(huge_page - 1);
  const std::uintptr_t end = last & ~(huge_page - 1);
  if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

}  // namespace

std::vector<float> sample_buffer(std::size_t count, float value) {
  std::vector<float> samples;
  samples.reserve(count);
  advise_huge_pages(samples.data(), count * sizeof(float));
  // Stays within the reserved capacity, so the advised memory is what gets filled.
  samples.assign(count, value);
  return samples;
}

std::vector<std::uint8_t> byte_buffer(std::size_t count) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(count);
  advise_huge_pages(bytes.data(), count);
  bytes.resize(count);
  return bytes;
}

}  // namespace tavrel_core::shared
