/*
 * Checks how `Samples` owns its memory: taking over a vector's and giving it back, copying,
 * filling, aligning large blocks, faulting pages in and resizing. Several tests use `large`, 5 *
 * 2^20 + 3 floats, which is ten pieces of 2 MiB plus 12 bytes, so that whole huge pages and a
 * ragged end are both covered. Pointer comparisons tell a handover from a copy, which equal values
 * could not.
 */
#include "tavrel_core/samples.hpp"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>

namespace tavrel_core::transient_buffer {
namespace {

// Several huge pages and pieces of the parallel fill, and an odd end.
constexpr std::size_t large = (std::size_t{5} << 20) + 3;

// The address is noted before the first move and must survive three handovers: vector to
// `Samples`, `Samples` to `Samples`, and back to a vector. A copy at any of them would give a
// different address.
TEST(Samples, AVectorHandedOverKeepsItsMemoryAndComesBackAsItWas) {
  std::vector<float> vector(large, 0.5f);
  const float* memory = vector.data();
  Samples samples(std::move(vector));
  EXPECT_EQ(samples.data(), memory);
  EXPECT_EQ(samples.size(), large);
  Samples moved = std::move(samples);
  EXPECT_EQ(moved.data(), memory);
  EXPECT_TRUE(samples.empty());  // NOLINT(bugprone-use-after-move): a moved-from block is empty
  const std::vector<float> back = std::move(moved);
  EXPECT_EQ(back.data(), memory);
}

// Both origins are tried, memory taken from a vector and a block made from a list. Writing 9 to
// the copy must leave the source at 1, 2, 3, and converting an lvalue to a vector must copy rather
// than take the memory.
TEST(Samples, CopiesAreTheirOwn) {
  const struct {
    const char* from;
    Samples samples;
  } cases[] = {{"a vector", Samples(std::vector<float>{1.0f, 2.0f, 3.0f})}, {"a block", Samples{1.0f, 2.0f, 3.0f}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    Samples copy = c.samples;
    copy[0] = 9.0f;
    EXPECT_EQ(c.samples, (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(copy, (std::vector<float>{9.0f, 2.0f, 3.0f}));
    const std::vector<float> as_vector = c.samples;
    EXPECT_EQ(as_vector, (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_NE(as_vector.data(), c.samples.data());
  }
}

TEST(Samples, FilledOnesHoldTheValueEverywhere) {
  const Samples filled(large, 0.25f);
  ASSERT_EQ(filled.size(), large);
  // Mismatches are counted so that a fault gives one failure, not millions. 0.25 is exact in
  // binary, so comparing with `!=` is sound.
  std::size_t wrong = 0;
  for (const float s : filled) wrong += s != 0.25f;
  EXPECT_EQ(wrong, 0u);
}

TEST(Samples, LargeBlocksStartOnAHugePage) {
  const Samples block = Samples::for_overwrite(large);
  EXPECT_EQ(block.size(), large);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.data()) % (std::uintptr_t{2} << 20), 0u);
}

// Faulting a block in piece by piece, as several threads do, leaves none of its pages out.
TEST(Samples, FaultingInEveryPieceMakesTheWholeBlockResident) {
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  for (const std::size_t count : {std::size_t{1000}, std::size_t{1} << 20, large}) {
    SCOPED_TRACE(count);
    Samples block = Samples::for_overwrite(count);
    // Pieces run from last to first, so the result cannot rest on ascending order; with 3 pieces
    // the calls are (2, 3), (1, 2), (0, 1), and with none the body is skipped.
    for (std::size_t piece = block.fault_pieces(); piece-- > 0;) block.fault_in(piece, piece + 1);
    // `mincore` demands a page-aligned start, so the address is rounded down; the mask works
    // because page sizes are powers of two. The vector needs one byte per page, rounded up: with
    // 4096-byte pages, 4000 bytes starting 16 into a page span 4016, giving one entry.
    const auto first = reinterpret_cast<std::uintptr_t>(block.data()) & ~(page - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(block.data() + count);
    std::vector<unsigned char> resident((end - first + page - 1) / page);
    ASSERT_EQ(::mincore(reinterpret_cast<void*>(first), end - first, resident.data()), 0);
    EXPECT_EQ(std::count(resident.begin(), resident.end(), 0), 0);
  }
}

// Growing from 3 to 5 must zero the new tail. After shrinking to 2, index 1 is the last that `at`
// accepts and index 2 throws.
TEST(Samples, ResizeKeepsTheFirstSamplesAndAddsZeros) {
  Samples samples{1.0f, 2.0f, 3.0f};
  samples.resize(5);
  EXPECT_EQ(samples, (std::vector<float>{1.0f, 2.0f, 3.0f, 0.0f, 0.0f}));
  samples.resize(2);
  EXPECT_EQ(samples, (std::vector<float>{1.0f, 2.0f}));
  EXPECT_EQ(samples.at(1), 2.0f);
  EXPECT_THROW((void)samples.at(2), std::out_of_range);
}

}  // namespace
}  // namespace tavrel_core::transient_buffer
