// Random edits while the processor runs. Whatever the timing, every node must end `Clean`
// with exactly the pixels a fresh, unhurried run of the final graph gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <map>
#include <random>
#include <thread>

#include "engine_access.hpp"
#include "tavrel_core/texture_processor.hpp"
#include "temp_folder.hpp"

namespace tavrel_core {
namespace {

using namespace std::chrono_literals;
using T = NodeType;

// One stored output, bit for bit.
struct Pixels {
  Size size;
  std::vector<std::vector<std::uint32_t>> channels;
  bool operator==(const Pixels&) const = default;
};
using Snapshot = std::map<std::pair<std::uint32_t, std::uint32_t>, Pixels>;

Snapshot snapshot(const LiveGraph& graph) {
  Snapshot shot;
  for (const SharedSlotData& data : graph.slot_datas()) {
    Pixels pixels{data->slot_image.size(), {}};
    for (const auto& buffer : data->slot_image.buffers()) {
      auto read = TransientBuffer::read(buffer->transient_buffer);
      EXPECT_TRUE(read && (*read)->memory());
      auto& bits = pixels.channels.emplace_back();
      if (read && (*read)->memory()) {
        for (float sample : (*read)->memory()->samples) bits.push_back(std::bit_cast<std::uint32_t>(sample));
      }
    }
    shot.emplace(std::pair(data->node_id.value, data->slot_id.value), std::move(pixels));
  }
  return shot;
}

std::shared_ptr<TextureProcessor> new_processor(const testing::TempFolder& temp,
                                               std::uint64_t memory_threshold = 1'000'000'000) {
  return TextureProcessor::create(std::make_shared<const std::uint64_t>(memory_threshold), temp.path());
}

SharedLiveGraph new_graph(TextureProcessor& processor, bool keep_outputs, bool auto_update = true) {
  auto graph = LiveGraph::make_shared(processor.add_buffer_queue());
  {
    auto g = graph->write();
    g->auto_update = auto_update;
    g->keep_outputs = keep_outputs;
  }
  EXPECT_TRUE(processor.add_graph(graph));
  return graph;
}

// Waits, bounded, until every node is `Clean`, asking for the pixels of those that are not
// (without `auto_update` nothing else gets them computed); the states that are not, when it
// gives up.
std::string await_all_clean(const SharedLiveGraph& graph, std::chrono::seconds limit = 60s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    std::string unfinished;
    std::vector<NodeId> waiting;
    {
      auto g = graph->read();
      for (const auto& [id, state] : g->node_states()) {
        if (state == NodeState::Clean) continue;
        unfinished += fmt::format("{:?} {:?}; ", id, state);
        waiting.push_back(id);
      }
    }
    if (unfinished.empty() || std::chrono::steady_clock::now() > end) return unfinished;
    for (NodeId id : waiting) (void)LiveGraph::try_buffer_rgba_linear(graph, id, SlotId{0});
    std::this_thread::sleep_for(200us);
  }
}

// Sizes that keep some nodes busy long enough to be edited while they run.
ResizePolicy slow_policy(std::mt19937& rng) {
  const std::uint32_t side = std::uniform_int_distribution<std::uint32_t>(160, 320)(rng);
  return ResizePolicy::specific_size({side, side});
}

class StressEditor {
 public:
  StressEditor(SharedLiveGraph graph, std::uint32_t seed) : graph_(std::move(graph)), rng_(seed) {
    auto g = graph_->write();
    // Every height map comes from this node or from a split: a `HeightToNormal` without a
    // gray input stops all processing.
    base_ = g->add_node(Node(T::Value{0.5f}));
    for (int i = 0; i < 8; ++i) add_node(*g);
    for (int i = 0; i < 12; ++i) connect(*g);
  }

  void random_edit() {
    if (pick(6) == 0) {
      // A thumbnail-style read: may mark the node `Requested`.
      const NodeId id = random_node(*graph_->read());
      (void)LiveGraph::try_buffer_rgba_linear(graph_, id, SlotId{0});
      return;
    }
    auto g = graph_->write();
    switch (pick(11)) {
      case 0:
      case 1: set_value(*g); break;
      case 2:
      case 3: set_mix_type(*g); break;
      case 4: set_policy(*g); break;
      case 5:
      case 6: connect(*g); break;
      case 7: remove_edge(*g); break;
      case 8:
        if (g->node_graph().nodes().size() < 16) add_node(*g);
        break;
      case 9: restore_node(*g); break;
      default:
        if (g->node_graph().nodes().size() > 6) remove_node(*g);
        break;
    }
  }

  void pause() {
    const int wait = pick(4) == 0 ? 0 : std::uniform_int_distribution<int>(0, 1500)(rng_);
    std::this_thread::sleep_for(std::chrono::microseconds(wait));
  }

 private:
  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }

