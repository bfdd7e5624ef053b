// Whole tasks through the processor beside the peer doing the same: resizing a PNG into a
// PNG, and the memory that multiplying two large pictures takes.

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#include <fmt/format.h>

#include "engine_fixture.hpp"
#include "figures.hpp"
#include "peer.hpp"
#include "peer_tasks.hpp"

namespace tavrel_benches {
namespace {

// Both benchmarks read pictures of this size, 16,777,216 pixels each, and derive their figures
// from it.
constexpr Size large{4096, 4096};

// Image → Write at 1024² by Lanczos3, run by the processor from the edit to `Clean`,
// against `vips resize` of the same file.
void BM_ResizePng4096To1024Lanczos3(benchmark::State& state) {
  Engine engine;
  const auto in = engine.folder.path() / "in.png";
  const auto out = engine.folder.path() / "out.png";
  if (!write_rgb_png(in, large, picture(large, 3))) {
    state.SkipWithError("could not write the picture");
    return;
  }
  const SharedLiveGraph graph = engine.new_graph();
  NodeId image;
  NodeId write;
  {
    // The guard lives only in this block, so the graph is let go before the processor is handed it
    // and the wait below begins.
    auto g = graph->write();
    image = g->add_node(Node(NodeType::Image{in}));
    const NodeType writer = NodeType::Write{out};
    write = g->add_node(Node(writer)
                            .with_resize_policy(tavrel_core::ResizePolicy::specific_size({1024, 1024}))
                            .with_resize_filter(tavrel_core::ResizeFilter::Lanczos3));
    (void)g->connect(image, write, SlotId{0}, input_slot(writer, "input"));
  }
  (void)engine.processor->add_graph(graph);
  // The first pass stays outside the timing: each timed run then starts from a settled graph and
  // pays only for recomputing it.
  if (!await_clean(graph, {write})) {
    state.SkipWithError("the graph never became clean");
    return;
  }
  std::vector<double> runs;
  for (auto _ : state) {
    // Dirtying the image also dirties the writer below it, so the wait spans the decode, the
    // resize and the saved PNG. The clock starts before the edit so that the processor's delay in
    // noticing it counts too.
    const auto start = Clock::now();
    (void)graph->write()->set_state(image, NodeState::Dirty);
    if (!await_clean(graph, {write})) {
      state.SkipWithError("the graph never became clean");
      return;
    }
    const double seconds = since(start);
    state.SetIterationTime(seconds);
    runs.push_back(seconds);
  }
  // The rate counts the pixels read, not the 1024² written, so one run of 0.5 s gives about 33.6
  // MP/s.
  const Figure figure{static_cast<double>(large.pixel_count()), "MP/s"};
  const auto peer_out = engine.folder.path() / "peer.png";
  // The scale 0.25 is 1024 / 4096, and a gap of 0 keeps vips from box-shrinking ahead of the
  // Lanczos kernel.
  const auto vips =
      vips_seconds(fmt::format("resize '{}' '{}' 0.25 --kernel lanczos3 --gap 0", in.string(), peer_out.string()));
  if (!vips) return report(state, figure);
  report(state, figure, {median(runs) / *vips, "of vips resize", Ratio::AtMost, 1.0});
}
// Five iterations match the default five repetitions of the peer, so both medians rest on the same
// number of runs.
BENCHMARK(BM_ResizePng4096To1024Lanczos3)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// Two 4096² PNGs multiplied into a PNG in a process of its own (peak_of_multiply), its peak
// resident size against the float channels alive at the peak: both inputs and the product,
// four channels each.
void BM_MemoryMultiply4096(benchmark::State& state) {
  TempFolder folder;
  const auto a = folder.path() / "a.png";
  const auto b = folder.path() / "b.png";
  const auto product = folder.path() / "product.png";
  if (!write_rgb_png(a, large, picture(large, 3)) || !write_rgb_png(b, large, picture(large, 3))) {
    state.SkipWithError("could not write the pictures");
    return;
  }
  double peak = 0;
  for (auto _ : state) {
    // The pid is filled in here because popen goes through a shell, where /proc/self/exe would
    // name the shell instead of this program.
    const std::string command = fmt::format("'/proc/{}/exe' {} '{}' '{}' '{}'", ::getpid(), peak_of_multiply_flag,
                                            a.string(), b.string(), product.string());
    FILE* child = ::popen(command.c_str(), "r");
    double bytes = 0;
    // The number is read before pclose, which closes the stream and waits for the child. A
    // non-zero exit counts as a failure even when a number was printed.
    if (child == nullptr || std::fscanf(child, "%lf", &bytes) != 1 || ::pclose(child) != 0 || bytes <= 0) {
      state.SkipWithError("the multiply did not finish");
      return;
    }
    peak = std::max(peak, bytes);
    // Manual timing needs a value, but only the memory matters here, so the time column shows a
    // constant second.
    state.SetIterationTime(1);
  }
  // Three pictures × 4 channels × 16,777,216 samples × 4 bytes come to 805,306,368 bytes, so the
  // 1.15 target allows a peak of about 926 MB.
  const double channels = 3.0 * 4.0 * static_cast<double>(large.pixel_count()) * sizeof(float);
  report(state, {peak * 1e-6, "MB peak", false}, {peak / channels, "of live channels", Ratio::AtMost, 1.15});
}
BENCHMARK(BM_MemoryMultiply4096)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

int peak_of_multiply(const char* a, const char* b, const char* product) {
  {
    Engine engine;
    const SharedLiveGraph graph = engine.new_graph();
    NodeId write;
    {
      auto g = graph->write();
      const NodeId left = g->add_node(Node(NodeType::Image{a}));
      const NodeId right = g->add_node(Node(NodeType::Image{b}));
      const NodeType mix = NodeType::Mix{tavrel_core::MixType::Multiply};
      const NodeId times = g->add_node(Node(mix));
      const NodeType writer = NodeType::Write{product};
      write = g->add_node(Node(writer));
      (void)g->connect(left, times, SlotId{0}, input_slot(mix, "left"));
      (void)g->connect(right, times, SlotId{0}, input_slot(mix, "right"));
      (void)g->connect(times, write, SlotId{0}, input_slot(writer, "input"));
    }
    (void)engine.processor->add_graph(graph);
    // Returning before anything is printed leaves the parent without a number to read, which it
    // reports as an unfinished multiply.
    if (!await_clean(graph, {write})) return 1;
  }
  // The peak is a high-water mark for the whole process, so reading it after the engine is gone
  // loses nothing.
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  // Linux gives ru_maxrss in kilobytes of 1024 bytes. The parent parses this output as one bare
  // number, so nothing else may be printed ahead of it.
  std::printf("%.0f\n", static_cast<double>(usage.ru_maxrss) * 1024.0);
  return 0;
}

}  // namespace tavrel_benches
