#pragma once
// The processing service: the registered live graphs, the process pack, the shutdown flag
// and the channel-buffer storage. Creating it starts the engine thread and the buffer-storage
// thread; nothing is processed on the caller's thread.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "tavrel_core/error.hpp"
#include "tavrel_core/live_graph.hpp"
#include "tavrel_core/process_pack.hpp"
#include "tavrel_core/rw_lock.hpp"
#include "tavrel_core/transient_buffer.hpp"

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
  // Sets `shutdown`. The engine and its workers hold handles of their own, so releasing the
  // owner's handle alone does not stop processing: `stop` does.
  ~TextureProcessor();

  // Registers a graph; the engine processes it from its next pass on. Call it without
  // holding the graph's lock.
  Result<void> add_graph(SharedLiveGraph live_graph);

  // Sets `shutdown` and waits until the engine, its workers and the storage thread have
  // ended. Not to be called from a worker.
  void stop();
  // True once no node will be processed any more: after `stop`, or after the engine ended
  // on an error.
  bool processing_stopped() const { return processing_stopped_->load(); }
  // The engine's word that it has ended: registered graphs stop waiting.
  void mark_processing_stopped() { processing_stopped_->store(true); }

  RwLock<std::vector<SharedLiveGraph>> live_graphs;
  std::shared_ptr<std::atomic<bool>> shutdown;
  std::shared_ptr<transient_buffer::TransientBufferQueue> add_buffer_queue;
  std::shared_ptr<const std::uint64_t> memory_threshold;
  std::mutex process_pack_mutex;
  process_pack::ProcessPack process_pack;
  std::shared_ptr<transient_buffer::LockedTransientBufferStorage> storage;

 private:
  // Set with `shutdown`, and by the engine when it ends on an error; graphs learn from it
  // that waiting for a node is in vain.
  std::shared_ptr<std::atomic<bool>> processing_stopped_;
  std::thread engine_thread_;
  std::thread storage_thread_;
  std::once_flag stopped_once_;
};

// The logical processor count, at least 1.
std::size_t processor_count();

}  // namespace tavrel_core::texture_processor

namespace tavrel_core {
using texture_processor::TextureProcessor;
}
