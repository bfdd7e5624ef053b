#pragma once
// A wait that ends when something it waits for may have happened, or after at most a given
// time: the waiter re-checks its condition either way, so a missed or spurious wake costs
// only that longest wait.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace tavrel_core {

class Wakeup {
 public:
  // Taken before checking the condition; a notice after it ends the wait that follows.
  std::uint64_t seen() const {
    std::lock_guard lock(mutex_);
    return notices_;
  }
  void notify() {
    {
      std::lock_guard lock(mutex_);
      ++notices_;
    }
    changed_.notify_all();
  }
  // Returns at a notice after `seen`, or after `longest`.
  void wait(std::uint64_t seen, std::chrono::microseconds longest) const {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, longest, [&] { return notices_ != seen; });
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::uint64_t notices_ = 0;
};

// The longest any pass or reader waits before looking again.
inline constexpr std::chrono::microseconds longest_wait{1000};

}  // namespace tavrel_core
