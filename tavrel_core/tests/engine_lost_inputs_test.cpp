// Inputs whose cache files are removed while the program runs (a temporary-folder cleaner, a
// user clearing the folder): they are computed again and processing goes on, whenever the
// removal happens.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine_access.hpp"
#include "eventually.hpp"
#include "tavrel_core/texture_processor.hpp"
#include "temp_folder.hpp"

namespace tavrel_core {
namespace {

using namespace std::chrono_literals;
using T = NodeType;
using testing::eventually;

constexpr SlotId slot0{0};
constexpr SlotId slot1{1};
constexpr Size side{16, 16};

enum class Removed { Files, RunFolder, CacheFolder, Damaged };
enum class When { BeforeTheEdit, BetweenTheCheckAndTheRead };

class LostInputs : public ::testing::Test {
 protected:
  LostInputs() {
    EngineAccess::set_before_worker_reads(*processor, [this](const SharedLiveGraph& graph, NodeId id) {
      const bool in_graph = (graph.get() == armed_graph.load()) != armed_nested.load();
      if (!in_graph || id.value != armed_id.load() || !armed.exchange(false)) return;
      // The interleaving under test: the inputs on disk, checked ready, and gone before they
      // are read.
      if (!eventually([&] { return inputs_stored(graph, id); })) return;
      remove(removing.load());
      removed_in_worker = true;
    });
  }
  ~LostInputs() override { processor->stop(); }

  // Arms the removal for the worker of `id` in `graph` (or, `nested`, in a graph nested in it).
  void arm(const SharedLiveGraph& graph, NodeId id, Removed what, bool nested = false) {
    removing = what;
    armed_graph = graph.get();
    armed_id = id.value;
    armed_nested = nested;
    armed = true;
  }

  std::filesystem::path cache_folder() const { return temp.path() / "tavrel_cache"; }

  // As a cleaner does it, while the storage may be writing new files: a folder that gains a
  // file while it is being removed is removed again.
  void remove(Removed what) const {
    const auto remove_folder = [](const std::filesystem::path& folder) {
      std::error_code ec;
      for (int i = 0; i < 100 && std::filesystem::exists(folder); ++i) std::filesystem::remove_all(folder, ec);
    };
    // One processor, so one run's folder.
    for (const auto& run : testing::file_names(cache_folder())) {
      const auto folder = cache_folder() / run;
      std::error_code ec;
      if (what == Removed::Files) {
        for (const auto& name : testing::file_names(folder)) std::filesystem::remove(folder / name, ec);
      }
      // Not removed but changed in place: the content no longer matches the name.
      if (what == Removed::Damaged) {
        for (const auto& name : testing::file_names(folder)) {
          std::fstream(folder / name, std::ios::binary | std::ios::in | std::ios::out).put('\x55');
        }
      }
      if (what == Removed::RunFolder) remove_folder(folder);
    }
    if (what == Removed::CacheFolder) remove_folder(cache_folder());
  }

  static bool inputs_stored(const SharedLiveGraph& graph, NodeId id) {
    auto g = graph->read();
    for (const Edge& e : g->node_graph().input_edges(id)) {
      auto data = g->slot_data(e.output_id, e.output_slot);
      if (!data) return false;
      for (const auto& c : (*data)->slot_image.buffers()) {
        if (!c->transient_buffer->read()->is_stored()) return false;
      }
    }
    return true;
  }

  // Every sample of the node's first output once it is clean; empty if it never is.
  static std::vector<float> clean_samples(const SharedLiveGraph& graph, NodeId id) {
    auto read = LiveGraph::await_clean_read(graph, id);
    if (!read) return {};
    auto data = (*read)->slot_data(id, slot0);
    if (!data) return {};
    auto samples = TransientBuffer::read((*data)->slot_image.buffers().at(0)->transient_buffer);
    if (!samples) return {};
    return (*samples)->memory()->samples;
  }

  SharedLiveGraph new_graph(bool keep_outputs) {
    auto graph = LiveGraph::make_shared(processor->add_buffer_queue());
    graph->write()->auto_update = true;
    graph->write()->keep_outputs = keep_outputs;
    EXPECT_TRUE(processor->add_graph(graph));
    return graph;
  }

