#include "sample_pool.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "eventually.hpp"
#include "shared/parallel_rows.hpp"

namespace tavrel_core::transient_buffer {
namespace {

constexpr std::size_t big = SamplePool::smallest_kept;

std::vector<float> samples(std::size_t count) { return std::vector<float>(count, 0.5f); }

TEST(SamplePool, TakeReusesAKeptBufferOfTheSameLengthOnly) {
  SamplePool pool;
  std::vector<float> given = samples(big);
  // Moving a vector keeps its storage, so finding this address again after take() proves the
  // reuse.
  const float* data = given.data();
  pool.give(std::move(given));
  EXPECT_EQ(pool.byte_count(), big * sizeof(float));

  // One sample longer than the kept buffer, which therefore stays in the pool.
  const std::vector<float> other = pool.take(big + 1);
  EXPECT_EQ(other.size(), big + 1);
  EXPECT_EQ(pool.byte_count(), big * sizeof(float));

  const std::vector<float> same = pool.take(big);
  EXPECT_EQ(same.data(), data);
  EXPECT_EQ(pool.byte_count(), 0u);
}

TEST(SamplePool, KeepsNeitherSmallBuffersNorMoreThanItsBounds) {
  // Each pool has room for two buffers of `big` samples, by count or by bytes.
  const struct {
    const char* bound;
    std::size_t most;
    std::uint64_t most_bytes;
    std::size_t too_large;  // samples of a buffer it never keeps
  } cases[] = {{"count", 2, UINT64_MAX, big - 1}, {"bytes", 64, 2 * big * sizeof(float), 2 * big + 1}};
  // In the count case bytes are unlimited, so too_large is just another buffer below the smallest
  // length. In the bytes case it is one sample over the whole limit of 2 * big.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bound);
    SamplePool pool(c.most, c.most_bytes);
    pool.give(samples(big - 1));
    pool.give(samples(c.too_large));
    pool.give({});
    EXPECT_EQ(pool.byte_count(), 0u);

    std::vector<float> oldest = samples(big);
    const float* oldest_data = oldest.data();
    pool.give(std::move(oldest));
    pool.give(samples(big));
    // This third buffer goes over the bound. It is allocated while the oldest still exists, so the
    // two cannot share an address.
    pool.give(samples(big));
    EXPECT_EQ(pool.byte_count(), 2 * big * sizeof(float));
    // The oldest was let go to make room.
    for (int i = 0; i < 2; ++i) EXPECT_NE(pool.take(big).data(), oldest_data);
  }
}

TEST(SamplePool, ShrinkLetsTheOldestGoFirst) {
  SamplePool pool;
  pool.give(samples(big));
  std::vector<float> newest = samples(2 * big);
  const float* newest_data = newest.data();
  pool.give(std::move(newest));

  // 3 * big samples are held; dropping the oldest leaves exactly the 2 * big allowed.
  pool.shrink_to(2 * big * sizeof(float));
  EXPECT_EQ(pool.byte_count(), 2 * big * sizeof(float));
  EXPECT_EQ(pool.take(2 * big).data(), newest_data);
  pool.give(samples(big));
  pool.shrink_to(0);
  EXPECT_EQ(pool.byte_count(), 0u);
}

// A shared pool tops up its reserve of a large size when a take leaves it short; never past
// its bounds, for small sizes, for sizes of which it would hold only a few, or when no shared
// pointer holds it.
TEST(SamplePool, ASharedPoolTopsUpAReserveOfLargeSizes) {
  if (!shared::parallel_pieces_allowed) GTEST_SKIP() << "no reserve without the shared threads";
  constexpr std::size_t large = SamplePool::smallest_reserved;
  constexpr std::uint64_t bytes = large * sizeof(float);
  const std::size_t full = std::min<std::size_t>(SamplePool::reserve_count, SamplePool::reserve_bytes / bytes);
  const auto kept = [](const SamplePool& pool) { return pool.byte_count() / bytes; };
  const auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };

  const auto pool = std::make_shared<SamplePool>();
  EXPECT_EQ(pool->take(large).size(), large);
  ASSERT_TRUE(testing::eventually([&] { return kept(*pool) == full; }));
  std::vector<Samples> taken;
  for (std::size_t i = 0; i < full / 2; ++i) taken.push_back(pool->take(large));
  settle();
  EXPECT_EQ(kept(*pool), full / 2);
  taken.push_back(pool->take(large));
  EXPECT_TRUE(testing::eventually([&] { return kept(*pool) == full; }));

  const auto bounded = std::make_shared<SamplePool>(64, 2 * bytes);
  (void)bounded->take(large);
  ASSERT_TRUE(testing::eventually([&] { return kept(*bounded) == 2; }));
  const auto small = std::make_shared<SamplePool>();
  (void)small->take(large - 1);
  const auto few = std::make_shared<SamplePool>();
  (void)few->take(SamplePool::reserve_bytes / sizeof(float) / (SamplePool::fewest_reserved - 1));
  SamplePool on_stack;
  (void)on_stack.take(large);
  settle();
  EXPECT_EQ(kept(*bounded), 2u);
  EXPECT_EQ(small->byte_count(), 0u);
  EXPECT_EQ(few->byte_count(), 0u);
  EXPECT_EQ(on_stack.byte_count(), 0u);
}

}  // namespace
}  // namespace tavrel_core::transient_buffer
