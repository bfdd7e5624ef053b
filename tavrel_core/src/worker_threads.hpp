#pragma once
// The engine's worker threads, one per started node, held by the processor so that its
// `stop` can wait for them: each is joined once it has ended, and one that outlives that
// wait is left to end on its own.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tavrel_core {

class Wakeup;

class WorkerThreads {
 public:
  // `ended` is notified as each worker ends.
  explicit WorkerThreads(std::shared_ptr<Wakeup> ended);
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;
  // Joins every worker, but leaves the calling thread's own to end after the call.
  ~WorkerThreads();

  // `work` must own everything it uses: it may outlive this object.
  void start(std::function<void()> work);
  void join_ended();
  // Waits until every worker has ended or `longest` has passed, joins those that ended and
  // detaches the others. Whether every worker was joined.
  bool join_or_detach(std::chrono::milliseconds longest);

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> ended;
  };

  std::shared_ptr<Wakeup> ended_;
  std::mutex mutex_;
  std::vector<Worker> workers_;
};

}  // namespace tavrel_core