  testing::TempFolder temp;
  // Threshold 0: every output goes to disk as soon as it is stored.
  std::shared_ptr<TextureProcessor> processor =
      TextureProcessor::create(std::make_shared<const std::uint64_t>(0), temp.path());
  // The worker of one node removes what `removing` names before it reads its inputs, once.
  std::atomic<Removed> removing{Removed::Files};
  std::atomic<const LiveGraphLock*> armed_graph{nullptr};
  std::atomic<std::uint32_t> armed_id{0};
  // The node is in a graph nested in `armed_graph`.
  std::atomic<bool> armed_nested{false};
  std::atomic<bool> armed{false};
  std::atomic<bool> removed_in_worker{false};
};

struct Case {
  const char* what;
  Removed removed;
  When when;
  bool keep_outputs;
};

const Case cases[] = {
    {"files, before the edit", Removed::Files, When::BeforeTheEdit, true},
    {"files, between the check and the read", Removed::Files, When::BetweenTheCheckAndTheRead, true},
    {"run's folder, before the edit", Removed::RunFolder, When::BeforeTheEdit, true},
    {"run's folder, between the check and the read", Removed::RunFolder, When::BetweenTheCheckAndTheRead, true},
    {"cache folder, before the edit", Removed::CacheFolder, When::BeforeTheEdit, true},
    {"cache folder, between the check and the read", Removed::CacheFolder, When::BetweenTheCheckAndTheRead, true},
    {"files damaged, before the edit", Removed::Damaged, When::BeforeTheEdit, true},
    {"files damaged, between the check and the read", Removed::Damaged, When::BetweenTheCheckAndTheRead, true},
    {"files, between the check and the read, outputs not kept", Removed::Files, When::BetweenTheCheckAndTheRead,
     false},
};

// value a 0.25, value b 0.5 -> sum (16 x 16) -> product with b -> out; the edit turns the
// product into a sum, whose worker then reads the stored sum and b.
TEST_F(LostInputs, AnEditEndsWithTheRightPixelsAndProcessingGoesOn) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto graph = new_graph(c.keep_outputs);
    NodeId a, b, sum, product, out;
    {
      auto g = graph->write();
      a = g->add_node(Node(T::Value{0.25f}));
      b = g->add_node(Node(T::Value{0.5f}));
      sum = g->add_node(Node(T::Mix{MixType::Add}).with_resize_policy(ResizePolicy::specific_size(side)));
      product = g->add_node(Node(T::Mix{MixType::Multiply}));
      out = g->add_node(Node(T::OutputGray{"out"}));
      ASSERT_TRUE(g->connect(a, sum, slot0, slot0));
      ASSERT_TRUE(g->connect(b, sum, slot0, slot1));
      ASSERT_TRUE(g->connect(sum, product, slot0, slot0));
      ASSERT_TRUE(g->connect(b, product, slot0, slot1));
      ASSERT_TRUE(g->connect(product, out, slot0, slot0));
    }
    ASSERT_EQ(clean_samples(graph, out), std::vector<float>(side.pixel_count(), 0.375f));
    if (c.when == When::BeforeTheEdit) {
      ASSERT_TRUE(eventually([&] { return inputs_stored(graph, product); }));
      remove(c.removed);
    } else {
      arm(graph, product, c.removed);
    }
    (*graph->write()->node_mut(product))->node_type = T::Mix{MixType::Add};
    EXPECT_EQ(clean_samples(graph, out), std::vector<float>(side.pixel_count(), 1.25f));
    EXPECT_EQ(c.when == When::BetweenTheCheckAndTheRead, removed_in_worker.exchange(false));
    EXPECT_FALSE(processor->processing_stopped());

    // And the next edit is processed as any other.
    (*graph->write()->node_mut(b))->node_type = T::Value{0.75f};
    EXPECT_EQ(clean_samples(graph, out), std::vector<float>(side.pixel_count(), 1.75f));
    EXPECT_FALSE(processor->processing_stopped());
  }
}

