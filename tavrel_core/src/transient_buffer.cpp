/*
 * Keeps a channel's samples either in memory or as a record of their file on disk, and brings them
 * back for readers. A reader that meets a stored buffer asks for it, lets go of the lock, waits
 * for a storage pass and looks again. The storage thread changes the form under the write lock,
 * and the size survives each change.
 */
#include "tavrel_core/transient_buffer.hpp"

#include <unistd.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "storage_wakeups.hpp"
#include "tavrel_core/slot_image.hpp"

namespace tavrel_core::transient_buffer {

// The file lives as long as this record, so replacing the record by samples deletes it too.
TransientBuffer::Stored::~Stored() { ::unlink(path.c_str()); }

TransientBuffer::TransientBuffer(Memory memory) : form_(std::in_place_index<0>, std::move(memory)) {
  auto& m = std::get<Memory>(form_);
  // Short input is lengthened, so a new buffer has at least one sample per pixel: 10 samples for 4
  // by 4 become 16. Longer input is kept as it is.
  const std::uint64_t count = m.size().pixel_count();
  if (m.samples.size() < count) m.samples.resize(count);
}

std::shared_ptr<LockedTransientBuffer> TransientBuffer::make_shared(Memory memory) {
  return std::make_shared<LockedTransientBuffer>(std::move(memory));
}

Result<ReadGuard<TransientBuffer>> TransientBuffer::read(const std::shared_ptr<LockedTransientBuffer>& buffer) {
  for (;;) {
    // Outlives the locked block below: the storage needs the write lock to reload, so waiting
    // under the read lock would hold up the very pass waited for.
    std::optional<ReloadWait> reload;
    {
      auto guard = buffer->read();
      const Stored* stored = guard->stored();
      if (!stored) {
        // A reload pins the buffer against being swapped out again before anyone has read it. From
        // here the guard protects it instead.
        guard->pinned.store(false);
        return guard;
      }
      // Checked before asking again, as a lost buffer never comes back and the loop would not end.
      if (const int lost = stored->lost.load()) return std::unexpected(CoreError::io_from_errno(lost));
      reload.emplace(*stored);
    }
    reload->wait();
  }
}

bool TransientBuffer::is_lost() const {
  const Stored* s = stored();
  return s != nullptr && s->lost.load() != 0;
}

Size TransientBuffer::size() const {
  if (const Memory* m = memory()) return m->size();
  return stored()->size;
}

// Counted from the size at 4 bytes a float, so it holds for a stored buffer as well.
std::uint64_t TransientBuffer::byte_count() const { return size().pixel_count() * 4; }

void TransientBuffer::set_stored(std::filesystem::path path, std::uint64_t salt,
                                 std::shared_ptr<StorageWakeups> wakeups) {
  // Copied first, because emplace destroys the old form that size() reads.
  const Size s = size();
  form_.emplace<Stored>(s, std::move(path), salt, std::move(wakeups));
}

// `samples` must be fully read from the file by now, as dropping the stored form deletes it.
void TransientBuffer::set_memory(Samples samples) {
  const Size s = size();
  form_.emplace<Memory>(Memory{s.width, s.height, std::move(samples)});
}

// The buffer keeps its size but has no samples left, so this suits only a buffer about to be
// released. A stored one gives an empty result.
Samples TransientBuffer::take_samples() {
  auto* m = std::get_if<Memory>(&form_);
  return m ? std::exchange(m->samples, {}) : Samples{};
}

TransientBufferContainer::TransientBufferContainer(std::shared_ptr<LockedTransientBuffer> buffer)
    : transient_buffer(std::move(buffer)), size(transient_buffer->read()->size()) {}

bool TransientBufferContainer::lost() const {
  auto buffer = transient_buffer->try_read();
  return buffer && (*buffer)->is_lost();
}

std::shared_ptr<TransientBufferContainer> TransientBufferContainer::make_shared(TransientBuffer::Memory memory) {
  return std::make_shared<TransientBufferContainer>(TransientBuffer::make_shared(std::move(memory)));
}

Result<ChannelReads> ChannelReads::read(std::span<const SharedContainer> channels) {
  ChannelReads reads;
  std::vector<const LockedTransientBuffer*> locked;
  for (const SharedContainer& channel : channels) {
    const LockedTransientBuffer* buffer = channel->transient_buffer.get();
    const auto seen = std::find(locked.begin(), locked.end(), buffer);
    // A buffer seen before is not locked again; its pointer is repeated. A gray image turned RGBA
    // has channels g, g, g, a, which makes two guards and four pointers. `locked` and `guards_`
    // grow together, so an index in one fits the other.
    if (seen != locked.end()) {
      reads.channels_.push_back(reads.guards_[static_cast<std::size_t>(seen - locked.begin())]->memory());
      continue;
    }
    auto guard = TransientBuffer::read(channel->transient_buffer);
    // Returning drops `reads` and with it the locks taken so far.
    if (!guard) return std::unexpected(guard.error());
    reads.channels_.push_back((*guard)->memory());
    reads.guards_.push_back(std::move(*guard));
    locked.push_back(buffer);
  }
  return reads;
}

void TransientBufferQueue::add(SharedContainer container) {
  std::lock_guard lock(mutex_);
  containers_.push_back(std::move(container));
}

void TransientBufferQueue::add_slot_data(const slot_image::SlotData& slot_data) {
  // Collected before locking; the channels then go in under one lock, so take_all never gets part
  // of an image.
  auto buffers = slot_data.slot_image.buffers();
  std::lock_guard lock(mutex_);
  for (auto& b : buffers) containers_.push_back(std::move(b));
}

std::vector<SharedContainer> TransientBufferQueue::take_all() {
  std::lock_guard lock(mutex_);
  return std::exchange(containers_, {});
}

}  // namespace tavrel_core::transient_buffer
