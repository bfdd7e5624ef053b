// The storage when the disk does not cooperate: full, its folder removed, or left behind by
// a run that was killed.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>

#include <fmt/format.h>

#include "child_process.hpp"
#include "tavrel_core/transient_buffer.hpp"
#include "temp_folder.hpp"

namespace tavrel_core::transient_buffer {
namespace {

using namespace std::chrono_literals;
using tavrel_core::testing::cache_file_names;
using tavrel_core::testing::file_names;
using tavrel_core::testing::TempFolder;
using Clock = TransientBufferStorage::Clock;

// Sample i is 0.25 * i, which a float holds exactly, so samples read back from a file can be
// compared with ==. A 4x4 channel runs from 0 to 3.75.
SharedContainer channel(std::uint32_t width, std::uint32_t height) {
  std::vector<float> samples(std::size_t{width} * height);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.25f * float(i);
  return TransientBufferContainer::make_shared({width, height, std::move(samples)});
}

bool stored(const SharedContainer& c) { return c->transient_buffer->read()->is_stored(); }

// A storage with its own shutdown flag and a clock that stands still until a test moves `now`.
// Passes run on the caller's thread, so retry times depend on `now` and not on real time.
struct Storage {
  explicit Storage(const std::filesystem::path& temp, std::uint64_t threshold = 0)
      : locked(std::make_shared<LockedTransientBufferStorage>(std::make_shared<const std::uint64_t>(threshold),
                                                              shutdown, temp)) {
    // The clock reads `now` through `this`, so this object has to stay where it was built for as
    // long as the storage may ask for the time.
    locked->write()->set_clock([this] { return now; });
  }
  // Queueing needs only the read lock. The storage takes the container over in its next pass, so
  // nothing is swapped out before pass() runs.
  void queue(const SharedContainer& c) const { locked->read()->add_buffer_queue()->add(c); }
  void pass() const { locked->write()->run_pass(); }
  std::uint64_t failed_writes() const { return locked->read()->failed_writes(); }

