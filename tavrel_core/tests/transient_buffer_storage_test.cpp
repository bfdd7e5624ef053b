/*
 * Checks which buffers a storage swaps out to files, how readers get them back, and when files and
 * pooled samples are let go. Tests queue channels and then run passes by hand, so each swap
 * happens at a known point; two tests run the storage's own thread instead. A queued container is
 * taken over only by a later pass, so a pass must come between queueing and checking. A reader of
 * a stored buffer blocks until a pass loads it, unless the buffer is marked lost or the storage is
 * shut down, so such readers get a thread of their own.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <thread>

#include "eventually.hpp"
#include "sample_pool.hpp"
#include "shared/held_channels.hpp"
#include "storage_wakeups.hpp"
#include "tavrel_core/slot_image.hpp"
#include "tavrel_core/transient_buffer.hpp"
#include "temp_folder.hpp"

namespace tavrel_core::transient_buffer {
namespace {

using namespace std::chrono_literals;
using tavrel_core::testing::cache_file_names;
using tavrel_core::testing::eventually;
using tavrel_core::testing::TempFolder;

// Each test gets a fresh folder and shutdown flag. Storages made within one test share both, so
// setting the flag stops all of them.
class Storage : public ::testing::Test {
 protected:
  std::shared_ptr<LockedTransientBufferStorage> make(std::uint64_t threshold) {
    return std::make_shared<LockedTransientBufferStorage>(std::make_shared<const std::uint64_t>(threshold), shutdown,
                                                          temp.path());
  }
  static void pass(const std::shared_ptr<LockedTransientBufferStorage>& storage) { storage->write()->run_pass(); }
  static void queue(const std::shared_ptr<LockedTransientBufferStorage>& storage, const SharedContainer& c) {
    storage->read()->add_buffer_queue()->add(c);
  }
  static bool stored(const SharedContainer& c) { return c->transient_buffer->read()->is_stored(); }
  // Valid only while the buffer is stored: stored() gives a null pointer for one in memory, so
  // tests assert stored(c) first.
  static std::filesystem::path path_of(const SharedContainer& c) { return c->transient_buffer->read()->stored()->path; }
  std::vector<std::string> cache_files() const { return cache_file_names(temp.path() / "tavrel_cache"); }

  // Whether a reader waits for `c` on disk, which only a pass can bring back.
  static bool awaited(const SharedContainer& c) {
    auto buffer = c->transient_buffer->read();
    const TransientBuffer::Stored* on_disk = buffer->stored();
    // `lost` holds an errno value, with 0 for a buffer that can still be loaded. A lost buffer
    // counts as not awaited, since no pass would help its reader.
    return on_disk != nullptr && on_disk->requested.load() && on_disk->lost.load() == 0;
  }

  // Calls `fn` on a thread of its own until it returns, running a pass whenever it waits for
  // `c`. None runs once `c` is back, so nothing swaps it out again before the caller looks.
  template <class Fn>
  static auto read_during_passes(const std::shared_ptr<LockedTransientBufferStorage>& storage, const SharedContainer& c,
                                 Fn fn) {
    auto result = std::async(std::launch::async, fn);
    const bool finished = eventually([&] {
      if (result.wait_for(0ms) == std::future_status::ready) return true;
      // At threshold 0 a needless pass could swap the buffer out again, and a check that it is in
      // memory would then fail.
      if (awaited(c)) pass(storage);
      return false;
    });
    if (!finished) {
      std::fputs("reader never finished\n", stderr);
      // Leaving normally would block in the future's destructor, which waits for the stuck reader.
      std::abort();
    }
    return result.get();
  }

  TempFolder temp;
  std::shared_ptr<std::atomic<bool>> shutdown = std::make_shared<std::atomic<bool>>(false);
};

// Samples count up from `first` in steps of 1, so a different `first` gives different contents and
// the values compare exactly after a round trip.
SharedContainer channel(std::uint32_t width, std::uint32_t height, float first = 0.0f) {
  std::vector<float> samples(std::size_t{width} * height);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = first + float(i);
  return TransientBufferContainer::make_shared({width, height, std::move(samples)});
}

TEST_F(Storage, SwapsOutOnlyWhileStrictlyAboveTheThreshold) {
  // Three buffers of 16 bytes each: 48 in all.
  const struct {
    std::uint64_t threshold;
    int stored;
  } cases[] = {{1000, 0}, {48, 0}, {47, 1}, {32, 1}, {31, 2}, {16, 2}, {0, 3}};
  // Swapping stops as soon as the total is no longer above the threshold. At 47, 48 is above, and
  // one buffer out leaves 32. At 31, 32 is still above, so a second goes and leaves 16. At 48
  // nothing moves. The file count also shows that the files of the previous round's storage are
  // gone.
  for (const auto& c : cases) {
    auto storage = make(c.threshold);
    const std::vector<SharedContainer> held = {channel(2, 2), channel(4, 1), channel(1, 4)};
    for (const auto& h : held) queue(storage, h);
    pass(storage);
    int count = 0;
    for (const auto& h : held) count += stored(h);
    EXPECT_EQ(count, c.stored) << c.threshold;
    EXPECT_EQ(int(cache_files().size()), c.stored) << c.threshold;
  }
}

TEST_F(Storage, ReadBringsABufferBackWhichIsSwappedOutAgainAfterwards) {
  auto storage = make(0);
  const auto held = channel(3, 2, 0.5f);
  queue(storage, held);
  pass(storage);
  ASSERT_TRUE(stored(held));
  const auto first_file = path_of(held).filename().string();
  EXPECT_EQ(cache_files(), std::vector<std::string>{first_file});

  const auto samples = read_during_passes(
      storage, held, [&] { return TransientBuffer::read(held->transient_buffer).value()->memory()->samples; });
  EXPECT_EQ(samples, (std::vector<float>{0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f}));
  EXPECT_FALSE(stored(held));
  // Loading a buffer deletes its file, so samples are never kept in both places.
  EXPECT_TRUE(cache_files().empty());

  pass(storage);
  ASSERT_TRUE(stored(held));
  // A second swap-out gets a new file name, even with the same samples.
  EXPECT_NE(path_of(held).filename().string(), first_file);
}

TEST_F(Storage, EveryReaderOfAStoredBufferWakesTheStorage) {
  auto storage = make(0);
  const auto held = channel(2, 2, 1.0f);
  queue(storage, held);
  pass(storage);
  ASSERT_TRUE(stored(held));
  const Wakeup& request = storage->read()->wakeups()->request;
  // The two kinds of reader: one buffer alone, and several channels at once.
  const std::function<float()> readers[] = {
      [&] { return TransientBuffer::read(held->transient_buffer).value()->memory()->samples[0]; },
      [&] { return shared::HeldChannels::read(std::span(&held, 1)).value()[0][0]; }};
  for (const auto& reader : readers) {
    // In the second round the first reader has brought the buffer back, so this pass has to store
    // it again.
    pass(storage);
    ASSERT_TRUE(stored(held));
    const std::uint64_t before = request.seen();
    EXPECT_EQ(read_during_passes(storage, held, reader), 1.0f);
    // Only a change is checked, not by how much, as a reader may signal more than once.
    EXPECT_NE(request.seen(), before);
  }
}

TEST_F(Storage, ABufferBroughtBackForAReaderStaysUntilItIsRead) {
  auto storage = make(0);
  const auto held = channel(2, 2);
  queue(storage, held);
  pass(storage);
  // Set by hand, so no thread is blocked and the test decides when the read happens.
  held->transient_buffer->read()->stored()->requested.store(true);  // as a waiting reader does
  // The first pass loads the buffer. The other two must leave it in memory although the threshold
  // is 0; otherwise a slow reader could find it gone again each time it woke.
  for (int i = 0; i < 3; ++i) pass(storage);
  ASSERT_FALSE(stored(held));
  // This read ends the protection, so the next pass may swap the buffer out.
  ASSERT_TRUE(TransientBuffer::read(held->transient_buffer));
  pass(storage);
  EXPECT_TRUE(stored(held));
}

TEST_F(Storage, ReleasesBuffersNobodyElseHoldsAndDeletesTheirFiles) {
  // Three buffers of 16 bytes make 48, so two must go to reach 16.
  auto storage = make(16);
  auto kept = channel(2, 2);
  auto to_store = channel(2, 2);
  auto in_memory = channel(2, 2);
  queue(storage, in_memory);
  queue(storage, to_store);
  queue(storage, kept);
  pass(storage);
  // Adopted last to first: the first one queued is at the back and stays in memory.
  ASSERT_TRUE(stored(to_store));
  ASSERT_TRUE(stored(kept));
  ASSERT_FALSE(stored(in_memory));
  ASSERT_EQ(cache_files().size(), 2u);

  const auto kept_file = path_of(kept).filename().string();
  // The storage now holds the only references to one buffer with a file and one in memory. The
  // pass drops both and deletes the one file.
  to_store.reset();
  in_memory.reset();
  pass(storage);
  EXPECT_EQ(storage->read()->buffers().size(), 1u);
  EXPECT_EQ(cache_files(), std::vector<std::string>{kept_file});
}

TEST_F(Storage, ReleasedSamplesWaitInThePoolWhichGoesBeforeAnythingIsSwappedOut) {
  // Buffers of 256 KiB; the pool may keep an eighth of the threshold: one of them.
  constexpr std::uint32_t side = 256;
  constexpr std::uint64_t bytes = std::uint64_t{side} * side * sizeof(float);
  auto storage = make(8 * bytes);
  auto released = channel(side, side);
  std::vector<SharedContainer> live;
  // With `released` that makes eight buffers, exactly the threshold, so the first pass writes
  // nothing.
  for (int i = 0; i < 7; ++i) live.push_back(channel(side, side));
  queue(storage, released);
  for (const auto& c : live) queue(storage, c);
  pass(storage);
  released.reset();
  pass(storage);
  const auto pool = storage->read()->sample_pool();
  // The samples of the released buffer moved to the pool: seven live and one pooled are still
  // eight.
  EXPECT_EQ(pool->byte_count(), bytes);

  // Live and pooled samples together are above the threshold once a third buffer comes:
  // the pool lets its samples go and nothing is written.
  auto newer = channel(side, side);
  // Kept only to compare addresses later, never to read through.
  const float* newer_samples = newer->transient_buffer->read()->memory()->samples.data();
  // Eight live buffers and one pooled make nine, above the threshold of eight. Emptying the pool
  // brings the total back to eight, which is enough.
  queue(storage, newer);
  pass(storage);
  EXPECT_EQ(pool->byte_count(), 0u);
  for (const auto& c : live) EXPECT_FALSE(stored(c));
  EXPECT_FALSE(stored(newer));
  EXPECT_TRUE(cache_files().empty());

  // A released buffer's own samples serve the next output of its size.
  newer.reset();
  pass(storage);
  // The same address shows that the memory was handed on and not allocated anew. Taking it leaves
  // the pool empty.
  EXPECT_EQ(pool->take(std::size_t{side} * side).data(), newer_samples);
  EXPECT_EQ(pool->byte_count(), 0u);
}

TEST_F(Storage, AContainerQueuedTwiceIsTrackedOnce) {
  auto storage = make(1000);
  const auto c = channel(1, 1);
  queue(storage, c);
  queue(storage, c);
  pass(storage);
  // Queued again after it was taken over: the storage has to compare with what it already tracks,
  // not just within one batch.
  queue(storage, c);
  pass(storage);
  EXPECT_EQ(storage->read()->buffers().size(), 1u);
}

TEST_F(Storage, IdenticalSamplesGetDifferentFileNames) {
  auto storage = make(0);
  const auto a = channel(2, 2, 1.0f);
  const auto b = channel(2, 2, 1.0f);
  queue(storage, a);
  queue(storage, b);
  pass(storage);
  ASSERT_TRUE(stored(a) && stored(b));
  // Names can't depend on the samples alone: with a shared file, releasing one buffer would delete
  // the other's data.
  EXPECT_NE(path_of(a), path_of(b));
  EXPECT_EQ(cache_files().size(), 2u);
}

TEST_F(Storage, ADamagedFileReachesTheReaderAsAnErrorAndIsNotRetried) {
  auto storage = make(0);
  const auto held = channel(4, 4);
  queue(storage, held);
  pass(storage);
  const auto path = path_of(held);
  // The good contents are saved so that they can be put back after the failed read has deleted the
  // file.
  std::vector<char> bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  {
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(7);
    f.put('\x55');
  }
  const auto read =
      read_during_passes(storage, held, [&] { return TransientBuffer::read(held->transient_buffer).error(); });
  EXPECT_EQ(read.kind(), CoreError::Io);
  EXPECT_FALSE(std::filesystem::exists(path));

  // Even a good file in its place is not read again: the samples are lost for good.
  {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
  }
  for (int i = 0; i < 3; ++i) pass(storage);
  // Still stored, as the samples never returned to memory, and the passes leave the restored file
  // alone.
  EXPECT_TRUE(stored(held));
  EXPECT_TRUE(std::filesystem::exists(path));
  // Safe to call on the test's own thread: a lost buffer fails at once instead of waiting for a
  // pass.
  EXPECT_FALSE(TransientBuffer::read(held->transient_buffer));
}

TEST_F(Storage, ShutdownEndsTheThreadKeepsFilesAndFailsWaitingReaders) {
  auto storage = make(0);
  const auto held = channel(2, 2);
  queue(storage, held);
  std::thread thread(TransientBufferStorage::run, storage);
  // Kept in a variable and asserted only after the join: a failed ASSERT returns, and destroying a
  // joinable thread ends the program.
  const bool swapped_out = eventually([&] { return stored(held); });
  shutdown->store(true);
  thread.join();
  ASSERT_TRUE(swapped_out);
  EXPECT_EQ(cache_files().size(), 1u);
  const auto read = TransientBuffer::read(held->transient_buffer);
  ASSERT_FALSE(read);
  // No pass will come any more, so the read reports cancellation instead of waiting for ever.
  EXPECT_EQ(read.error(), CoreError::io_from_errno(ECANCELED));
}

TEST_F(Storage, WithoutACacheFolderBuffersStayInMemory) {
  std::filesystem::create_directory(temp.path() / "file_not_folder");
  // The parent folder exists, but a file takes the name of the cache folder, so nothing can be
  // written even at threshold 0.
  std::ofstream(temp.path() / "file_not_folder" / "tavrel_cache") << "x";
  auto storage = std::make_shared<LockedTransientBufferStorage>(std::make_shared<const std::uint64_t>(0), shutdown,
                                                                temp.path() / "file_not_folder");
  const auto held = channel(2, 2);
  queue(storage, held);
  pass(storage);
  EXPECT_FALSE(stored(held));
}

// Readers of RGBA images, some sharing one buffer across channels, against a storage that
// swaps out everything it can after every pass.
TEST_F(Storage, ReadersOfImagesMakeProgressAtThresholdZero) {
  auto storage = make(0);
  std::vector<SlotImage> images;
  for (std::size_t i = 0; i < 6; ++i) {
    std::array<SharedContainer, 4> channels;
    for (std::size_t c = 0; c < 4; ++c) {
      std::vector<float> samples(64);
      // 7 and 64 share no factor, so each channel holds all 64 levels once, and i * 4 + c shifts
      // them so that no two channels match. For i = 1, c = 2, p = 10: 76 % 64 = 12, giving 12/63.
      for (std::size_t p = 0; p < samples.size(); ++p) samples[p] = float((p * 7 + i * 4 + c) % 64) / 63.0f;
      channels[c] = TransientBufferContainer::make_shared({8, 8, std::move(samples)});
    }
    images.emplace_back(SlotImage::Rgba{channels});
  }
  images.push_back(images[0].as_kind(false).value().as_kind(true).value());
  const auto zero = channel(8, 8);
  // `zero` fills three channels of one image, and the first channel belongs to images[1] as well,
  // so one buffer is read through several channels and images.
  images.emplace_back(SlotImage::Rgba{{images[1].rgba()->channels[0], zero, zero, zero}});

  std::vector<std::vector<std::uint8_t>> expected, expected_linear;
  for (const auto& image : images) {
    // Worked out before anything is queued, while all samples are in memory, as the reference for
    // reads that go through files.
    expected.push_back(image.to_u8().value());
    expected_linear.push_back(image.to_u8_linear().value());
  }
  for (const auto& image : images) storage->read()->add_buffer_queue()->add_slot_data(SlotData{image, {}, {}});

  std::thread storage_thread(TransientBufferStorage::run, storage);
  const auto all_stored = [&] {
    auto s = storage->read();
    // An empty list means that the queue hasn't been taken over yet; without this check the loop
    // would report success at once.
    if (s->buffers().empty()) return false;
    for (const auto& c : s->buffers())
      if (!stored(c)) return false;
    return true;
  };
  if (!eventually(all_stored)) {
    // The thread must be joined before FAIL returns from the test.
    shutdown->store(true);
    storage_thread.join();
    FAIL() << "the storage thread never swapped everything out";
  }

  std::atomic<int> wrong{0};
  std::atomic<int> done{0};
  std::vector<std::thread> readers;
  for (int r = 0; r < 8; ++r) {
    readers.emplace_back([&, r] {
      for (int k = 0; k < 25; ++k) {
        // There are eight images and each reader starts at a different one, so they want different
        // buffers at the same time. Reader 3 at k = 6 takes image 9 % 8 = 1 in linear form.
        const std::size_t i = std::size_t(r + k) % images.size();
        const auto bytes = k % 2 ? images[i].to_u8() : images[i].to_u8_linear();
        // Mismatches and failed reads are only counted here; the check follows once the threads
        // are joined.
        if (!bytes || *bytes != (k % 2 ? expected : expected_linear)[i]) ++wrong;
      }
      ++done;
    });
  }
  if (!eventually([&] { return done.load() == 8; }, 120s)) {
    std::fputs("readers made no progress against the storage thread\n", stderr);
    // Stuck readers can't be joined, so the test can't end in the normal way.
    std::abort();
  }
  for (auto& t : readers) t.join();
  shutdown->store(true);
  storage_thread.join();
  EXPECT_EQ(wrong.load(), 0);
  int stored_count = 0;
  for (const auto& c : storage->read()->buffers()) stored_count += stored(c);
  EXPECT_GT(stored_count, 0);
}

}  // namespace
}  // namespace tavrel_core::transient_buffer
