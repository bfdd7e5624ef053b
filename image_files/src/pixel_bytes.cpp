#include "pixel_bytes.hpp"

#include <sys/mman.h>

namespace image_files {

std::vector<std::uint8_t> pixel_bytes(std::size_t count) {
  constexpr std::uintptr_t huge_page = std::uintptr_t{2} << 20;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(count);
  // Only the whole huge pages inside; a failure leaves ordinary pages, which work.
  const auto first = reinterpret_cast<std::uintptr_t>(bytes.data());
  const std::uintptr_t start = (first + huge_page - 1) & ~(huge_page - 1);
  const std::uintptr_t end = (first + count) & ~(huge_page - 1);
  if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
  bytes.resize(count);
  return bytes;
}

}  // namespace image_files