  // Running, or feeding a running node.
  static bool busy(const LiveGraph& g, NodeId id) {
    auto running = [&](NodeId n) { return g.node_state(n) == NodeState::Processing; };
    auto children = g.node_graph().children(id);
    return running(id) || (children && std::any_of(children->begin(), children->end(), running));
  }

  // Half the time one that is busy, when there is one: the edits that matter are those that
  // reach a running node.
  NodeId choose(const LiveGraph& g, const std::vector<NodeId>& ids) {
    std::vector<NodeId> busy_ids;
    std::copy_if(ids.begin(), ids.end(), std::back_inserter(busy_ids), [&](NodeId id) { return busy(g, id); });
    const auto& from = busy_ids.empty() || pick(2) == 0 ? ids : busy_ids;
    return from[pick(from.size())];
  }

  template <class K = void>
  std::vector<NodeId> nodes_of(const LiveGraph& g) {
    std::vector<NodeId> ids;
    for (const Node& n : g.node_graph().nodes()) {
      if constexpr (std::is_void_v<K>) {
        ids.push_back(n.node_id);
      } else if (n.node_type.is<K>()) {
        ids.push_back(n.node_id);
      }
    }
    return ids;
  }

  NodeId random_node(const LiveGraph& g) { return choose(g, nodes_of(g)); }

  void set_value(LiveGraph& g) {
    const NodeId id = choose(g, nodes_of<T::Value>(g));
    // Values past 1 and below 0 make the mixes' infinities and NaNs show up too.
    (*g.node_mut(id))->node_type = T::Value{std::uniform_real_distribution<float>(-0.5f, 1.5f)(rng_)};
  }

  void set_mix_type(LiveGraph& g) {
    auto mixes = nodes_of<T::Mix>(g);
    if (mixes.empty()) return;
    (*g.node_mut(choose(g, mixes)))->node_type = T::Mix{static_cast<MixType>(pick(5))};
  }

  void set_policy(LiveGraph& g) {
    const NodeId id = random_node(g);
    (*g.node_mut(id))->resize_policy = pick(2) == 0 ? ResizePolicy(ResizePolicy::MostPixels) : slow_policy(rng_);
  }

  void connect(LiveGraph& g) {
    const Node& from = *g.node_graph().node(random_node(g));
    const Node& to = *g.node_graph().node(random_node(g));
    const auto outputs = from.node_type.output_slots();
    const auto inputs = to.node_type.input_slots();
    if (outputs.empty() || inputs.empty()) return;
    if (to.node_type.is<T::HeightToNormal>() && !from.node_type.is<T::Value>() &&
        !from.node_type.is<T::SeparateRgba>()) {
      return;
    }
    // Refused wirings (cycles, slot types) are part of the mix.
    (void)g.connect(from.node_id, to.node_id, outputs[pick(outputs.size())].slot_id,
                    inputs[pick(inputs.size())].slot_id);
  }

  void remove_edge(LiveGraph& g) {
    std::vector<Edge> edges;
    for (const Edge& e : g.node_graph().edges())
      if (!g.node_graph().node(e.input_id)->node_type.is<T::HeightToNormal>()) edges.push_back(e);
    if (edges.empty()) return;
    ASSERT_TRUE(g.remove_edge(edges[pick(edges.size())]));
  }

  void add_node(LiveGraph& g) {
    static const T kinds[] = {T::Value{0.25f}, T::Mix{}, T::CombineRgba{}, T::SeparateRgba{}, T::HeightToNormal{},
                              T::OutputGray{"gray"}, T::OutputRgba{"rgba"}};
    T kind = kinds[pick(std::size(kinds))];
    if (auto* mix = kind.as<T::Mix>()) mix->mix_type = static_cast<MixType>(pick(5));
    Node node(std::move(kind));
    if (pick(3) == 0) node = std::move(node).with_resize_policy(slow_policy(rng_));
    const bool height = node.node_type.is<T::HeightToNormal>();
    const NodeId id = g.add_node(std::move(node));
    if (!height) return;
    ASSERT_TRUE(g.connect(base_, id, SlotId{0}, SlotId{0}));
  }

  // As the editor does it: the edges one by one, then the node.
  void remove_node(LiveGraph& g) {
    const NodeId id = random_node(g);
    if (id == base_) return;
    Node node = *g.node(id);
    std::vector<Edge> edges;
    std::vector<NodeId> heights;
    for (const Edge& e : std::vector<Edge>(g.node_graph().edges())) {
      if (e.output_id != id && e.input_id != id) continue;
      ASSERT_TRUE(g.remove_edge(e));
      edges.push_back(e);
      if (e.input_id != id && g.node_graph().node(e.input_id)->node_type.is<T::HeightToNormal>())
        heights.push_back(e.input_id);
    }
    for (NodeId h : heights) ASSERT_TRUE(g.connect(base_, h, SlotId{0}, SlotId{0}));
    ASSERT_TRUE(g.remove_node(id));
    removed_.emplace_back(std::move(node), std::move(edges));
  }

