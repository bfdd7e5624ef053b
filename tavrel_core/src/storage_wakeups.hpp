#pragma once
// How readers of a buffer on disk and the storage thread wake each other: a reader's request
// starts a pass at once, and the end of every pass wakes the readers to look again. Either
// side still looks after `longest_wait` at the latest.

#include <cstdint>
#include <memory>

#include "tavrel_core/transient_buffer.hpp"
#include "wakeup.hpp"

namespace tavrel_core::transient_buffer {

struct StorageWakeups {
  // A reader asked for a stored buffer, or processing ends.
  Wakeup request;
  // A pass ended: buffers asked for are back, or known to be lost.
  Wakeup pass_done;
};

// One reader's wait for a stored buffer.
class ReloadWait {
 public:
  // Under the buffer's read lock: asks for its samples and wakes the storage.
  explicit ReloadWait(const TransientBuffer::Stored& stored);
  // Without holding any buffer's lock: returns when a pass has ended since the request, or
  // after `longest_wait`.
  void wait() const;

 private:
  std::shared_ptr<StorageWakeups> wakeups_;
  std::uint64_t seen_ = 0;
};

}  // namespace tavrel_core::transient_buffer
