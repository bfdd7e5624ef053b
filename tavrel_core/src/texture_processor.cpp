/*
 * Owns the engine thread, the storage thread and the workers, and hands new graphs to them. The
 * threads are steered through shared flags and wakeups: to end them, the flags are set first and
 * the wakeups notified after, so that a woken thread finds the flag already set. Both stop and the
 * destructor do this before they join.
 */
#include "tavrel_core/texture_processor.hpp"

#include "engine.hpp"
#include "engine_access.hpp"
#include "process_pack.hpp"
#include "storage_wakeups.hpp"
#include "wakeup.hpp"
#include "worker_threads.hpp"

namespace tavrel_core::texture_processor {

// hardware_concurrency may return 0 when the number is unknown; one is used then.
std::size_t processor_count() { return std::max(1u, std::thread::hardware_concurrency()); }

// Members are initialised in the order the class declares them. storage_ needs memory_threshold_
// and shutdown_, the three members after it are taken from storage_, and workers_ needs
// engine_wakeup_, so the declarations must keep this order.
TextureProcessor::TextureProcessor(Private, std::shared_ptr<const std::uint64_t> threshold,
                                   std::filesystem::path temp_folder)
    : shutdown_(std::make_shared<std::atomic<bool>>(false)),
      memory_threshold_(std::move(threshold)),
      process_pack_(std::make_unique<process_pack::ProcessPack>(processor_count())),
      storage_(std::make_shared<transient_buffer::LockedTransientBufferStorage>(memory_threshold_, shutdown_,
                                                                                std::move(temp_folder))),
      add_buffer_queue_(storage_->read()->add_buffer_queue()),
      sample_pool_(storage_->read()->sample_pool()),
      storage_wakeups_(storage_->read()->wakeups()),
      processing_stopped_(std::make_shared<std::atomic<bool>>(false)),
      engine_wakeup_(std::make_shared<Wakeup>()),
      state_wakeup_(std::make_shared<Wakeup>()),
      workers_(std::make_unique<WorkerThreads>(engine_wakeup_)) {}

std::shared_ptr<TextureProcessor> TextureProcessor::create(std::shared_ptr<const std::uint64_t> memory_threshold,
                                                           std::filesystem::path temp_folder) {
  // The threads start only once the object is complete and owned by a shared_ptr, since the engine
  // loop is given that handle, which the constructor could not supply.
  auto processor = std::make_shared<TextureProcessor>(Private{}, std::move(memory_threshold), std::move(temp_folder));
  processor->engine_thread_ = std::thread(engine::process_loop, processor);
  processor->storage_thread_ = std::thread(transient_buffer::TransientBufferStorage::run, processor->storage_);
  return processor;
}

TextureProcessor::~TextureProcessor() {
  shutdown_->store(true);
  processing_stopped_->store(true);
  engine_wakeup_->notify();
  state_wakeup_->notify();
  storage_wakeups_->request.notify();
  // The last handle can be the engine thread's own, released as it ends.
  for (std::thread* t : {&engine_thread_, &storage_thread_}) {
    // After stop both are joined already and are passed over.
    if (!t->joinable()) continue;
    // A thread cannot join itself, and destroying a std::thread still joinable would end the
    // program.
    if (t->get_id() == std::this_thread::get_id()) {
      t->detach();
    } else {
      t->join();
    }
  }
}

Result<void> TextureProcessor::add_graph(SharedLiveGraph live_graph) {
  {
    // Connected before it enters the list, so whoever finds the graph there finds its stop signal
    // and wakeups set. The graph's lock is released before the list's is taken.
    auto graph = live_graph->write();
    graph->set_stop_signal(processing_stopped_);
    EngineAccess::set_wakeups(*graph, engine_wakeup_, state_wakeup_);
  }
  live_graphs_.write()->push_back(std::move(live_graph));
  return {};
}

bool TextureProcessor::stop(std::chrono::milliseconds worker_wait) {
  // Only the first call's `worker_wait` counts; calls during or after it wait for it to finish and
  // return the same result. It must not run on the engine or storage thread, which would then join
  // itself.
  std::call_once(stopped_once_, [this, worker_wait] {
    shutdown_->store(true);
    processing_stopped_->store(true);
    engine_wakeup_->notify();
    state_wakeup_->notify();
    storage_wakeups_->request.notify();
    // Neither thread waits for a worker; after the engine no worker is started.
    if (engine_thread_.joinable()) engine_thread_.join();
    if (storage_thread_.joinable()) storage_thread_.join();
    // `worker_wait` limits this step alone; the two joins above have no time limit.
    all_stopped_ = workers_->join_or_detach(worker_wait);
  });
  return all_stopped_;
}

}  // namespace tavrel_core::texture_processor
