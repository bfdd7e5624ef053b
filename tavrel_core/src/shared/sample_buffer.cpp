#include "shared/sample_buffer.hpp"

#include <algorithm>
#include <cstdint>

#include "image_files/huge_pages.hpp"
#include "shared/parallel_rows.hpp"

namespace tavrel_core::shared {

namespace {

// Reserved memory of a new vector, asked for in huge pages and faulted in on every core, a
// huge page a piece, before the one thread that fills it: the system zeroes each new page at
// its first write, which on one thread took longer than the fill itself.
void prepare(void* data, std::size_t bytes) {
  using image_files::huge_page;
  image_files::advise_huge_pages(data, bytes);
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  // Pieces end on huge-page boundaries, so that no two threads fault in the same page.
  const std::size_t head = std::min(bytes, (huge_page - start % huge_page) % huge_page);
  const std::size_t pieces = 1 + (bytes - head + huge_page - 1) / huge_page;
  auto* bytes_at = static_cast<unsigned char*>(data);
  parallel_pieces(pieces, 1, [&](std::size_t first, std::size_t last) {
    for (std::size_t piece = first; piece < last; ++piece) {
      const std::size_t from = piece == 0 ? 0 : head + (piece - 1) * huge_page;
      const std::size_t to = std::min(bytes, piece == 0 ? head : from + huge_page);
      if (from < to) image_files::fault_in(bytes_at + from, to - from);
    }
  });
}

}  // namespace

std::vector<float> sample_buffer(std::size_t count, float value) {
  std::vector<float> samples;
  samples.reserve(count);
  prepare(samples.data(), count * sizeof(float));
  samples.assign(count, value);
  return samples;
}

std::vector<std::uint8_t> byte_buffer(std::size_t count) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(count);
  prepare(bytes.data(), count);
  bytes.resize(count);
  return bytes;
}

}  // namespace tavrel_core::shared