  // Members are built in this order: the constructor hands `shutdown` to the storage, so it must
  // come before `locked`. `locked` also goes first on destruction, while `now` still exists.
  std::shared_ptr<std::atomic<bool>> shutdown = std::make_shared<std::atomic<bool>>(false);
  Clock::time_point now{};
  std::shared_ptr<LockedTransientBufferStorage> locked;
};

// The disk fills up: buffers of 1600 floats (6400 bytes) no longer fit in a file, buffers of
// 64 floats do. The storage tries again only when the interval has passed or it freed space.
TEST(StorageFaults, AFullDiskHoldsNoMoreFilesThanStoredBuffersAndIsTriedRarely) {
  TempFolder temp;
  // The file-size limit holds for a whole process, so the test body runs in a child. Failed checks
  // are gathered in a string, which is how they reach the parent's EXPECT_EQ.
  const std::string failure = testing::in_child([&]() -> std::string {
    if (!testing::limit_file_size(4096)) return "no file-size limit";
    std::string failures;
    const auto check = [&](bool ok, const std::string& what) {
      if (!ok) failures += what + "; ";
    };
    Storage storage(temp.path());
    // At threshold 0 all four are due to be swapped out. 40 * 40 * 4 = 6400 bytes is over the
    // limit of 4096, while 8 * 8 * 4 = 256 bytes is under it.
    std::vector<SharedContainer> held = {channel(40, 40), channel(40, 40), channel(8, 8), channel(8, 8)};
    // The small ones are queued last and so are at the front of the swap-out walk.
    for (const auto& c : held) storage.queue(c);
    const auto stored_count = [&] {
      // The null check matters once held[3] has been reset below.
      return std::size_t(std::count_if(held.begin(), held.end(), [](const auto& c) { return c && stored(c); }));
    };
    const auto files = [&] { return cache_file_names(temp.path() / "tavrel_cache").size(); };

    storage.pass();
    check(stored_count() == 2 && files() == 2, "the small buffers are stored, the big ones are not");
    // Two buffers are too big but only one failure is counted: the pass gives up writing after the
    // first.
    check(storage.failed_writes() == 1, "one failed write in the first pass");

    // Each wait, then what the storage does: nothing just before the retry is due, one
    // write (failing again) once it is; the interval doubles up to its bound.
    std::uint64_t expected_failures = 1;
    // The wait doubles from 1 s to 16 s, then stops at 30 s instead of 32 s. The second 30 s shows
    // that it stays there.
    for (const auto interval : {1s, 2s, 4s, 8s, 16s, 30s, 30s}) {
      for (int i = 0; i < 50; ++i) storage.pass();
      // Time moves only here and below, so the next 50 passes all happen 1 ms before the retry is
      // due.
      storage.now += interval - 1ms;
      for (int i = 0; i < 50; ++i) storage.pass();
      check(storage.failed_writes() == expected_failures, fmt::format("no write before {} s", interval.count()));
      storage.now += 1ms;
      storage.pass();
      // The expected count is raised first, then compared: 2 after the first wait and 8 after the
      // seventh.
      check(storage.failed_writes() == ++expected_failures, fmt::format("one write after {} s", interval.count()));
      check(files() == stored_count(), fmt::format("as many files as stored buffers after {} s", interval.count()));
    }

    // Space freed (a stored buffer released, its file deleted): one attempt at once.
    held[3].reset();
    storage.pass();
    check(storage.failed_writes() == ++expected_failures, "one write once a file was deleted");
    for (int i = 0; i < 50; ++i) storage.pass();
    check(storage.failed_writes() == expected_failures, "and no more");

    // The disk has room again: the next due retry stores every buffer.
    if (!testing::limit_file_size(RLIM_INFINITY)) return "limit not lifted";
    // 30 s is the longest interval, so a retry is due now whatever the current one is.
    storage.now += 30s;
    storage.pass();
    // Three are left: both big buffers and the small one not released.
    check(stored_count() == 3 && files() == 3, "every buffer stored once there is room");
    check(storage.failed_writes() == expected_failures, "no failure once there is room");
    return failures;
  });
  EXPECT_EQ(failure, "");
}

TEST(StorageFaults, AnUnusableCacheFolderIsTriedRarelyToo) {
  TempFolder temp;
  // A plain file takes the name of the cache folder, so the folder can't be created.
  std::ofstream(temp.path() / "tavrel_cache") << "a file, not a folder";
  Storage storage(temp.path());
  const auto held = channel(2, 2);
  storage.queue(held);
  // The clock stands still, so a hundred passes make one attempt. The second comes after the first
  // interval of 1 s.
  for (int i = 0; i < 100; ++i) storage.pass();
  EXPECT_FALSE(stored(held));
  EXPECT_EQ(storage.failed_writes(), 1u);
  storage.now += 1s;
  storage.pass();
  EXPECT_EQ(storage.failed_writes(), 2u);
}

// Calls `read` on a thread of its own while passes run, until it returns.
Result<std::vector<float>> read_during_passes(const Storage& storage, const SharedContainer& c) {
  // A reader of a stored buffer blocks until a pass loads it, so it can't run on the thread that
  // runs the passes.
  auto result = std::async(std::launch::async, [&]() -> Result<std::vector<float>> {
    auto read = TransientBuffer::read(c->transient_buffer);
    if (!read) return std::unexpected(read.error());
    return (*read)->memory()->samples;
  });
  for (int i = 0; i < 5000 && result.wait_for(0ms) != std::future_status::ready; ++i) {
    storage.pass();
    std::this_thread::sleep_for(1ms);
  }
  if (result.wait_for(0ms) != std::future_status::ready) {
    std::fputs("reader never finished\n", stderr);
    // Returning instead would hang: the destructor of a future from std::async waits for its
    // thread.
    std::abort();
  }
  return result.get();
}

TEST(StorageFaults, RemovedFilesFailTheirReadersAndAFolderRemovedIsMadeAgain) {
  const struct {
    const char* what;
    void (*remove)(const std::filesystem::path& cache_folder, const std::filesystem::path& run_folder);
  } cases[] = {
      {"files removed",
       [](const auto&, const auto& run) {
         for (const auto& name : file_names(run)) std::filesystem::remove(run / name);
       }},
      {"the run's folder removed", [](const auto&, const auto& run) { std::filesystem::remove_all(run); }},
      {"the cache folder removed", [](const auto& cache, const auto&) { std::filesystem::remove_all(cache); }},
  };
  for (const auto& c : cases) {
    TempFolder temp;
    Storage storage(temp.path());
    const auto lost = channel(4, 4);
    storage.queue(lost);
    storage.pass();
    ASSERT_TRUE(stored(lost)) << c.what;
    // Noted before the removal, to check later that the folder is made again under the same path.
    const auto run_folder = storage.locked->read()->cache_folder();
    c.remove(temp.path() / "tavrel_cache", run_folder);

    const auto read = read_during_passes(storage, lost);
    ASSERT_FALSE(read) << c.what;
    // The reader gets the error of opening a missing file instead of waiting on.
    EXPECT_EQ(read.error(), CoreError::io_from_errno(ENOENT)) << c.what;

    const auto later = channel(4, 4);
    storage.queue(later);
    storage.pass();
    ASSERT_TRUE(stored(later)) << c.what;
    // Making the folder again belongs to the same write, so it neither counts as a failure nor
    // delays the buffer.
    EXPECT_EQ(storage.failed_writes(), 0u) << c.what;
    EXPECT_EQ(later->transient_buffer->read()->stored()->path.parent_path(), run_folder) << c.what;
    struct stat st {};
    ASSERT_EQ(::lstat(run_folder.c_str(), &st), 0) << c.what;
    // The mask drops the file type and keeps the permission bits: the new folder must be open to
    // its owner alone. lstat doesn't follow a link put in its place.
    EXPECT_EQ(st.st_mode & 07777, 0700u) << c.what;
    EXPECT_EQ(read_during_passes(storage, later).value(), channel(4, 4)->transient_buffer->read()->memory()->samples)
        << c.what;
  }
}

TEST(StorageFaults, TheStorageThreadFirstRemovesWhatAKilledRunLeft) {
  TempFolder temp;
  testing::WaitingChild killed([&] {
    // Kept: the child ends without running destructors.
    auto* storage = new Storage(temp.path());
    auto* held = new SharedContainer(channel(4, 4));
    storage->queue(*held);
    storage->pass();
    return stored(*held);
  });
  ASSERT_TRUE(killed.ready());
  ASSERT_EQ(cache_file_names(temp.path() / "tavrel_cache").size(), 1u);
  killed.kill();

  Storage starting(temp.path());
  const auto own = channel(4, 4);
  starting.queue(own);
  starting.pass();
  // With the flag already set, run() returns on this thread, but only after its clean-up at the
  // start.
  starting.shutdown->store(true);
  TransientBufferStorage::run(starting.locked);
  // The killed run's folder is gone, while the storage's own folder and the file written before
  // run() survive.
  EXPECT_EQ(file_names(temp.path() / "tavrel_cache"), std::vector<std::string>{starting.locked->read()->cache_folder().filename()});
  EXPECT_EQ(cache_file_names(temp.path() / "tavrel_cache").size(), 1u);
}

}  // namespace
}  // namespace tavrel_core::transient_buffer
