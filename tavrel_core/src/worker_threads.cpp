/*
 * Runs each piece of work on its own thread and collects the threads that have ended. A worker
 * sets its flag and then notifies the shared Wakeup; the joining side checks the flags under the
 * mutex and sleeps on the Wakeup in between.
 */
#include "worker_threads.hpp"

#include <algorithm>
#include <utility>

#include "wakeup.hpp"

namespace tavrel_core {

WorkerThreads::WorkerThreads(std::shared_ptr<Wakeup> ended) : ended_(std::move(ended)) {}

WorkerThreads::~WorkerThreads() {
  for (Worker& w : workers_) {
    // A thread cannot join itself, as would happen when work drops the last reference to the
    // owner.
    if (w.thread.get_id() == std::this_thread::get_id()) {
      w.thread.detach();
    } else {
      w.thread.join();
    }
  }
}

void WorkerThreads::start(std::function<void()> work) {
  auto ended = std::make_shared<std::atomic<bool>>(false);
  std::thread thread([work = std::move(work), ended, wakeup = ended_]() mutable {
    work();
    // Released before the notice: once `ended` is seen, nothing of the work is left.
    work = nullptr;
    ended->store(true);
    wakeup->notify();
  });
  std::lock_guard lock(mutex_);
  workers_.push_back({std::move(thread), std::move(ended)});
}

void WorkerThreads::join_ended() {
  std::lock_guard lock(mutex_);
  std::erase_if(workers_, [](Worker& w) {
    if (!w.ended->load()) return false;
    // May block briefly: the flag is set before the worker's final notify.
    w.thread.join();
    return true;
  });
}

bool WorkerThreads::join_or_detach(std::chrono::milliseconds longest) {
  const auto deadline = std::chrono::steady_clock::now() + longest;
  const auto all_ended = [this] {
    std::lock_guard lock(mutex_);
    return std::all_of(workers_.begin(), workers_.end(), [](const Worker& w) { return w.ended->load(); });
  };
  for (;;) {
    // Read before the flags, so a worker ending after the check still cuts the wait short.
    const std::uint64_t seen = ended_->seen();
    if (all_ended()) break;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) break;
    ended_->wait(seen, std::chrono::duration_cast<std::chrono::microseconds>(deadline - now));
  }
  // Takes the mutex itself, so it must run before the lock below.
  join_ended();
  std::lock_guard lock(mutex_);
  const bool all_joined = workers_.empty();
  for (Worker& w : workers_) w.thread.detach();
  workers_.clear();
  return all_joined;
}

}  // namespace tavrel_core
