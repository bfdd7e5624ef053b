// Five idle seconds after a chain of 2048² nodes was processed on a full disk: the CPU time
// of the whole process (engine and storage threads), as a share of one core. The disk is
// "full" in a child process whose files cannot grow past 1 MiB, so every cache write fails.
// Beside it, the same chain with room for everything in memory: the cost of idling itself.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "figures.hpp"
#include "fixtures.hpp"
#include "tavrel_core/live_graph.hpp"
#include "tavrel_core/texture_processor.hpp"

namespace tavrel_benches {
namespace {

using tavrel_core::LiveGraph;
using tavrel_core::MixType;
using tavrel_core::Node;
using tavrel_core::NodeId;
using tavrel_core::NodeType;
using tavrel_core::ResizePolicy;
using tavrel_core::SlotId;
using tavrel_core::TextureProcessor;

constexpr Size side{2048, 2048};
constexpr int chain_length = 8;
constexpr auto idle = std::chrono::seconds(5);

double cpu_seconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Outcome {
  double cpu_share = -1;  // of one core, over the idle seconds
  int files = 0;          // left in the cache folder
  int stored = 0;         // buffers stored
};

enum class Disk { Full, Unused };

// In the child: the chain processed, then five idle seconds. On the full disk the threshold
// is one buffer; otherwise everything fits in memory.
Outcome run_idle(const std::filesystem::path& temp, Disk disk) {
  std::uint64_t threshold = std::uint64_t{64} << 30;
  if (disk == Disk::Full) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 1 << 20;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return {};
    threshold = side.pixel_count() * 4;
  }
  auto processor = TextureProcessor::create(std::make_shared<const std::uint64_t>(threshold), temp);
  auto graph = LiveGraph::make_shared(processor->add_buffer_queue());
  NodeId last;
  {
    auto g = graph->write();
    g->auto_update = true;
    g->keep_outputs = true;
    const NodeId value = g->add_node(Node(NodeType::Value{0.5f}));
    last = value;
    for (int i = 0; i < chain_length; ++i) {
      const NodeId mix =
          g->add_node(Node(NodeType::Mix{MixType::Add}).with_resize_policy(ResizePolicy::specific_size(side)));
      (void)g->connect(last, mix, SlotId{0}, SlotId{0});
      (void)g->connect(value, mix, SlotId{0}, SlotId{1});
      last = mix;
    }
    const NodeId out = g->add_node(Node(NodeType::OutputGray{"out"}));
    (void)g->connect(last, out, SlotId{0}, SlotId{0});
    last = out;
  }
  (void)processor->add_graph(graph);
  if (!LiveGraph::await_clean_read(graph, last)) return {};

  Outcome outcome;
  const double before = cpu_seconds();
  std::this_thread::sleep_for(idle);
  outcome.cpu_share = (cpu_seconds() - before) / std::chrono::duration<double>(idle).count();
  std::error_code ec;
  for (const auto& run : std::filesystem::directory_iterator(temp / "tavrel_cache", ec)) {
    for ([[maybe_unused]] const auto& file : std::filesystem::directory_iterator(run.path(), ec)) ++outcome.files;
  }
  for (const auto& data : graph->read()->slot_datas()) {
    for (const auto& c : data->slot_image.buffers()) outcome.stored += c->transient_buffer->read()->is_stored();
  }
  processor->stop();
  return outcome;
}

void measure_idle(benchmark::State& state, Disk disk) {
  Outcome outcome;
  for (auto _ : state) {
    TempFolder folder;
    int fds[2];
    if (::pipe(fds) != 0) {
      state.SkipWithError("no pipe");
      return;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      const Outcome child = run_idle(folder.path(), disk);
      const bool sent = ::write(fds[1], &child, sizeof child) == static_cast<ssize_t>(sizeof child);
      ::_exit(sent ? 0 : 1);
    }
    ::close(fds[1]);
    const bool got = pid > 0 && ::read(fds[0], &outcome, sizeof outcome) == static_cast<ssize_t>(sizeof outcome);
    ::close(fds[0]);
    if (pid > 0) ::waitpid(pid, nullptr, 0);
    if (!got || outcome.cpu_share < 0) {
      state.SkipWithError("the chain was not processed");
      return;
    }
    if (outcome.files > outcome.stored) {
      state.SkipWithError("more files in the cache folder than buffers stored");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(idle).count());
  }
  const double percent = outcome.cpu_share * 100;
  if (disk == Disk::Full) {
    report(state, {percent, "% of a core", false}, {percent, "% of a core", Ratio::AtMost, 5.0});
  } else {
    report(state, {percent, "% of a core", false});
  }
}

void BM_CacheIdleOnAFullDisk(benchmark::State& state) { measure_idle(state, Disk::Full); }
BENCHMARK(BM_CacheIdleOnAFullDisk)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

void BM_CacheIdleInMemory(benchmark::State& state) { measure_idle(state, Disk::Unused); }
BENCHMARK(BM_CacheIdleInMemory)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

}  // namespace
}  // namespace tavrel_benches
