// The editor without a window: the frame time of an idle editor holding N nodes wired in
// chains, every node clean with its thumbnail shown, and of a frame in which one node's state
// changes. Targets: a frame at 1,000 nodes within a quarter of a 60 Hz frame (4 ms), and a
// cost per node at 1,000 at most 1.5 times the cost per node at 100.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <spdlog/spdlog.h>

#include "../core/figures.hpp"
#include "../core/fixtures.hpp"
#include "ecs/transform.hpp"
#include "shell/camera.hpp"
#include "shell/headless.hpp"
#include "shell/sprite.hpp"
#include "tavrel/editor_plugin.hpp"
#include "tavrel/random_source.hpp"
#include "tavrel/shared.hpp"
#include "tavrel/sync_graph.hpp"
#include "tavrel/thumbnail.hpp"
#include "tavrel_core/tavrel_core.hpp"

namespace tavrel_benches {
namespace {

using tavrel_core::NodeId;
using tavrel_core::NodeState;
using tavrel_core::NodeType;
using tavrel_core::SlotId;
using Clock = std::chrono::steady_clock;

constexpr double kBudgetSeconds = 0.004;
constexpr int kChain = 10;

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// An editor holding `count` nodes in chains of ten (a value, then mixes), with their edge
// sprites, every node clean and showing its thumbnail.
class BenchEditor {
 public:
  explicit BenchEditor(int count) {
    processor_ = tavrel_core::TextureProcessor::create(std::make_shared<const std::uint64_t>(std::uint64_t{8} << 30),
                                                       folder_.path());
    headless_ = std::make_unique<shell::HeadlessApp>(
        shell::WindowSettings{.title = "Tavrel", .width = 1024.0f, .height = 768.0f, .vsync = true, .resizable = true},
        TAVREL_SOURCE_ASSETS);
    // The editor's info lines would measure the console, not the editor.
    spdlog::default_logger()->set_level(spdlog::level::warn);
    ecs::App& app = headless_->app();
    app.insert_resource(tavrel::shared::SharedTextureProcessor{processor_});
    app.insert_resource(tavrel::RandomSource::seeded(1));
    app.add_plugin(tavrel::EditorPlugin{});
    const ecs::Transform camera = shell::camera2d_transform();
    world().spawn(camera, ecs::GlobalTransform::from(camera), shell::Camera2d{});
    headless_->step();

    const tavrel_core::SharedLiveGraph graph = world().resource<tavrel::shared::MainLiveGraph>()->get().graph;
    for (int i = 0; i < count; ++i) {
      const float x = static_cast<float>(i % kChain) * 300.0f - 1500.0f;
      const float y = static_cast<float>(i / kChain) * 250.0f - 400.0f;
      tavrel_core::Node node(i % kChain == 0 ? NodeType(NodeType::Value{0.5f}) : NodeType(NodeType::Mix{}));
      node.node_id = graph->write()->new_id();
      ids_.push_back(node.node_id);
      nodes_.push_back(tavrel::sync_graph::spawn_gui_node(world(), std::move(node), x, y));
      if (i % kChain != 0) {
        const NodeId from = ids_[ids_.size() - 2];
        (void)graph->write()->connect(from, node_id(i), SlotId{0}, SlotId{0});
        const ecs::Vec2 start{x - 300.0f + tavrel::sync_graph::kSlotX, y + tavrel::sync_graph::slot_y(0)};
        const ecs::Vec2 end{x - tavrel::sync_graph::kSlotX, y + tavrel::sync_graph::slot_y(0)};
        const tavrel::sync_graph::EdgeGeometry g = tavrel::sync_graph::edge_geometry(start, end);
        world().spawn(g.transform, ecs::GlobalTransform::from(g.transform),
                      shell::Sprite{{}, shell::Color::black(), g.size}, shell::Visibility{},
                      tavrel::sync_graph::Edge{start,
                                               end,
                                               {from, tavrel_core::Side::Output, SlotId{0}},
                                               {node_id(i), tavrel_core::Side::Input, SlotId{0}}});
      }
    }
    ready_ = settle(std::chrono::seconds(300));
    graph_ = graph;
  }
  BenchEditor(const BenchEditor&) = delete;
  BenchEditor& operator=(const BenchEditor&) = delete;
  ~BenchEditor() {
    processor_->stop();
    spdlog::default_logger()->set_level(spdlog::level::info);
  }

