/*
 * Drives a real texture processor through live graphs: a test adds and wires nodes under short
 * write accesses, background workers compute them, and the test polls until a node is clean before
 * it looks at samples. Most tests share a fixture that owns the temporary folder and the
 * processor, while the two stop tests build their own because they check how a processor ends.
 * Since processing can begin as soon as an access is released, the tests depend on what is set,
 * wired or captured before that moment. Expected values come from small constants, so a stale,
 * missing or misrouted result shows as a different number.
 */
#include "tavrel_core/texture_processor.hpp"

#include "engine_access.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>

#include "eventually.hpp"
#include "temp_folder.hpp"

namespace tavrel_core {
namespace {

using namespace std::chrono_literals;
using testing::eventually;
using T = NodeType;

constexpr SlotId slot0{0};
constexpr SlotId slot1{1};

class ProcessorTest : public ::testing::Test {
 protected:
  // Declared before the processor because members are built in order and destroyed in reverse: the
  // path exists when create takes it, and the folder is removed after this handle to the processor
  // is gone.
  testing::TempFolder temp;
  std::shared_ptr<TextureProcessor> processor =
      TextureProcessor::create(std::make_shared<const std::uint64_t>(1'000'000'000), temp.path());

  // The body of a destructor runs before the members are destroyed, so stop is called while the
  // temporary folder still exists.
  ~ProcessorTest() override { processor->stop(); }

  SharedLiveGraph new_graph(bool auto_update = true, bool keep_outputs = true) {
    auto graph = LiveGraph::make_shared(processor->add_buffer_queue());
    {
      // Both flags are set before the graph is handed to the processor, so no pass can see it with
      // other settings. The block ends the write access before add_graph is called.
      auto g = graph->write();
      g->auto_update = auto_update;
      g->keep_outputs = keep_outputs;
    }
    EXPECT_TRUE(processor->add_graph(graph));
    return graph;
  }

  // Gives nullopt for a node the graph does not have, such as a removed one. The read access ends
  // with the first statement, so the state may already have changed when the caller compares it.
  static std::optional<NodeState> state(const SharedLiveGraph& graph, NodeId id) {
    auto s = graph->read()->node_state(id);
    return s ? std::optional(*s) : std::nullopt;
  }

  // Reads the first sample of one channel, which is enough for the uniform images used here.
  // Failures give numbers no test expects: -1000 when the slot has no data, -2000 when its buffer
  // cannot be read.
  static float sample(const LiveGraph& graph, NodeId id, SlotId slot = slot0, std::size_t channel = 0) {
    auto data = graph.slot_data(id, slot);
    if (!data) return -1000.0f;
    auto buffers = (*data)->slot_image.buffers();
    auto read = TransientBuffer::read(buffers.at(channel)->transient_buffer);
    return read ? (*read)->memory()->samples.at(0) : -2000.0f;
  }

  // The sample once the node is clean, read in the same look as its state.
  static std::optional<float> clean_sample(const SharedLiveGraph& graph, NodeId id, SlotId slot = slot0) {
    // Stays empty when the node is not seen clean before eventually gives up, so a comparison with
    // a number fails. That is why the result of eventually is not checked.
    std::optional<float> value;
    eventually([&] {
      auto g = graph->read();
      auto s = g->node_state(id);
      if (!s || *s != NodeState::Clean) return false;
      value = sample(*g, id, slot);
      return true;
    });
    return value;
  }

  // The write access ends with the statement, so a worker may take the node before a later connect
  // reaches it. Use add_wired where that matters.
  static NodeId add(const SharedLiveGraph& graph, Node node) { return graph->write()->add_node(std::move(node)); }
  // The input slot comes before the output slot here, the reverse of the graph's own connect, so
  // that callers can leave out the output slot. A failed assertion returns from this helper and
  // not from the test.
  static void connect(const SharedLiveGraph& graph, NodeId from, NodeId to, SlotId in = slot0, SlotId out = slot0) {
    ASSERT_TRUE(graph->write()->connect(from, to, out, in));
  }
  // Adds `node` with its inputs (producer, input slot) wired under one lock. A `Graph` node
  // run before it is wired hands its nested input nodes no image: an error that stops all
  // processing.
  static NodeId add_wired(const SharedLiveGraph& graph, Node node,
                          std::initializer_list<std::pair<NodeId, SlotId>> inputs) {
    // Held until the return, so no worker sees the node without its inputs. The check below is an
    // EXPECT because an ASSERT cannot be used in a function that returns a value.
    auto g = graph->write();
    const NodeId id = g->add_node(std::move(node));
    for (const auto& [from, slot] : inputs) EXPECT_TRUE(g->connect(from, id, slot0, slot));
    return id;
  }
};

TEST_F(ProcessorTest, AChainBecomesCleanWithTheRightPixels) {
  auto graph = new_graph();
  const NodeId value = add(graph, Node(T::Value{0.25f}));
  const NodeId mix = add(graph, Node(T::Mix{MixType::Add}));
  const NodeId out = add(graph, Node(T::OutputGray{"out"}));
  // The same value feeds both inputs of the mix, so the sum is 0.25 + 0.25 = 0.5.
  connect(graph, value, mix, slot0);
  connect(graph, value, mix, slot1);
  connect(graph, mix, out);
  EXPECT_EQ(clean_sample(graph, out), 0.5f);
  EXPECT_EQ(graph->read()->slot_size(out, slot0), (Size{1, 1}));
}

// A mix big enough to be caught while it runs.
struct SlowMix {
  SharedLiveGraph graph;
  NodeId value, mix;
};

TEST_F(ProcessorTest, EditsWhileANodeRunsNeverLeaveStalePixels) {
  const struct {
    const char* what;
    void (*edit)(ProcessorTest&, SlowMix&);
    float expected;
  } cases[] = {
      {"settings changed once",
       [](ProcessorTest&, SlowMix& m) {
         (*m.graph->write()->node_mut(m.mix))->node_type = T::Mix{MixType::Multiply};
       },
       0.0625f},
      {"settings changed twice",
       [](ProcessorTest&, SlowMix& m) {
         (*m.graph->write()->node_mut(m.mix))->node_type = T::Mix{MixType::Subtract};
         (*m.graph->write()->node_mut(m.mix))->node_type = T::Mix{MixType::Multiply};
       },
       0.0625f},
      {"input connected",
       [](ProcessorTest&, SlowMix& m) {
         const NodeId other = add(m.graph, Node(T::Value{0.5f}));
         // Slot 1 is already wired to the first value; connecting to it again replaces that input.
         connect(m.graph, other, m.mix, slot1);
       },
       0.75f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SlowMix m{new_graph(), {}, {}};
    m.value = add(m.graph, Node(T::Value{0.25f}));
    m.mix = add(m.graph, Node(T::Mix{MixType::Add}).with_resize_policy(ResizePolicy::specific_size({2048, 2048})));
    connect(m.graph, m.value, m.mix, slot0);
    connect(m.graph, m.value, m.mix, slot1);
    // Clean is accepted too, because the mix may finish between two looks; waiting for Processing
    // alone would then time out. The edit then lands on a finished node, and the same result is
    // expected.
    eventually([&] {
      auto s = state(m.graph, m.mix);
      return s == NodeState::Processing || s == NodeState::Clean;
    });
    // The check after this takes the first clean look it gets, so the edit itself must take the
    // mix out of Clean before its write access ends; otherwise the old 0.5 could be read.
    c.edit(*this, m);
    EXPECT_EQ(clean_sample(m.graph, m.mix), c.expected);
  }
}

TEST_F(ProcessorTest, ARemovedNodesLateResultIsDropped) {
  auto graph = new_graph();
  const NodeId value = add(graph, Node(T::Value{0.25f}));
  const NodeId mix = add(graph, Node(T::Mix{}).with_resize_policy(ResizePolicy::specific_size({2048, 2048})));
  connect(graph, value, mix);
  // Leaving Dirty means that a worker has taken the mix or already finished it, so the removal
  // meets a result that is on its way or just stored.
  eventually([&] { return state(graph, mix) != NodeState::Dirty; });
  ASSERT_TRUE(graph->write()->remove_node(mix));
  // The graph goes on working; nothing of the removed node comes back.
  const NodeId later = add(graph, Node(T::Value{0.75f}));
  EXPECT_EQ(clean_sample(graph, later), 0.75f);
  // Waits until no work is left in the process pack, so that a late result has had its chance to
  // arrive before the checks that the node is absent.
  EXPECT_TRUE(eventually([&] {
    return EngineAccess::with_process_pack(*processor, [](const process_pack::ProcessPack& pack) { return pack.entries().empty(); });
  }));
  EXPECT_FALSE(graph->read()->node_state(mix));
  EXPECT_TRUE(graph->read()->node_slot_datas(mix).empty());
}

TEST_F(ProcessorTest, AReleasedGraphIsRetired) {
  {
    // The only handle the test has to the graph ends with this block. The processor must then let
    // go of its own entry, even with a node just added.
    auto graph = new_graph();
    add(graph, Node(T::Value{1}));
  }
  EXPECT_TRUE(eventually([&] { return EngineAccess::live_graphs(*processor).read()->empty(); }));
}

TEST_F(ProcessorTest, WithoutKeptOutputsParentsAreDroppedAndComputedAgainWhenNeeded) {
  auto graph = new_graph(true, false);
  const NodeId value = add(graph, Node(T::Value{0.25f}));
  const NodeId mix = add(graph, Node(T::Mix{}));
  const NodeId out = add(graph, Node(T::OutputGray{"out"}));
  connect(graph, value, mix);
  connect(graph, value, mix, slot1);
  connect(graph, mix, out);
  EXPECT_EQ(clean_sample(graph, out), 0.5f);
  // These looks do not wait, so the data of both parents must already be gone when the output is
  // first seen clean.
  EXPECT_TRUE(graph->read()->node_slot_datas(value).empty());
  EXPECT_TRUE(graph->read()->node_slot_datas(mix).empty());
  // The output needs its parent again: both are computed anew.
  ASSERT_TRUE(graph->write()->node_mut(out));
  // Nothing was written through node_mut, so the recomputed chain must give the same 0.5.
  EXPECT_EQ(clean_sample(graph, out), 0.5f);
}

// With outputs not kept, a value that has fed its child is dropped. Once that child is gone the
// value is an end of the graph itself, so its result must come back without being asked for.
TEST_F(ProcessorTest, WithoutKeptOutputsAParentThatLosesItsLastChildIsComputedAgain) {
  const struct {
    const char* what;
    void (*unwire)(LiveGraph&, NodeId value, NodeId out, NodeId other);
  } cases[] = {
      {"edge removed", [](LiveGraph& g, NodeId value, NodeId out,
                          NodeId) { ASSERT_TRUE(g.remove_edge(Edge{value, out, slot0, slot0})); }},
      {"input replaced", [](LiveGraph& g, NodeId, NodeId out,
                            NodeId other) { ASSERT_TRUE(g.connect(other, out, slot0, slot0)); }},
      {"child removed", [](LiveGraph& g, NodeId, NodeId out, NodeId) { ASSERT_TRUE(g.remove_node(out)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto graph = new_graph(true, false);
    const NodeId value = add(graph, Node(T::Value{0.25f}));
    const NodeId other = add(graph, Node(T::Value{0.75f}));
    const NodeId out = add(graph, Node(T::OutputGray{"out"}));
    connect(graph, value, out);
    ASSERT_EQ(clean_sample(graph, out), 0.25f);
    // Confirms the starting point: without this the wait for data below could pass on data that
    // was never dropped.
    ASSERT_TRUE(graph->read()->node_slot_datas(value).empty());
    // The write access lasts for the whole call, so the processor sees the graph either before or
    // after the edit.
    c.unwire(*graph->write(), value, out, other);
    EXPECT_TRUE(eventually([&] { return !graph->read()->node_slot_datas(value).empty(); }, 10s));
    EXPECT_EQ(clean_sample(graph, value), 0.25f);
  }
}

TEST_F(ProcessorTest, WithoutAutoUpdateOnlyWhatIsAskedForIsComputed) {
  auto graph = new_graph(false, true);
  const NodeId value = add(graph, Node(T::Value{0.5f}));
  const NodeId out = add(graph, Node(T::OutputGray{"out"}));
  const NodeId other = add(graph, Node(T::Value{1}));
  connect(graph, value, out);
  // A chain of another graph computed on the same processor: its passes have seen this graph
  // too, and left it alone.
  auto witness = new_graph();
  const NodeId witness_value = add(witness, Node(T::Value{0.25f}));
  const NodeId witness_out = add(witness, Node(T::OutputGray{"out"}));
  connect(witness, witness_value, witness_out);
  // Dirty nodes would prove nothing if the processor had not run yet; the finished witness shows
  // that it has.
  ASSERT_EQ(clean_sample(witness, witness_out), 0.25f);
  EXPECT_EQ(state(graph, value), NodeState::Dirty);
  EXPECT_EQ(state(graph, out), NodeState::Dirty);
  // The result holds the read access, so the sample and the states below come from one look.
  // Asking for the output also computes its parent, while the unconnected node stays dirty.
  auto read = LiveGraph::await_clean_read(graph, out);
  ASSERT_TRUE(read);
  EXPECT_EQ(sample(**read, out), 0.5f);
  EXPECT_EQ((*read)->node_state(value), NodeState::Clean);
  EXPECT_EQ((*read)->node_state(other), NodeState::Dirty);
}

// A nested graph node: `inner` is the payload.
Node graph_node(NodeGraph inner) { return Node(T::Graph{std::move(inner)}); }

// The ids are given explicitly because a nested graph node uses the ids of its inner input and
// output nodes as its slots: here the image goes in at slot 0 and comes out at slot 1.
NodeGraph pass_through_gray() {
  NodeGraph g;
  const NodeId in = g.add_node(Node(T::InputGray{"in"}), NodeId{0});
  const NodeId out = g.add_node(Node(T::OutputGray{"out"}), NodeId{1});
  EXPECT_TRUE(g.connect(in, out, slot0, slot0));
  return g;
}

// If each nested graph kept a processor busy while waiting for its inner nodes, this many would
// leave none for the inner work, and the samples would never come.
TEST_F(ProcessorTest, MoreWaitingNestedGraphsThanProcessorsStillFinish) {
  auto graph = new_graph();
  const NodeId value = add(graph, Node(T::Value{0.25f}));
  std::vector<NodeId> nested;
  for (std::size_t i = 0; i < texture_processor::processor_count() + 2; ++i) {
    nested.push_back(add_wired(graph, graph_node(pass_through_gray()), {{value, SlotId{0}}}));
  }
  for (NodeId id : nested) EXPECT_EQ(clean_sample(graph, id, SlotId{1}), 0.25f);
}

TEST_F(ProcessorTest, APassThroughNestedGraphSharesItsInputsBuffers) {
  NodeGraph inner;
  const NodeId in = inner.add_node(Node(T::InputRgba{"in"}), NodeId{4});
  const NodeId out = inner.add_node(Node(T::OutputRgba{"out"}), NodeId{9});
  ASSERT_TRUE(inner.connect(in, out, slot0, slot0));

  auto graph = new_graph();
  const NodeId red = add(graph, Node(T::Value{0.5f}));
  const NodeId combine = add(graph, Node(T::CombineRgba{}));
  connect(graph, red, combine);
  const NodeId nested = add_wired(graph, graph_node(inner), {{combine, SlotId{4}}});
  ASSERT_TRUE(clean_sample(graph, nested, SlotId{9}));
  // One read access covers both lookups, so the two results belong to the same state of the graph.
  auto g = graph->read();
  auto source = g->slot_data(combine, slot0);
  auto result = g->slot_data(nested, SlotId{9});
  ASSERT_TRUE(source && result);
  // Equal samples would not tell sharing from copying, so the buffers themselves are compared.
  EXPECT_EQ((*source)->slot_image.buffers(), (*result)->slot_image.buffers());
}

// The ids run against the order of adding, so a mix-up shows. 0.125 enters slot 5, passes a and x
// and leaves at slot 7; 0.875 enters slot 2, passes b and y and leaves at slot 3. The outputs are
// listed as 7, then 3: in the order they were added, not sorted by id.
TEST_F(ProcessorTest, NestedInputsGoByTheirSlotAndOutputsComeInNodeOrder) {
  NodeGraph inner;
  const NodeId a = inner.add_node(Node(T::InputGray{"a"}), NodeId{5});
  const NodeId b = inner.add_node(Node(T::InputGray{"b"}), NodeId{2});
  const NodeId x = inner.add_node(Node(T::OutputGray{"x"}), NodeId{7});
  const NodeId y = inner.add_node(Node(T::OutputGray{"y"}), NodeId{3});
  ASSERT_TRUE(inner.connect(a, x, slot0, slot0));
  ASSERT_TRUE(inner.connect(b, y, slot0, slot0));

  auto graph = new_graph();
  const NodeId low = add(graph, Node(T::Value{0.125f}));
  const NodeId high = add(graph, Node(T::Value{0.875f}));
  const NodeId nested = add_wired(graph, graph_node(inner), {{high, SlotId{2}}, {low, SlotId{5}}});
  EXPECT_EQ(clean_sample(graph, nested, SlotId{7}), 0.125f);
  auto outputs = graph->read()->node_slot_datas(nested);
  ASSERT_EQ(outputs.size(), 2u);
  EXPECT_EQ(outputs[0]->slot_id, SlotId{7});
  EXPECT_EQ(outputs[1]->slot_id, SlotId{3});
  // Stored results carry the id of the outer node; the inner output node appears only as the slot.
  EXPECT_EQ(outputs[0]->node_id, nested);
  EXPECT_EQ(sample(*graph->read(), nested, SlotId{3}), 0.875f);
}

TEST_F(ProcessorTest, ANestedGraphWithoutOutputsIsCleanWithNothingStored) {
  NodeGraph inner;
  inner.add_node(Node(T::InputGray{"in"}), NodeId{0});
  auto graph = new_graph();
  // The inner input gets no image here, and the node must still end clean. The state is polled
  // directly because there is no slot to sample.
  const NodeId nested = add(graph, graph_node(inner));
  EXPECT_TRUE(eventually([&] { return state(graph, nested) == NodeState::Clean; }));
  EXPECT_TRUE(graph->read()->node_slot_datas(nested).empty());
}

TEST_F(ProcessorTest, AnErrorStopsProcessingAndWaitsEndWithAnError) {
  // Without auto update nothing runs until the wait below asks for it, so the capture of stdout is
  // in place before the error is printed.
  auto graph = new_graph(false, true);
  const NodeId value = add(graph, Node(T::Value{0.5f}));
  const auto path = temp.path() / "missing" / "folder" / "out.png";
  const NodeId write = add(graph, Node(T::Write{path}));
  connect(graph, value, write);
  ::testing::internal::CaptureStdout();
  auto failed = LiveGraph::await_clean_read(graph, write);
  const std::string printed = ::testing::internal::GetCapturedStdout();
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), CoreError::NodeProcessing);
  EXPECT_EQ(printed, fmt::format("Error when processing 'Write' node with id '{}': cannot write {}: No such file or "
                                 "directory\n",
                                 write, path.string()));
  EXPECT_TRUE(processor->processing_stopped());
  // This node has no link to the failed one; its wait must fail as well because the stop covers
  // the whole processor.
  const NodeId later = add(graph, Node(T::Value{1}));
  EXPECT_FALSE(LiveGraph::await_clean_read(graph, later));
}

// Opens the write end of a named pipe for a moment, which ends a reader's wait in `open`.
void poke_writer(const std::filesystem::path& fifo) {
  // With O_NONBLOCK, opening a pipe for writing fails at once when no reader has it open, so this
  // cannot hang; a negative descriptor is a normal outcome.
  const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) ::close(fd);
}

TEST_F(ProcessorTest, AnUnreadableImageIsCleanWithThePlaceholderAndOneWarning) {
  const auto missing = temp.path() / "missing.png";
  const auto pipe = temp.path() / "pipe.png";
  // Opening a named pipe for reading normally blocks until a writer appears, so a loader that
  // simply opened this path would tie up its worker.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  auto graph = new_graph();
  const NodeId from_missing = add(graph, Node(T::Image{missing}));
  const NodeId from_pipe = add(graph, Node(T::Image{pipe}));
  const auto clean = [&] {
    return state(graph, from_missing) == NodeState::Clean && state(graph, from_pipe) == NodeState::Clean;
  };
  if (!eventually(clean, 10s)) {
    ADD_FAILURE() << "an image node waits for a writer of the pipe";
    // Pokes on every poll, since a reader may reach its open only after an earlier poke. This
    // frees the worker, so the failed test can end.
    ASSERT_TRUE(eventually([&] { return poke_writer(pipe), clean(); }));
  }
  for (const NodeId id : {from_missing, from_pipe}) {
    auto g = graph->read();
    for (std::size_t channel = 0; channel < 4; ++channel) {
      // The placeholder has 0 in channel 1 and 1 in the other three.
      EXPECT_EQ(sample(*g, id, slot0, channel), channel == 1 ? 0.0f : 1.0f) << id.value << " " << channel;
    }
  }
  std::vector<std::string> warnings = graph->write()->take_warnings();
  // The two images may finish in either order, so both lists are sorted before they are compared.
  std::sort(warnings.begin(), warnings.end());
  std::vector<std::string> expected = {
      fmt::format("Image node {} shows a placeholder: cannot read {}: No such file or directory", from_missing,
                  missing.string()),
      fmt::format("Image node {} shows a placeholder: cannot read {}: not a regular file", from_pipe, pipe.string()),
  };
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(warnings, expected);
  // Taking the warnings empties the list, and no further ones may follow for the same failures.
  EXPECT_TRUE(graph->write()->take_warnings().empty());
}

// A worker stuck in a read that never returns must not keep `stop` waiting; it owns what it
// uses, so it can end later on its own.
TEST(ProcessorStop, EndsWhileAWorkerIsStuckAndLeavesItToEndOnItsOwn) {
  testing::TempFolder temp;
  auto processor = TextureProcessor::create(std::make_shared<const std::uint64_t>(1'000'000'000), temp.path());
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  auto entered = std::make_shared<std::atomic<bool>>(false);
  // Set before the graph is added, so the first worker already meets it. The lambda holds copies
  // of both shared handles because the worker may still use them after the stop.
  EngineAccess::set_before_worker_reads(*processor, [released, entered](const SharedLiveGraph&, NodeId) {
    entered->store(true);
    released.wait();
  });
  auto graph = LiveGraph::make_shared(processor->add_buffer_queue());
  graph->write()->auto_update = true;
  ASSERT_TRUE(processor->add_graph(graph));
  graph->write()->add_node(Node(T::Value{0.5f}));
  ASSERT_TRUE(eventually([&] { return entered->load(); }, 10s));

  // Runs on its own thread so that the test can limit its wait to 10 seconds, far above the 50 ms
  // given to stop.
  auto stopped = std::async(std::launch::async, [&] { return processor->stop(50ms); });
  const bool returned = stopped.wait_for(10s) == std::future_status::ready;
  ::testing::internal::CaptureStdout();
  // Lets a stop that waits for the worker end, so that the test fails instead of hanging.
  release.set_value();
  if (!returned) {
    stopped.wait();
    ::testing::internal::GetCapturedStdout();
    FAIL() << "stop waited for the stuck worker";
  }
  EXPECT_FALSE(stopped.get());
  // A second call still reports failure, although the worker has been released by now.
  EXPECT_FALSE(processor->stop());
  std::weak_ptr<TextureProcessor> weak = processor;
  processor.reset();
  // The left worker holds the processor until it has ended, with nobody to take its result.
  EXPECT_TRUE(eventually([&] { return weak.expired(); }));
  // Read after the processor has expired, when the worker is through with it and its message has
  // been printed.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "SendError { .. }\n");
}

TEST(ProcessorStop, ReportsWhetherEveryThreadEnded) {
  testing::TempFolder temp;
  auto processor = TextureProcessor::create(std::make_shared<const std::uint64_t>(1'000'000'000), temp.path());
  auto graph = LiveGraph::make_shared(processor->add_buffer_queue());
  ASSERT_TRUE(processor->add_graph(graph));
  const NodeId value = graph->write()->add_node(Node(T::Value{0.5f}));
  // Waiting for a result makes sure that the threads have done real work before the stop, which
  // here has nothing stuck to leave behind.
  ASSERT_TRUE(LiveGraph::await_clean_read(graph, value));
  EXPECT_TRUE(processor->stop());
}

}  // namespace
}  // namespace tavrel_core
