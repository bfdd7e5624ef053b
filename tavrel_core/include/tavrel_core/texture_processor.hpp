#pragma once
// The processing service: the registered live graphs, the process pack, the shutdown flag
// and the channel-buffer storage. Creating it starts the engine thread and the buffer-storage
// thread; nothing is processed on the caller's thread.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "tavrel_core/error.hpp"
#include "tavrel_core/live_graph.hpp"
#include "tavrel_core/rw_lock.hpp"
#include "tavrel_core/transient_buffer.hpp"

namespace tavrel_core {
class EngineAccess;
class Wakeup;
class WorkerThreads;
}

namespace tavrel_core::transient_buffer {
class SamplePool;
struct StorageWakeups;
}  // namespace tavrel_core::transient_buffer

namespace tavrel_core::process_pack {
class ProcessPack;
}

namespace tavrel_core::texture_processor {

class TextureProcessor {
  struct Private {};

 public:
  // Starts both threads. `temp_folder` holds the disk cache; empty means the system's.
  static std::shared_ptr<TextureProcessor> create(std::shared_ptr<const std::uint64_t> memory_threshold,
                                                  std::filesystem::path temp_folder = {});
  TextureProcessor(Private, std::shared_ptr<const std::uint64_t> memory_threshold, std::filesystem::path temp_folder);
  TextureProcessor(const TextureProcessor&) = delete;
  TextureProcessor& operator=(const TextureProcessor&) = delete;
  // Sets the shutdown flag. The engine and its workers hold handles of their own, so
  // releasing the owner's handle alone does not stop processing: `stop` does.
  ~TextureProcessor();

  // Registers a graph; the engine processes it from its next pass on. Call it without
  // holding the graph's lock.
  Result<void> add_graph(SharedLiveGraph live_graph);

  // Sets the shutdown flag and waits until the engine and the storage thread have ended, and
  // for the workers at most `worker_wait` more: a worker stuck in a read that does not return
  // is left running on its own (it owns what it uses). Whether every thread ended; a later
  // call returns the first one's answer. Not to be called from a worker.
  bool stop(std::chrono::milliseconds worker_wait = default_worker_wait);
  // Long enough for a worker to finish what it cannot cut short (decoding an image file) in
  // all but extreme cases, short enough for quitting.
  static constexpr std::chrono::milliseconds default_worker_wait{5000};
  // True once no node will be processed any more: after `stop`, or after the engine ended
  // on an error.
  bool processing_stopped() const { return processing_stopped_->load(); }

  // The queue through which every graph of this processor hands its new buffers to the
  // storage; pass it to `LiveGraph::make_shared`.
  const std::shared_ptr<transient_buffer::TransientBufferQueue>& add_buffer_queue() const { return add_buffer_queue_; }

 private:
  friend class tavrel_core::EngineAccess;

  RwLock<std::vector<SharedLiveGraph>> live_graphs_;
  std::shared_ptr<std::atomic<bool>> shutdown_;
  std::shared_ptr<const std::uint64_t> memory_threshold_;
  std::mutex process_pack_mutex_;
  std::unique_ptr<process_pack::ProcessPack> process_pack_;
  std::shared_ptr<transient_buffer::LockedTransientBufferStorage> storage_;
  std::shared_ptr<transient_buffer::TransientBufferQueue> add_buffer_queue_;
  std::shared_ptr<transient_buffer::SamplePool> sample_pool_;
  // Wakes the storage thread at shutdown.
  std::shared_ptr<transient_buffer::StorageWakeups> storage_wakeups_;
  // Set with `shutdown_`, and by the engine when it ends on an error; graphs learn from it
  // that waiting for a node is in vain.
  std::shared_ptr<std::atomic<bool>> processing_stopped_;
  // Wakes the engine's pass: a worker's result, a reader's request, shutdown.
  std::shared_ptr<Wakeup> engine_wakeup_;
  // Wakes the graphs' readers: stored results, the end of processing.
  std::shared_ptr<Wakeup> state_wakeup_;
  // Tests' seam in every worker before it reads its inputs (`EngineAccess`).
  std::function<void(const SharedLiveGraph&, NodeId)> before_worker_reads_;
  // Every worker the engine starts; `stop` waits for them.
  std::unique_ptr<WorkerThreads> workers_;
  std::thread engine_thread_;
  std::thread storage_thread_;
  std::once_flag stopped_once_;
  bool all_stopped_ = true;
};

// The logical processor count, at least 1.
std::size_t processor_count();

}  // namespace tavrel_core::texture_processor

namespace tavrel_core {
using texture_processor::TextureProcessor;
}
