#pragma once
// Channel buffers: one 32-bit float channel held in memory or in a file of the disk cache,
// the shared handle images carry, the queue that brings new buffers to the storage, and the
// storage whose thread keeps the memory of the buffers it knows under a threshold.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <span>
#include <variant>
#include <vector>

#include "tavrel_core/error.hpp"
#include "tavrel_core/rw_lock.hpp"
#include "tavrel_core/samples.hpp"
#include "tavrel_core/values.hpp"

namespace tavrel_core::slot_image {
struct SlotData;
}

namespace tavrel_core::cache_folder {
class CacheFolder;
}

namespace tavrel_core::transient_buffer {

class SamplePool;
struct StorageWakeups;
class TransientBuffer;
using LockedTransientBuffer = RwLock<TransientBuffer>;

class TransientBuffer {
 public:
  // The channel image: samples in row-major order (index y * width + x).
  struct Memory {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    Samples samples;
    Size size() const { return {width, height}; }
  };

  // The channel written to a cache file. Destroying the record deletes the file.
  struct Stored {
    Stored(Size size_, std::filesystem::path path_, std::uint64_t salt_, std::shared_ptr<StorageWakeups> wakeups_)
        : size(size_), path(std::move(path_)), salt(salt_), wakeups(std::move(wakeups_)) {}
    ~Stored();
    Stored(const Stored&) = delete;
    Stored& operator=(const Stored&) = delete;

    Size size;
    std::filesystem::path path;
    std::uint64_t salt;
    // How a reader wakes the storage that wrote it, and is woken by it; unset, readers look
    // again after the longest wait.
    std::shared_ptr<StorageWakeups> wakeups;
    // A reader is waiting for the samples.
    mutable std::atomic<bool> requested{false};
    // The errno of a failure that keeps the samples from ever coming back; 0 while they can.
    mutable std::atomic<int> lost{0};
  };

  // Samples shorter than width * height are padded with zeros, so no reader runs past the end.
  explicit TransientBuffer(Memory memory);
  // A new buffer in memory behind its lock.
  static std::shared_ptr<LockedTransientBuffer> make_shared(Memory memory);

  // Read access to the buffer in memory, waiting while it is on disk. Fails with `Io` when
  // its samples can no longer be brought back (a damaged cache file, a stopped storage).
  static Result<ReadGuard<TransientBuffer>> read(const std::shared_ptr<LockedTransientBuffer>& buffer);

  bool is_stored() const { return form_.index() == 1; }
  // Stored, and its samples can never come back.
  bool is_lost() const;
  // The in-memory form, or null.
  const Memory* memory() const { return std::get_if<Memory>(&form_); }
  const Stored* stored() const { return std::get_if<Stored>(&form_); }
  Size size() const;
  // Bytes the storage accounts for the buffer: width * height * 4.
  std::uint64_t byte_count() const;

  // For the storage thread, under the write lock.
  void set_stored(std::filesystem::path path, std::uint64_t salt, std::shared_ptr<StorageWakeups> wakeups = {});
  void set_memory(Samples samples);
  // Moves the samples out of a buffer in memory (nothing when stored), leaving it empty.
  Samples take_samples();
  // Brought back for a waiting reader that has not had it yet: not swapped out meanwhile.
  mutable std::atomic<bool> pinned{false};

 private:
  std::variant<Memory, Stored> form_;
};

// The shared handle of one channel with its size, read once from the buffer.
struct TransientBufferContainer {
  explicit TransientBufferContainer(std::shared_ptr<LockedTransientBuffer> buffer);
  // A container of a new in-memory buffer.
  static std::shared_ptr<TransientBufferContainer> make_shared(TransientBuffer::Memory memory);

  // Whether the samples can never come back. A buffer whose lock is busy is being read or
  // moved by the storage, which no lost buffer ever is: false without waiting.
  bool lost() const;

  std::shared_ptr<LockedTransientBuffer> transient_buffer;
  Size size;
};
using SharedContainer = std::shared_ptr<TransientBufferContainer>;

// Read access to several channels at once. One buffer may serve as several channels: each
// distinct buffer is locked once, in channel order.
class ChannelReads {
 public:
  static Result<ChannelReads> read(std::span<const SharedContainer> channels);
  const TransientBuffer::Memory& operator[](std::size_t channel) const { return *channels_[channel]; }
  std::size_t size() const { return channels_.size(); }

