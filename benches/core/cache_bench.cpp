// The disk cache: 64 channels of 1024² swapped out and reloaded by storage passes at
// threshold 0, against writing and reading the same bytes as plain files in the same run.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "figures.hpp"
#include "fixtures.hpp"
#include "tavrel_core/transient_buffer.hpp"

namespace tavrel_benches {
namespace {

using tavrel_core::TransientBuffer;
using tavrel_core::TransientBufferContainer;
using tavrel_core::TransientBufferStorage;
using Clock = std::chrono::steady_clock;

// Each channel is 1024 * 1024 * 4 = 4194304 bytes, so one pass over all 64 moves 268435456 bytes,
// the amount behind the reported rate.
constexpr int buffer_count = 64;
constexpr Size side{1024, 1024};
constexpr std::size_t buffer_bytes = std::size_t{1024} * 1024 * sizeof(float);

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The same bytes with one write or one read per file.
class PlainFiles {
 public:
  explicit PlainFiles(std::filesystem::path folder) : folder_(std::move(folder)) {
    std::filesystem::create_directories(folder_);
  }

  bool write(const std::vector<std::vector<float>>& channels) const {
    for (std::size_t i = 0; i < channels.size(); ++i) {
      // O_TRUNC empties the file left by the previous iteration, as the names 0 to 63 are used
      // again each time.
      const int fd = ::open(path(i).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      if (fd < 0) return false;
      const ssize_t n = ::write(fd, channels[i].data(), buffer_bytes);
      // The close comes first in the condition, so the descriptor is released even when the count
      // is short. A short write counts as failure and is not continued.
      if (::close(fd) != 0 || n != static_cast<ssize_t>(buffer_bytes)) return false;
    }
    return true;
  }

  // Into a new buffer each, as a reload must make one.
  bool read(std::vector<std::vector<float>>& channels) const {
    for (std::size_t i = 0; i < channels.size(); ++i) {
      const int fd = ::open(path(i).c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) return false;
      // The vector zeroes its samples before the read fills them, so the plain read time includes
      // that first touch of the memory.
      std::vector<float> samples(side.pixel_count());
      const ssize_t n = ::read(fd, samples.data(), buffer_bytes);
      if (::close(fd) != 0 || n != static_cast<ssize_t>(buffer_bytes)) return false;
      channels[i] = std::move(samples);
    }
    return true;
  }

 private:
  std::string path(std::size_t i) const { return (folder_ / std::to_string(i)).string(); }
  std::filesystem::path folder_;
};

// Member order matters: `folder` comes first because `storage` and `plain` take its path while
// being built, and it is destroyed last, after everything that uses the directory.
struct Cache {
  TempFolder folder;
  std::shared_ptr<TransientBufferStorage> storage = std::make_shared<TransientBufferStorage>(
      std::make_shared<const std::uint64_t>(0), std::make_shared<std::atomic<bool>>(false), folder.path());
  std::vector<std::shared_ptr<TransientBufferContainer>> buffers;
  PlainFiles plain{folder.path() / "plain"};
  std::vector<std::vector<float>> plain_channels;

  Cache() {
    for (int i = 0; i < buffer_count; ++i) {
      auto samples = noise(side.pixel_count(), static_cast<std::uint64_t>(i));
      // The copy for the plain files has to be taken before `samples` is moved into the container,
      // which leaves nothing to copy.
      plain_channels.push_back(samples);
      buffers.push_back(TransientBufferContainer::make_shared({side.width, side.height, std::move(samples)}));
      storage->add_buffer_queue()->add(buffers.back());
    }
  }

  std::size_t stored_count() const {
    std::size_t count = 0;
    for (const auto& b : buffers) count += b->transient_buffer->read()->is_stored();
    return count;
  }

  // One pass: every buffer in memory goes to disk.
  void swap_out() { storage->run_pass(); }

  // Every buffer asked for, one pass brings them all back; then read once, as their
  // readers would, so the next pass may swap them out again.
  bool reload() {
    for (const auto& b : buffers) {
      // The flag is what sets this pass apart from `swap_out`, which makes the same `run_pass`
      // call without requests. Buffers already in memory give null here and are skipped.
      if (const auto* stored = b->transient_buffer->read()->stored()) stored->requested.store(true);
    }
    storage->run_pass();
    return stored_count() == 0;
  }

  // Runs after the reload time is taken, so these reads count in neither figure, but the next
  // iteration's swap-out relies on them.
  void release_readers() {
    for (const auto& b : buffers) (void)TransientBuffer::read(b->transient_buffer);
  }
};

enum class Phase { SwapOut, Reload };

// Both benchmarks do all four steps in every iteration, and `phase` only picks which pair of times
// is kept. Cache and plain files thus meet the same machine conditions.
void cache(benchmark::State& state, Phase phase) {
  Cache cache;
  double cache_seconds = 0;
  double plain_seconds = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    cache.swap_out();
    const double swap_seconds = since(start);
    // A pass that left some buffers in memory would look too fast, so the run is abandoned before
    // its time is recorded.
    if (cache.stored_count() != buffer_count) {
      state.SkipWithError("not every buffer was swapped out");
      return;
    }
    start = Clock::now();
    const bool reloaded = cache.reload();
    const double reload_seconds = since(start);
    if (!reloaded) {
      state.SkipWithError("not every buffer came back");
      return;
    }
    cache.release_readers();

    start = Clock::now();
    const bool written = cache.plain.write(cache.plain_channels);
    const double write_seconds = since(start);
    start = Clock::now();
    const bool read = cache.plain.read(cache.plain_channels);
    const double read_seconds = since(start);
    if (!written || !read) {
      state.SkipWithError("plain file write or read failed");
      return;
    }

    const double seconds = phase == Phase::SwapOut ? swap_seconds : reload_seconds;
    state.SetIterationTime(seconds);
    cache_seconds += seconds;
    plain_seconds += phase == Phase::SwapOut ? write_seconds : read_seconds;
  }
  // Both sides move the same bytes, so plain time over cache time is the cache's share of the
  // plain speed. With 0.10 s plain and 0.16 s cache the ratio is 0.625, above the 0.5 target.
  report(state, {static_cast<double>(buffer_count * buffer_bytes), "MB/s"},
         {plain_seconds / cache_seconds, phase == Phase::SwapOut ? "of plain write" : "of plain read",
          Ratio::AtLeast, 0.5});
}

void BM_CacheSwapOut64x1024(benchmark::State& state) { cache(state, Phase::SwapOut); }
// Manual time makes the result the one phase passed to `SetIterationTime`; wall time would include
// the other three steps and the checks.
BENCHMARK(BM_CacheSwapOut64x1024)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);

void BM_CacheReload64x1024(benchmark::State& state) { cache(state, Phase::Reload); }
BENCHMARK(BM_CacheReload64x1024)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);

}  // namespace
}  // namespace tavrel_benches
