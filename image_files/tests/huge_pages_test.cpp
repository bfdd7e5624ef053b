#include "image_files/huge_pages.hpp"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <vector>

namespace image_files {
namespace {

// A range that starts and ends inside pages has every page it touches faulted in, and no
// other.
TEST(HugePages, FaultingInARangeTouchesEveryPageOfItAndNoOther) {
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  constexpr std::size_t pages = 5;
  void* mapped = ::mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapped, MAP_FAILED);
  auto* memory = static_cast<unsigned char*>(mapped);

  fault_in(memory + page + 100, 2 * page);
  std::vector<unsigned char> resident(pages);
  ASSERT_EQ(::mincore(mapped, pages * page, resident.data()), 0);
  const std::vector<bool> expected = {false, true, true, true, false};
  for (std::size_t i = 0; i < pages; ++i) EXPECT_EQ((resident[i] & 1) != 0, expected[i]) << "page " << i;
  ::munmap(mapped, pages * page);
}

}  // namespace
}  // namespace image_files
