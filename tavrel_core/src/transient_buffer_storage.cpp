#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <unordered_set>

#include "cache_file.hpp"
#include "cache_folder.hpp"
#include "sample_pool.hpp"
#include "storage_wakeups.hpp"
#include "tavrel_core/transient_buffer.hpp"

namespace tavrel_core::transient_buffer {

namespace {

std::filesystem::path cache_folder_in(std::filesystem::path temp_folder) {
  if (temp_folder.empty()) {
    std::error_code ec;
    temp_folder = std::filesystem::temp_directory_path(ec);
    // Without a temporary folder nothing can be swapped out; buffers stay in memory.
    if (ec) return {};
  }
  return temp_folder / "tavrel_cache";
}

std::mt19937_64 seeded_random() {
  std::random_device device;
  std::seed_seq seed{device(), device(), device(), device()};
  return std::mt19937_64(seed);
}

}  // namespace

TransientBufferStorage::TransientBufferStorage(std::shared_ptr<const std::uint64_t> memory_threshold,
                                               std::shared_ptr<std::atomic<bool>> shutdown,
                                               std::filesystem::path temp_folder)
    : memory_threshold_(std::move(memory_threshold)),
      add_buffer_queue_(std::make_shared<TransientBufferQueue>()),
      // An eighth of the memory may wait for reuse; the swapping counts it with the rest.
      sample_pool_(std::make_shared<SamplePool>(64, *memory_threshold_ / 8)),
      wakeups_(std::make_shared<StorageWakeups>()),
      shutdown_(std::move(shutdown)),
      random_(seeded_random()),
      cache_folder_(std::make_unique<cache_folder::CacheFolder>(cache_folder_in(std::move(temp_folder)), random_())) {}

TransientBufferStorage::~TransientBufferStorage() = default;

const std::filesystem::path& TransientBufferStorage::cache_folder() const { return cache_folder_->path(); }

void TransientBufferStorage::remove_ended_runs() const { cache_folder_->remove_ended_runs(); }

void TransientBufferStorage::run(std::shared_ptr<LockedTransientBufferStorage> storage) {
  storage->read()->remove_ended_runs();
  const std::shared_ptr<StorageWakeups> wakeups = storage->read()->wakeups_;
  for (;;) {
    if (storage->read()->shutdown_->load()) break;
    // A request made during the pass starts the next one at once.
    const std::uint64_t seen = wakeups->request.seen();
    storage->write()->run_pass();
    wakeups->pass_done.notify();
    wakeups->request.wait(seen, longest_wait);
  }
  storage->write()->abandon_stored();
  wakeups->pass_done.notify();
}

void TransientBufferStorage::run_pass() {
  adopt();
  swap_out(sweep() + sample_pool_->byte_count());
}

void TransientBufferStorage::adopt() {
  std::vector<SharedContainer> queued = add_buffer_queue_->take_all();
  if (queued.empty()) return;
  std::unordered_set<const TransientBufferContainer*> tracked;
  for (const auto& c : buffers_) tracked.insert(c.get());
  for (auto it = queued.rbegin(); it != queued.rend(); ++it) {
    if (!tracked.insert(it->get()).second) continue;
    const bool stored = (*it)->transient_buffer->read()->is_stored();
    if (stored) {
      buffers_.push_front(std::move(*it));
    } else {
      buffers_.push_back(std::move(*it));
    }
  }
}

std::uint64_t TransientBufferStorage::sweep() {
  std::uint64_t total = 0;
  std::vector<SharedContainer> kept;  // back to front
  std::vector<SharedContainer> reloaded;
  kept.reserve(buffers_.size());
  while (!buffers_.empty()) {
    SharedContainer c = std::move(buffers_.back());
    buffers_.pop_back();
    // Nobody else holds it: released here (a stored buffer's file goes with it, the
    // samples of one in memory to the pool).
    if (c.use_count() == 1) {
      if (c->transient_buffer.use_count() == 1) {
        auto buffer = c->transient_buffer->write();
        if (buffer->is_stored()) {
          space_freed_ = true;
        } else {
          sample_pool_->give(buffer->take_samples());
        }
      } else if (c->transient_buffer->read()->is_stored()) {
        space_freed_ = true;
      }
      continue;
    }
    bool wanted = false;
    {
      auto buffer = c->transient_buffer->read();
      if (const auto* stored = buffer->stored()) {
        wanted = stored->requested.load() && stored->lost.load() == 0;
      } else {
        total += buffer->byte_count();
      }
    }
    if (wanted) {
      reload(*c);
      reloaded.push_back(std::move(c));
    } else {
      kept.push_back(std::move(c));
    }
  }
  buffers_.assign(std::make_move_iterator(kept.rbegin()), std::make_move_iterator(kept.rend()));
  for (auto& c : reloaded) buffers_.push_back(std::move(c));
  return total;
}

void TransientBufferStorage::reload(TransientBufferContainer& container) {
  auto buffer = container.transient_buffer->write();
  const TransientBuffer::Stored* stored = buffer->stored();
  if (!stored) return;
  auto samples = cache_file::read(stored->path, stored->salt, stored->size.pixel_count());
  space_freed_ = true;
  if (!samples) {
    // Retrying cannot help: its readers are told instead of waiting for ever.
    const IoError* io = samples.error().io_error();
    stored->lost.store(io && io->code != 0 ? io->code : EIO);
    return;
  }
  buffer->set_memory(std::move(*samples));
  buffer->pinned.store(true);
}

void TransientBufferStorage::swap_out(std::uint64_t total) {
  const std::uint64_t threshold = *memory_threshold_;
  if (total <= threshold) return;
  // Kept samples go first: letting them go costs nothing but a later page fault.
  const std::uint64_t pooled = sample_pool_->byte_count();
  sample_pool_->shrink_to(pooled - std::min(pooled, total - threshold));
  total -= pooled - sample_pool_->byte_count();
  if (total <= threshold) return;
  // A full disk or an unusable folder stays so for a while: trying every pass would only
  // burn a core hashing buffers that cannot be written.
  if (failed_in_a_row_ > 0 && !space_freed_ && now_() < next_write_) return;
  std::optional<std::filesystem::path> folder;
  for (std::size_t i = 0; i < buffers_.size() && total > threshold; ++i) {
    // A buffer a reader holds is skipped, not waited for: that reader may be waiting for
    // another buffer that only a later pass brings back.
    auto buffer = buffers_[i]->transient_buffer->try_write();
    if (!buffer) continue;
    TransientBuffer& b = **buffer;
    const TransientBuffer::Memory* memory = b.memory();
    if (!memory || b.pinned.load()) continue;
    if (!folder) {
      space_freed_ = false;
      auto ready = cache_folder_->ready();
      if (!ready) {
        write_failed();
        return;
      }
      folder = std::move(*ready);
    }
    const std::uint64_t salt = random_();
    auto path = cache_file::write(*folder, salt, memory->samples);
    if (!path) {
      // The buffer stays in memory; so do the others until the retry is due.
      write_failed();
      return;
    }
    failed_in_a_row_ = 0;
    const std::uint64_t bytes = b.byte_count();
    b.set_stored(std::move(*path), salt, wakeups_);
    total -= std::min(total, bytes);
  }
}

void TransientBufferStorage::write_failed() {
  ++failed_writes_;
  const unsigned doublings = std::min(failed_in_a_row_, 5u);
  failed_in_a_row_ = std::min(failed_in_a_row_ + 1, 64u);
  next_write_ = now_() + std::min<std::chrono::seconds>(first_write_retry * (std::int64_t{1} << doublings), last_write_retry);
}

void TransientBufferStorage::abandon_stored() {
  for (const auto& c : buffers_) {
    auto buffer = c->transient_buffer->read();
    if (const auto* stored = buffer->stored()) {
      int none = 0;
      stored->lost.compare_exchange_strong(none, ECANCELED);
    }
  }
}

}  // namespace tavrel_core::transient_buffer
