/*
 * Builds a zero-filled buffer in memory already advised for huge pages.
 */
#include "pixel_bytes.hpp"

#include "image_files/huge_pages.hpp"

namespace image_files {

std::vector<std::uint8_t> pixel_bytes(std::size_t count) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(count);
  // Comes before resize, whose zeroing writes the pages; the reserve keeps that from reallocating.
  advise_huge_pages(bytes.data(), count);
  bytes.resize(count);
  return bytes;
}

}  // namespace image_files