  bool ready() const { return ready_; }
  ecs::World& world() { return headless_->world(); }
  NodeId node_id(int i) const { return ids_[static_cast<std::size_t>(i)]; }
  const tavrel_core::SharedLiveGraph& graph() const { return graph_; }
  std::size_t entity_count() { return world().entity_count(); }

  // One frame; its wall-clock time.
  double frame() {
    const auto start = Clock::now();
    headless_->step();
    return since(start);
  }

  // Frames until every node is clean with its thumbnail shown.
  bool settle(std::chrono::seconds limit) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
      headless_->step();
      if (all_present()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

 private:
  bool all_present() {
    for (ecs::Entity node : nodes_) {
      const auto* state = world().get<tavrel::shared::NodeStateComponent>(node);
      const auto* thumbnail = world().get<tavrel::thumbnail::ThumbnailState>(node);
      if (state == nullptr || state->state != NodeState::Clean || thumbnail == nullptr ||
          *thumbnail != tavrel::thumbnail::ThumbnailState::Present ||
          world().has<tavrel::shared::LiveGraphComponent>(node)) {
        return false;
      }
    }
    return true;
  }

  TempFolder folder_;
  std::shared_ptr<tavrel_core::TextureProcessor> processor_;
  std::unique_ptr<shell::HeadlessApp> headless_;
  tavrel_core::SharedLiveGraph graph_;
  std::vector<ecs::Entity> nodes_;
  std::vector<NodeId> ids_;
  bool ready_ = false;
};

// Idle frames: nothing changes, nothing to draw anew.
void BM_EditorIdleFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  BenchEditor editor(count);
  if (!editor.ready()) {
    state.SkipWithError("the nodes did not settle");
    return;
  }
  double total = 0;
  for (auto _ : state) {
    const double seconds = editor.frame();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  const double per_frame = total / static_cast<double>(state.iterations());
  report(state, {per_frame * 1e6 / count, "us/node", false},
         {per_frame / kBudgetSeconds, "of 4 ms", count >= 1000 ? Ratio::AtMost : Ratio::None, 1.0});
}
BENCHMARK(BM_EditorIdleFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);

// The cost per node of an idle frame at 1,000 nodes against 100, measured side by side.
void BM_EditorIdleFramePerNode(benchmark::State& state) {
  BenchEditor small(100);
  BenchEditor large(1000);
  if (!small.ready() || !large.ready()) {
    state.SkipWithError("the nodes did not settle");
    return;
  }
  double small_total = 0;
  double large_total = 0;
  for (auto _ : state) {
    small_total += small.frame();
    const double seconds = large.frame();
    state.SetIterationTime(seconds);
    large_total += seconds;
  }
  const double ratio = (large_total / 1000.0) / (small_total / 100.0);
  report(state, {large_total * 1e6 / 1000.0 / static_cast<double>(state.iterations()), "us/node", false},
         {ratio, "x per node at 100", Ratio::AtMost, 1.5});
}
BENCHMARK(BM_EditorIdleFramePerNode)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);

// The frame that sees one node's state change: it turns Processing, then Clean again (which
// starts a thumbnail graph); the frames until the thumbnail is back are not timed.
void BM_EditorStateChangeFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  BenchEditor editor(count);
  if (!editor.ready()) {
    state.SkipWithError("the nodes did not settle");
    return;
  }
  // The engine leaves the states to the benchmark from now on.
  editor.graph()->write()->auto_update = false;
  const NodeId id = editor.node_id(count / 2);
  double total = 0;
  bool processing = false;
  for (auto _ : state) {
    processing = !processing;
    (void)editor.graph()->write()->set_state(id, processing ? NodeState::Processing : NodeState::Clean);
    const double seconds = editor.frame();
    state.SetIterationTime(seconds);
    total += seconds;
    if (!processing && !editor.settle(std::chrono::seconds(60))) {
      state.SkipWithError("the thumbnail did not come back");
      break;
    }
  }
  const double per_frame = total / static_cast<double>(state.iterations());
  report(state, {per_frame * 1e3, "ms/frame", false},
         {per_frame / kBudgetSeconds, "of 4 ms", count >= 1000 ? Ratio::AtMost : Ratio::None, 1.0});
}
BENCHMARK(BM_EditorStateChangeFrame)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(100);

}  // namespace
}  // namespace tavrel_benches
