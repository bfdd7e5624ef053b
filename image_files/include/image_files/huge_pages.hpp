#pragma once
// Large pictures and channels ask the system for huge pages before they are first touched,
// so that their memory comes in a few page faults instead of thousands.
//
//   std::vector<float> samples;
//   samples.reserve(count);
//   image_files::advise_huge_pages(samples.data(), count * sizeof(float));
//   samples.resize(count);  // the first writes fault in huge pages

#include <cstddef>

namespace image_files {

inline constexpr std::size_t huge_page = std::size_t{2} << 20;

// Asks for huge pages on the whole huge pages inside the `bytes` at `data`; where the system
// refuses or has none, ordinary pages serve.
void advise_huge_pages(const void* data, std::size_t bytes);

// Has the system hand out the memory of the `bytes` at `data` now rather than at its first
// writes, with one write of a zero a page (so the values there are to be written after).
// Where a huge page could not be had, its range is faulted in small page by small page.
void fault_in(void* data, std::size_t bytes);

}  // namespace image_files