  // As undoing a removal does it: the same node (sharing its cancel flag) under its own id,
  // then whatever of its edges still has both ends.
  void restore_node(LiveGraph& g) {
    if (removed_.empty()) return;
    const std::size_t at = pick(removed_.size());
    auto [node, edges] = std::move(removed_[at]);
    removed_.erase(removed_.begin() + static_cast<std::ptrdiff_t>(at));
    const NodeId id = node.node_id;
    const bool height = node.node_type.is<T::HeightToNormal>();
    ASSERT_TRUE(g.add_node_with_id(std::move(node)));
    for (const Edge& e : edges) (void)g.connect(e.output_id, e.input_id, e.output_slot, e.input_slot);
    if (!height || !g.node_graph().parents(id).empty()) return;
    ASSERT_TRUE(g.connect(base_, id, SlotId{0}, SlotId{0}));
  }

  SharedLiveGraph graph_;
  std::mt19937 rng_;
  NodeId base_{};
  std::vector<std::pair<Node, std::vector<Edge>>> removed_;
};

// The final graph built anew, with fresh cancel flags and priority records.
void copy_graph(const NodeGraph& from, LiveGraph& to) {
  for (const Node& n : from.nodes()) {
    ASSERT_TRUE(to.add_node_with_id(Node::with_id(n.node_type, n.node_id)
                                        .with_resize_policy(n.resize_policy)
                                        .with_resize_filter(n.resize_filter)));
  }
  for (const Edge& e : from.edges()) ASSERT_TRUE(to.connect(e.output_id, e.input_id, e.output_slot, e.input_slot));
}

// Every stored output has the expected pixels. Without kept outputs those of nodes with
// children may be gone; all others must be there.
void expect_outputs(const LiveGraph& graph, const Snapshot& expected, bool keep_outputs) {
  const Snapshot got = snapshot(graph);
  for (const auto& [key, pixels] : got) {
    SCOPED_TRACE(fmt::format("node {} slot {}", key.first, key.second));
    ASSERT_TRUE(expected.contains(key));
    EXPECT_TRUE(expected.at(key) == pixels);
  }
  for (const auto& [key, pixels] : expected) {
    auto children = graph.node_graph().children(NodeId{key.first});
    if (!keep_outputs && children && !children->empty()) continue;
    EXPECT_TRUE(got.contains(key)) << fmt::format("node {} slot {}", key.first, key.second);
  }
}

TEST(EngineStressTest, RandomEditsWhileProcessingEndCleanWithFreshPixels) {
  const struct {
    std::uint32_t seed;
    bool keep_outputs, auto_update;
    // A small pack makes nodes wait for a place and lets nodes with children push leaves
    // out; 0 keeps the processor's own.
    std::size_t places;
    // A low one sends channels to the disk cache while nodes read them.
    std::uint64_t memory_threshold;
  } runs[] = {
      {1, true, true, 2, 1'000'000'000}, {2, false, true, 2, 1'000'000'000}, {3, true, true, 0, 1'000'000},
      {4, false, true, 0, 1'000'000},    {5, true, false, 2, 1'000'000'000}, {6, false, false, 0, 1'000'000'000},
  };
  for (const auto& [seed, keep_outputs, auto_update, places, memory_threshold] : runs) {
    SCOPED_TRACE(fmt::format("seed {}", seed));
    testing::TempFolder temp;
    auto processor = new_processor(temp, memory_threshold);
    if (places != 0) {
      EngineAccess::with_process_pack(*processor, [&](ProcessPack& pack) { pack = ProcessPack(places); });
    }
    auto graph = new_graph(*processor, keep_outputs, auto_update);
    StressEditor editor(graph, seed);
    for (int i = 0; i < 300; ++i) {
      editor.random_edit();
      editor.pause();
    }
    ASSERT_EQ(await_all_clean(graph), "");
    // Every place in the pack is given back once nothing runs.
    const auto end = std::chrono::steady_clock::now() + 10s;
    auto pack_empty = [&] {
      return EngineAccess::with_process_pack(*processor, [](const ProcessPack& pack) { return pack.entries().empty(); });
    };
    while (!pack_empty()) {
      ASSERT_LT(std::chrono::steady_clock::now(), end);
      std::this_thread::sleep_for(200us);
    }

    testing::TempFolder fresh_temp;
    auto fresh = new_processor(fresh_temp);
    auto reference = new_graph(*fresh, true);
    {
      auto g = graph->read();
      copy_graph(g->node_graph(), *reference->write());
    }
    ASSERT_EQ(await_all_clean(reference), "");
    const Snapshot expected = snapshot(*reference->read());
    expect_outputs(*graph->read(), expected, keep_outputs);
    fresh->stop();
    processor->stop();
  }
}

}  // namespace
}  // namespace tavrel_core
