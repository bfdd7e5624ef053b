#include "storage_wakeups.hpp"

#include <thread>

namespace tavrel_core::transient_buffer {

ReloadWait::ReloadWait(const TransientBuffer::Stored& stored) : wakeups_(stored.wakeups) {
  // Noted before the request: the pass that answers it cannot end before we wait.
  if (wakeups_) seen_ = wakeups_->pass_done.seen();
  stored.requested.store(true);
  if (wakeups_) wakeups_->request.notify();
}

void ReloadWait::wait() const {
  if (wakeups_) {
    wakeups_->pass_done.wait(seen_, longest_wait);
  } else {
    std::this_thread::sleep_for(longest_wait);
  }
}

}  // namespace tavrel_core::transient_buffer