// The nested graph reads the inputs handed to it: lost there, the outer node that made them
// is computed again and the nested graph runs anew.
TEST_F(LostInputs, ANestedGraphWhoseInputsAreLostRunsAgain) {
  NodeGraph nested;
  nested.add_node(Node(T::InputGray{"in"}), NodeId{0});
  nested.add_node(Node(T::Value{1.0f}), NodeId{1});
  nested.add_node(Node(T::Mix{MixType::Add}), NodeId{2});
  nested.add_node(Node(T::OutputGray{"out"}), NodeId{3});
  ASSERT_TRUE(nested.connect(NodeId{0}, NodeId{2}, slot0, slot0));
  ASSERT_TRUE(nested.connect(NodeId{1}, NodeId{2}, slot0, slot1));
  ASSERT_TRUE(nested.connect(NodeId{2}, NodeId{3}, slot0, slot0));

  auto graph = new_graph(true);
  NodeId value, sum, inner, out;
  {
    auto g = graph->write();
    value = g->add_node(Node(T::Value{0.25f}));
    sum = g->add_node(Node(T::Mix{MixType::Add}).with_resize_policy(ResizePolicy::specific_size(side)));
    inner = g->add_node(Node(T::Graph{nested}));
    out = g->add_node(Node(T::OutputGray{"out"}));
    ASSERT_TRUE(g->connect(value, sum, slot0, slot0));
    ASSERT_TRUE(g->connect(value, sum, slot0, slot1));
    ASSERT_TRUE(g->connect(sum, inner, slot0, slot0));
    ASSERT_TRUE(g->connect(inner, out, SlotId{3}, slot0));
  }
  ASSERT_EQ(clean_samples(graph, out), std::vector<float>(side.pixel_count(), 1.5f));
  ASSERT_TRUE(eventually([&] { return inputs_stored(graph, inner); }));

  // The nested sum (id 2 in there) is the nested graph's reader of the inputs.
  arm(graph, NodeId{2}, Removed::Files, true);
  (*graph->write()->node_mut(inner))->node_type = T::Graph{nested};
  EXPECT_EQ(clean_samples(graph, out), std::vector<float>(side.pixel_count(), 1.5f));
  EXPECT_TRUE(removed_in_worker.load());
  EXPECT_FALSE(processor->processing_stopped());
}

// A second graph shows one output of the first as embedded data, as a thumbnail does. Lost
// there, it is computed again in the first graph, and a new view of it is right.
TEST_F(LostInputs, LostEmbeddedDataIsComputedAgainByTheGraphThatMadeIt) {
  auto graph = new_graph(true);
  NodeId value, sum, out;
  {
    auto g = graph->write();
    value = g->add_node(Node(T::Value{0.25f}));
    sum = g->add_node(Node(T::Mix{MixType::Add}).with_resize_policy(ResizePolicy::specific_size(side)));
    out = g->add_node(Node(T::OutputGray{"out"}));
    ASSERT_TRUE(g->connect(value, sum, slot0, slot0));
    ASSERT_TRUE(g->connect(value, sum, slot0, slot1));
    ASSERT_TRUE(g->connect(sum, out, slot0, slot0));
  }
  ASSERT_EQ(clean_samples(graph, out), std::vector<float>(side.pixel_count(), 0.5f));
  ASSERT_TRUE(eventually([&] { return inputs_stored(graph, out); }));
  const SharedSlotData shown = graph->read()->slot_data(sum, slot0).value();

  // The view reads the embedded data when it resizes it.
  const auto view_of = [&](const SharedSlotData& data) {
    auto view = LiveGraph::make_shared(processor->add_buffer_queue());
    NodeId small;
    {
      auto g = view->write();
      g->auto_update = true;
      EXPECT_TRUE(g->add_node_data(data, 0));
      const NodeId embedded = g->add_node(Node(T::NodeData{0}));
      small = g->add_node(Node(T::OutputRgba{"view"}).with_resize_policy(ResizePolicy::specific_size({4, 4})));
      EXPECT_TRUE(g->connect(embedded, small, slot0, slot0));
    }
    EXPECT_TRUE(processor->add_graph(view));
    return std::pair(view, small);
  };
  remove(Removed::Files);
  const auto [lost_view, lost_output] = view_of(shown);
  EXPECT_EQ(LiveGraph::await_clean_read(lost_view, lost_output).error(), CoreError::NodeProcessing);

  // The first graph made the data again; a view of the new data is right.
  EXPECT_EQ(clean_samples(graph, out), std::vector<float>(side.pixel_count(), 0.5f));
  const SharedSlotData made_again = graph->read()->slot_data(sum, slot0).value();
  EXPECT_NE(made_again, shown);
  const auto [view, output] = view_of(made_again);
  EXPECT_EQ(clean_samples(view, output), std::vector<float>(16, 0.5f));
  EXPECT_FALSE(processor->processing_stopped());
}

}  // namespace
}  // namespace tavrel_core
