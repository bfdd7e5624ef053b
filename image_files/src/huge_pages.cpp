/*
 * Rounds a buffer inward to whole huge pages for the kernel's advice, or writes one byte in each
 * small page so that it is backed at once.
 */
#include "image_files/huge_pages.hpp"

#include <sys/mman.h>

#include <cstdint>

namespace image_files {

void advise_huge_pages(const void* data, std::size_t bytes) {
  constexpr std::uintptr_t page = huge_page;
  const auto first = reinterpret_cast<std::uintptr_t>(data);
  // Rounding inward keeps neighbouring memory out: 1 MiB to 5 MiB becomes 2 to 4 MiB.
  const std::uintptr_t start = (first + page - 1) & ~(page - 1);
  const std::uintptr_t end = (first + bytes) & ~(page - 1);
  if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

void fault_in(void* data, std::size_t bytes) {
  constexpr std::uintptr_t small_page = 4096;
  auto* at = static_cast<unsigned char*>(data);
  unsigned char* const end = at + bytes;
  if (at == end) return;
  *at = 0;
  // The first page may start before `data`.
  at += small_page - reinterpret_cast<std::uintptr_t>(at) % small_page;
  for (; at < end; at += small_page) *at = 0;
}

}  // namespace image_files