 private:
  std::vector<ReadGuard<TransientBuffer>> guards_;
  std::vector<const TransientBuffer::Memory*> channels_;
};

// Buffers waiting to be adopted by the storage thread.
class TransientBufferQueue {
 public:
  void add(SharedContainer container);
  // Queues the image's channels: gray, or red, green, blue, alpha.
  void add_slot_data(const slot_image::SlotData& slot_data);
  // Empties the queue; the containers in the order they were queued.
  std::vector<SharedContainer> take_all();

 private:
  std::mutex mutex_;
  std::vector<SharedContainer> containers_;
};

class TransientBufferStorage;
using LockedTransientBufferStorage = RwLock<TransientBufferStorage>;

class TransientBufferStorage {
 public:
  using Clock = std::chrono::steady_clock;

  // `temp_folder` holds the cache folder "tavrel_cache"; empty means the system's. This
  // storage's files go to a subfolder of its own there, removed with the storage.
  TransientBufferStorage(std::shared_ptr<const std::uint64_t> memory_threshold,
                         std::shared_ptr<std::atomic<bool>> shutdown, std::filesystem::path temp_folder = {});
  TransientBufferStorage(const TransientBufferStorage&) = delete;
  TransientBufferStorage& operator=(const TransientBufferStorage&) = delete;
  ~TransientBufferStorage();

  // The buffer-storage thread's body: removes what ended runs left in the cache folder, then
  // passes until `shutdown` is seen.
  static void run(std::shared_ptr<LockedTransientBufferStorage> storage);
  // One pass's work; the caller holds the storage's write lock.
  void run_pass();
  // The samples of stored buffers can no longer come back: their readers get an error.
  void abandon_stored();
  // Removes the subfolders of runs that have ended (their lock is free).
  void remove_ended_runs() const;

  // After a failed write nothing is written again for a while (1 s, doubling up to 30 s
  // while writes keep failing) unless the storage freed space in the meantime.
  static constexpr std::chrono::seconds first_write_retry{1};
  static constexpr std::chrono::seconds last_write_retry{30};
  // The time the retry interval is measured by; tests set their own.
  void set_clock(std::function<Clock::time_point()> now) { now_ = std::move(now); }

  const std::deque<SharedContainer>& buffers() const { return buffers_; }
  const std::shared_ptr<TransientBufferQueue>& add_buffer_queue() const { return add_buffer_queue_; }
  // What its readers wake it with.
  const std::shared_ptr<StorageWakeups>& wakeups() const { return wakeups_; }
  // Where the samples of released buffers wait for new outputs of their size.
  const std::shared_ptr<SamplePool>& sample_pool() const { return sample_pool_; }
  // This storage's own folder in the cache folder; it exists once something was stored.
  const std::filesystem::path& cache_folder() const;
  // Cache writes that failed since the start.
  std::uint64_t failed_writes() const { return failed_writes_; }

 private:
  void adopt();
  // Releases unreferenced buffers, reloads requested ones; returns the bytes in memory.
  std::uint64_t sweep();
  void reload(TransientBufferContainer& container);
  void swap_out(std::uint64_t total);
  void write_failed();

  std::deque<SharedContainer> buffers_;
  std::shared_ptr<const std::uint64_t> memory_threshold_;
  std::shared_ptr<TransientBufferQueue> add_buffer_queue_;
  std::shared_ptr<SamplePool> sample_pool_;
  std::shared_ptr<StorageWakeups> wakeups_;
  std::shared_ptr<std::atomic<bool>> shutdown_;
  std::mt19937_64 random_;
  std::unique_ptr<cache_folder::CacheFolder> cache_folder_;
  std::function<Clock::time_point()> now_ = [] { return Clock::now(); };
  std::uint64_t failed_writes_ = 0;
  unsigned failed_in_a_row_ = 0;
  Clock::time_point next_write_{};
  // A cache file was deleted since the last failed write: a write may fit again.
  bool space_freed_ = false;
};

}  // namespace tavrel_core::transient_buffer

namespace tavrel_core {
using transient_buffer::TransientBuffer;
using transient_buffer::TransientBufferContainer;
using transient_buffer::TransientBufferQueue;
using transient_buffer::TransientBufferStorage;
}
