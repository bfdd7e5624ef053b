/*
 * Checks the bookkeeping of a live graph with no processor running: how states spread to children,
 * what lands in the change set, when cancel flags and `touched` are set, and which stored outputs
 * survive an edit. The first fixture owns a graph and calls it directly; the second puts one
 * behind its lock, so that threads can compete for it or wait on a node. `EngineAccess` plays the
 * engine's part by writing states and storing outputs. Taking the changed ids also empties the
 * set, so tests drain it after their setup and then see only what the step under test recorded.
 */
#include "tavrel_core/live_graph.hpp"

#include "engine_access.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <thread>

#include "eventually.hpp"

namespace tavrel_core::live_graph {
namespace {

using S = NodeState;
using Ids = std::vector<NodeId>;

// Outputs and inputs are numbered separately, so `out` and `left` are both 0; only the argument's
// position in `connect` tells them apart.
const SlotId out{0};
const SlotId left{0};
const SlotId right{1};

Node value_node() { return Node(NodeType::Value{0.5f}); }
Node mix_node() { return Node(NodeType::Mix{}); }

// A 1x1 image filled with one value. The id is only a label here and need not belong to a node of
// any graph.
SharedSlotData output_of(NodeId id, float value = 0.5f, SlotId slot = out) {
  return std::make_shared<const SlotData>(SlotData{SlotImage::from_value(1, 1, value, false), id, slot});
}

class LiveGraphTest : public ::testing::Test {
 protected:
  NodeId add_value() { return g.add_node(value_node()); }
  NodeId add_mix() { return g.add_node(mix_node()); }
  // Loops over a copy of the states, so that writing them cannot disturb the iteration.
  void set_all(NodeState state) {
    for (const auto& [id, s] : std::map(g.node_states())) ASSERT_TRUE(EngineAccess::write_state(g, id, state));
  }
  void store_output(NodeId id) { EngineAccess::add_slot_data(g, output_of(id)); }
  NodeState state(NodeId id) const { return g.node_state(id).value(); }
  bool canceled(NodeId id) const { return g.node_graph().node(id)->canceled(); }
  // A chain a -> b -> c, all clean, change set empty.
  std::array<NodeId, 3> chain() {
    const NodeId a = add_value(), b = add_mix(), c = add_mix();
    // `EXPECT_TRUE` rather than `ASSERT_TRUE`, because gtest's fatal assertions need a function
    // that returns void.
    EXPECT_TRUE(g.connect(a, b, out, left));
    EXPECT_TRUE(g.connect(b, c, out, left));
    set_all(S::Clean);
    // `connect` raises the cancel flag of the node it feeds, so `b` and `c` would otherwise start
    // out canceled and later checks of the flag would prove nothing.
    for (NodeId id : {a, b, c}) g.node_graph().node(id)->cancel->store(false);
    g.take_changed_ids();
    return {a, b, c};
  }

  // Must stay declared before `g`, which is built from it: members are initialised in order of
  // declaration.
  std::shared_ptr<TransientBufferQueue> queue = std::make_shared<TransientBufferQueue>();
  LiveGraph g{queue};
};

// `add_node` picks the id itself, so the node made with 7 gets 0, while `add_node_with_id` keeps
// the 7 and refuses it a second time. The refused call leaves no trace in the change set.
TEST_F(LiveGraphTest, AddingNodesGivesIdsStatesPrioritiesAndChanges) {
  const NodeId first = g.add_node(Node::with_id(NodeType::Value{}, NodeId{7}));
  EXPECT_EQ(first, NodeId{0});
  EXPECT_TRUE(g.add_node_with_id(Node::with_id(NodeType::Value{}, NodeId{7})));
  EXPECT_EQ(g.add_node_with_id(Node::with_id(NodeType::Value{}, NodeId{7})).error(), CoreError::InvalidNodeId);
  EXPECT_EQ(g.take_changed_ids(), (Ids{NodeId{0}, NodeId{7}}));
  EXPECT_TRUE(g.take_changed_ids().empty());
  EXPECT_EQ(state(NodeId{0}), S::Dirty);
  EXPECT_EQ(state(NodeId{7}), S::Dirty);
  ASSERT_EQ(g.priorities().size(), 2u);
  // The list holds the node's own priority record, so a change made through either is seen by
  // both.
  EXPECT_EQ(g.priorities()[1].second, g.node_graph().node(NodeId{7})->priority);
}

TEST_F(LiveGraphTest, DirtySpreadsDownAndOnlyChangesAreRecorded) {
  const auto [a, b, c] = chain();
  ASSERT_TRUE(g.set_state(a, S::Dirty));
  for (NodeId id : {a, b, c}) EXPECT_EQ(state(id), S::Dirty);
  EXPECT_EQ(g.take_changed_ids(), (Ids{a, b, c}));
  // All three are dirty already, so nothing changes and nothing is recorded.
  ASSERT_TRUE(g.set_state(a, S::Dirty));
  EXPECT_TRUE(g.take_changed_ids().empty());
  EXPECT_EQ(g.set_state(NodeId{99}, S::Dirty).error(), CoreError::InvalidNodeId);
}

// A first change turns `Processing` into `ProcessingDirty` without canceling; a second turns that
// into plain `Dirty` and sets the cancel flag. The child `c` is dirtied by the first, and the
// parent `a` is never touched, as dirt spreads only downwards.
TEST_F(LiveGraphTest, ARunningNodeChangedOnceOrTwice) {
  const auto [a, b, c] = chain();
  ASSERT_TRUE(EngineAccess::write_state(g, b, S::Processing));
  ASSERT_TRUE(g.set_state(b, S::Dirty));
  EXPECT_EQ(state(b), S::ProcessingDirty);
  EXPECT_EQ(state(c), S::Dirty);
  EXPECT_FALSE(canceled(b));
  // Changed again while still running: the state no longer shows the result is stale, so
  // the cancel flag must.
  ASSERT_TRUE(g.set_state(b, S::Dirty));
  EXPECT_EQ(state(b), S::Dirty);
  EXPECT_TRUE(canceled(b));
  EXPECT_EQ(state(a), S::Clean);
}

// `d` is reached through `b` and again through `c`. Were each arrival counted as a change, the
// second would take it from `ProcessingDirty` to `Dirty` and cancel it, though there was only one
// edit.
TEST_F(LiveGraphTest, ARunningNodeReachedTwiceInOneSpreadStaysProcessingDirty) {
  // a feeds b and c, which both feed d.
  const NodeId a = add_value(), b = add_mix(), c = add_mix(), d = add_mix();
  ASSERT_TRUE(g.connect(a, b, out, left));
  ASSERT_TRUE(g.connect(a, c, out, left));
  ASSERT_TRUE(g.connect(b, d, out, left));
  ASSERT_TRUE(g.connect(c, d, out, right));
  set_all(S::Clean);
  ASSERT_TRUE(EngineAccess::write_state(g, d, S::Processing));
  g.node_graph().node(d)->cancel->store(false);
  ASSERT_TRUE(g.set_state(a, S::Dirty));
  EXPECT_EQ(state(d), S::ProcessingDirty);
  EXPECT_FALSE(canceled(d));
}

// The caller edits through the returned pointer and makes no further call to the graph, so the
// node and its children have to be dirty before the pointer is handed out.
TEST_F(LiveGraphTest, NodeMutMakesTheNodeAndItsChildrenDirtyFirst) {
  const NodeId a = add_mix(), b = add_mix(), c = add_mix();
  ASSERT_TRUE(g.connect(a, b, out, left));
  ASSERT_TRUE(g.connect(a, c, out, left));
  set_all(S::Clean);
  auto node = g.node_mut(a);
  ASSERT_TRUE(node);
  for (NodeId id : {a, b, c}) EXPECT_EQ(state(id), S::Dirty);
  (*node)->resize_filter = ResizeFilter::Nearest;
  EXPECT_EQ(g.node(a)->resize_filter, ResizeFilter::Nearest);
  EXPECT_EQ(g.node_mut(NodeId{99}).error(), CoreError::InvalidNodeId);
}

TEST_F(LiveGraphTest, ConnectDirtiesCancelsAndTouches) {
  const auto [a, b, c] = chain();
  const NodeId v = add_value();
  // Adding `v` recorded it as changed; drained so that the ids below come from `connect` alone.
  g.take_changed_ids();
  g.node_graph().node(v)->priority->touched.store(false);
  auto edge = g.connect(v, b, out, left);  // replaces a -> b
  ASSERT_TRUE(edge);
  EXPECT_EQ(*edge, (Edge{v, b, out, left}));
  EXPECT_EQ(g.take_changed_ids(), (Ids{b, c}));
  EXPECT_EQ(state(a), S::Clean);
  EXPECT_EQ(state(b), S::Dirty);
  EXPECT_EQ(state(c), S::Dirty);
  EXPECT_TRUE(canceled(b));
  // Only the node whose input was rewired is canceled; those further down just become dirty.
  EXPECT_FALSE(canceled(c));
  EXPECT_TRUE(g.node_graph().node(v)->priority->touched.load());
  EXPECT_FALSE(g.connect(v, NodeId{99}, out, left));
}

TEST_F(LiveGraphTest, CheckConnectForetellsConnectAndChangesNothing) {
  const auto [a, b, c] = chain();
  g.take_changed_ids();
  EXPECT_TRUE(g.check_connect(a, c, out, left));                                // occupied: replaced
  EXPECT_EQ(g.check_connect(c, b, out, right).error(), CoreError::InvalidEdge);  // a cycle
  // Carried out for real, a -> c would have recorded, dirtied and canceled `c`.
  EXPECT_EQ(g.take_changed_ids(), Ids{});
  EXPECT_EQ(state(c), S::Clean);
  EXPECT_FALSE(canceled(c));
  EXPECT_EQ(g.node_graph().edges().size(), 2u);
}

TEST_F(LiveGraphTest, RemoveEdgeDropsOutputsBelowIt) {
  const auto [a, b, c] = chain();
  for (NodeId id : {a, b, c}) store_output(id);
  // Neither this edge nor its reverse exists. The refusal must leave outputs and change set as
  // they were.
  const Edge missing{c, a, out, left};
  EXPECT_EQ(g.remove_edge(missing).error(), CoreError::InvalidEdge);
  EXPECT_EQ(g.slot_datas().size(), 3u);
  EXPECT_TRUE(g.take_changed_ids().empty());

  g.node_graph().node(a)->priority->touched.store(false);
  ASSERT_TRUE(g.remove_edge(Edge{a, b, out, left}));
  // The outputs of `b` and `c` depended on the edge and are gone. That of `a` does not, so it
  // stays.
  EXPECT_EQ(g.slot_datas().size(), 1u);
  EXPECT_TRUE(g.slot_data(a, out));
  EXPECT_EQ(g.take_changed_ids(), (Ids{b, c}));
  EXPECT_EQ(state(a), S::Clean);
  EXPECT_EQ(state(b), S::Dirty);
  EXPECT_EQ(state(c), S::Dirty);
  EXPECT_TRUE(canceled(b));
  EXPECT_TRUE(g.node_graph().node(a)->priority->touched.load());
}

// Unlike `remove_edge`, this leaves the child `Clean`, although `c` is recorded as changed because
// it lost its input. The removed node's edges are returned to the caller, and its own output goes
// with it.
TEST_F(LiveGraphTest, RemoveNodeLeavesChildrenAsTheyWere) {
  const auto [a, b, c] = chain();
  store_output(a);
  store_output(b);
  auto edges = g.remove_node(b);
  ASSERT_TRUE(edges);
  EXPECT_EQ(edges->size(), 2u);
  EXPECT_EQ(g.take_changed_ids(), (Ids{b, c}));
  EXPECT_EQ(state(c), S::Clean);
  EXPECT_EQ(g.node_state(b).error(), CoreError::InvalidNodeId);
  EXPECT_EQ(g.slot_data(b, out).error(), CoreError::NoSlotData);
  EXPECT_TRUE(g.slot_data(a, out));
  // The priority record of the removed node is still listed right after the removal.
  EXPECT_EQ(g.priorities().size(), 3u);
  EXPECT_EQ(g.remove_node(b).error(), CoreError::InvalidNodeId);
}

// Replacing the graph drops the stored outputs and starts each node as `Dirty`, but records no
// ids: whoever follows the change set does not learn of the new nodes from it.
TEST_F(LiveGraphTest, SetNodeGraphMakesEverythingDirtyQuietly) {
  store_output(add_value());
  g.take_changed_ids();
  NodeGraph other;
  for (int i = 0; i < 3; ++i) other.add_node(value_node(), other.new_id());
  g.set_node_graph(std::move(other));
  EXPECT_EQ(g.node_states().size(), 3u);
  for (const auto& [id, s] : g.node_states()) EXPECT_EQ(s, S::Dirty);
  EXPECT_TRUE(g.slot_datas().empty());
  EXPECT_TRUE(g.take_changed_ids().empty());
}

TEST_F(LiveGraphTest, AddNodeDataRegistersAndRelabels) {
  const auto data = output_of(NodeId{5}, 0.25f, SlotId{3});
  EXPECT_EQ(g.add_node_data(data, 0), 0u);
  // Refused although its node and slot ids both differ from those of the first: the number 0
  // passed alongside is already taken.
  EXPECT_EQ(g.add_node_data(output_of(NodeId{6}), 0).error(), CoreError::InvalidSlotId);
  // Only the accepted data's buffers reached the queue; the refused call added none.
  EXPECT_EQ(queue->take_all(), data->slot_image.buffers());
  ASSERT_EQ(g.node_datas().size(), 1u);
  // The label 5 became 0, the number it was registered under, while slot 3 and the buffers were
  // kept.
  EXPECT_EQ(g.node_datas()[0]->node_id, NodeId{0});
  EXPECT_EQ(g.node_datas()[0]->slot_id, SlotId{3});
  EXPECT_EQ(g.node_datas()[0]->slot_image.buffers(), data->slot_image.buffers());
  EXPECT_TRUE(g.take_changed_ids().empty());
}

TEST_F(LiveGraphTest, ReadingStoredOutputs) {
  const NodeId a = add_value();
  EXPECT_EQ(g.slot_data(a, out).error(), CoreError::NoSlotData);
  EXPECT_EQ(g.buffer_rgba(a, out).error(), CoreError::NoSlotData);
  const auto first = output_of(a, 0.5f);
  EngineAccess::add_slot_data(g, first);
  EngineAccess::add_slot_data(g, output_of(a, 1.0f));
  EngineAccess::add_slot_data(g, output_of(a, 1.0f, SlotId{1}));
  // Two outputs are stored for the same slot, and the one added first is found.
  EXPECT_EQ(g.slot_data(a, out), first);
  EXPECT_EQ(g.slot_size(a, out), (Size{1, 1}));
  // 0.5 * 255 = 127.5 is cut to 127. The second output, 1.0, would have given 255, so this also
  // shows which one was read.
  EXPECT_EQ(g.buffer_rgba(a, out), (std::vector<std::uint8_t>{127, 127, 127, 255}));
  // Duplicates count too: two for slot 0 and one for slot 1.
  EXPECT_EQ(g.node_slot_datas(a).size(), 3u);
  EXPECT_TRUE(g.node_slot_datas(NodeId{99}).empty());
}

// The search climbs from the asked node through parents that are not `Clean` and stops at nodes
// whose own parents are all clean. A parent that is `Processing` or `ProcessingDirty` yields
// nothing for its branch: in the sixth case `p1` is running, so only `p2` is returned.
TEST_F(LiveGraphTest, ProcessableNodes) {
  // p1 and p2 feed n; q feeds p1.
  const NodeId q = add_value(), p1 = add_mix(), p2 = add_value(), n = add_mix();
  ASSERT_TRUE(g.connect(q, p1, out, left));
  ASSERT_TRUE(g.connect(p1, n, out, left));
  ASSERT_TRUE(g.connect(p2, n, out, right));
  const struct {
    NodeState q, p1, p2;
    Ids expected;
  } cases[] = {
      {S::Clean, S::Clean, S::Clean, {n}},
      {S::Clean, S::Dirty, S::Clean, {p1}},
      {S::Clean, S::Requested, S::Prioritised, {p1, p2}},
      {S::Dirty, S::Dirty, S::Clean, {q}},
      {S::Clean, S::Processing, S::Clean, {}},
      {S::Clean, S::ProcessingDirty, S::Dirty, {p2}},
      {S::Processing, S::Dirty, S::Clean, {}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(EngineAccess::write_state(g, q, c.q));
    ASSERT_TRUE(EngineAccess::write_state(g, p1, c.p1));
    ASSERT_TRUE(EngineAccess::write_state(g, p2, c.p2));
    EXPECT_EQ(g.processable_nodes(n), c.expected) << debug_text(c.q) << " " << debug_text(c.p1) << " " << debug_text(c.p2);
    // Asked for several nodes at once: the union of the answers for each, ascending.
    Ids united;
    // Asked in descending order, so an ascending answer cannot simply mirror the input. In the
    // second case `n` gives {p1}, `p2` gives {p2} and `p1` gives {p1}, so duplicates must be
    // merged to {p1, p2}.
    for (NodeId id : {n, p2, p1}) {
      const Ids one = g.processable_nodes(id);
      united.insert(united.end(), one.begin(), one.end());
    }
    std::sort(united.begin(), united.end());
    united.erase(std::unique(united.begin(), united.end()), united.end());
    EXPECT_EQ(g.processable_nodes(Ids{n, p2, p1}), united) << debug_text(c.q) << " " << debug_text(c.p1);
  }
  // The last case left `q` as `Processing`, yet it is returned: the state of the asked node itself
  // is not considered, only those of its parents.
  EXPECT_EQ(g.processable_nodes(q), (Ids{q}));
}

// Each helper takes the lock and releases it before returning, so threads may use them freely, but
// not while holding a guard of their own.
class SharedGraphTest : public ::testing::Test {
 protected:
  NodeId add(NodeState state) {
    auto w = graph->write();
    const NodeId id = w->add_node(value_node());
    EXPECT_TRUE(EngineAccess::write_state(*w, id, state));
    return id;
  }
  NodeState state(NodeId id) const { return graph->read()->node_state(id).value(); }

  SharedLiveGraph graph = LiveGraph::make_shared(std::make_shared<TransientBufferQueue>());
};

TEST_F(SharedGraphTest, TryBufferRgbaLinear) {
  const NodeId dirty = add(S::Dirty);
  const NodeId clean = add(S::Clean);
  const NodeId with_output = add(S::Clean);
  EngineAccess::add_slot_data(*graph->write(), output_of(with_output, 0.5f));
  graph->write()->take_changed_ids();

  // The error is the same as for an id that does not exist, further down; only the state, now
  // `Requested`, shows that the node was found.
  EXPECT_EQ(LiveGraph::try_buffer_rgba_linear(graph, dirty, out).error(), CoreError::InvalidNodeId);
  EXPECT_EQ(state(dirty), S::Requested);
  EXPECT_EQ(LiveGraph::try_buffer_rgba_linear(graph, clean, out).error(), CoreError::NoSlotData);
  EXPECT_EQ(state(clean), S::Clean);
  // The sRGB curve takes 0.5 to about 0.214, and 0.214 * 255 = 54.6 is cut to 54. Alpha stays 255.
  EXPECT_EQ(LiveGraph::try_buffer_rgba_linear(graph, with_output, out), (std::vector<std::uint8_t>{54, 54, 54, 255}));
  EXPECT_EQ(LiveGraph::try_buffer_rgba_linear(graph, NodeId{99}, out).error(), CoreError::InvalidNodeId);
  // Requesting a node changes its state without recording it as changed.
  EXPECT_TRUE(graph->write()->take_changed_ids().empty());
}

// Whether the thread `tid` of this process sleeps in the kernel, as one waiting for a lock does.
bool blocked(pid_t tid) {
  std::ifstream stat(fmt::format("/proc/self/task/{}/stat", tid));
  const std::string text{std::istreambuf_iterator<char>(stat), {}};
  // The state follows the parenthesised thread name.
  const auto name_end = text.rfind(')');
  // The last parenthesis is used because a thread name may contain some itself; the state letter
  // comes after it and one space. If the file could not be read, the text is empty and the answer
  // is false.
  return name_end != std::string::npos && name_end + 2 < text.size() && text[name_end + 2] == 'S';
}

// The caller does not wait for the lock to tell it is busy, only to request the node: the
// holder lets go once the caller blocks. Blocked too early (inside the sanitizer's runtime,
// say), the lock was not busy when tried: tried again with a new node.
TEST_F(SharedGraphTest, TryBufferRgbaLinearOnABusyLockStillRequests) {
  // Taken here, on the test's thread, since inside the holder it would name the holder.
  const pid_t caller = ::gettid();
  bool seen_busy = false;
  for (int attempt = 0; attempt < 20 && !seen_busy; ++attempt) {
    const NodeId dirty = add(S::Dirty);
    std::atomic<bool> holding{false};
    std::thread holder([&] {
      auto guard = graph->read();
      holding = true;
      // The guard lives until the lambda returns, so the lock is freed only once the caller
      // sleeps, or when the time limit runs out.
      EXPECT_TRUE(tavrel_core::testing::eventually([&] { return blocked(caller); }));
    });
    // Spinning, not sleeping: the holder takes any sleep of the caller's for the blocked call.
    while (!holding) std::this_thread::yield();
    const auto result = LiveGraph::try_buffer_rgba_linear(graph, dirty, out);
    holder.join();
    // Holds whether or not the lock was found busy, so it is checked on each attempt.
    EXPECT_EQ(state(dirty), S::Requested);
    seen_busy = !result && result.error() == CoreError::UnableToLock;
  }
  EXPECT_TRUE(seen_busy);
}

TEST_F(SharedGraphTest, AwaitCleanReadReturnsTheReadLockHeld) {
  const NodeId id = add(S::Dirty);
  // Stands in for the engine: takes the node once a reader waits for it.
  std::thread engine([graph = graph, id] {
    // The read guard is a temporary that is gone before the write lock is taken below. The
    // thread's own copy of `graph` matters as well: it is the second holder without which the
    // waiting call would give up.
    EXPECT_TRUE(tavrel_core::testing::eventually([&] { return graph->read()->node_state(id) == S::Prioritised; }));
    (void)EngineAccess::write_state(*graph->write(), id, S::Clean);
  });
  auto guard = LiveGraph::await_clean_read(graph, id);
  ASSERT_TRUE(guard);
  EXPECT_EQ((*guard)->node_state(id), S::Clean);
  // The read lock was kept from the moment the node was seen `Clean`, so no writer can change it
  // before the caller has read it.
  EXPECT_FALSE(graph->try_write());
  engine.join();
}

TEST_F(SharedGraphTest, AwaitCleanReadGivesUp) {
  const NodeId id = add(S::Dirty);
  EXPECT_EQ(LiveGraph::await_clean_read(graph, NodeId{99}).error(), CoreError::InvalidNodeId);

  // Nobody but the caller holds the graph: nothing can ever process it.
  EXPECT_EQ(LiveGraph::await_clean_read(graph, id).error(), CoreError::NodeProcessing);

  auto stopped = std::make_shared<std::atomic<bool>>(false);
  graph->write()->set_stop_signal(stopped);
  // A second holder, so that the waits below end for the reason each one tests and not because the
  // caller is alone with the graph.
  const SharedLiveGraph processor_handle = graph;
  // Each thread acts once the caller waits, which it shows by prioritising the node.
  const auto waited_for = [&](NodeId n) {
    return tavrel_core::testing::eventually([&] { return state(n) == S::Prioritised; });
  };
  std::thread stop([&] {
    EXPECT_TRUE(waited_for(id));
    stopped->store(true);
  });
  // Stopping gives the same error as having no other holder; that the call really waited is shown
  // by `waited_for` in the thread.
  EXPECT_EQ(LiveGraph::await_clean_read(graph, id).error(), CoreError::NodeProcessing);
  stop.join();

  // Left set, the signal would end the next wait before the removal could.
  stopped->store(false);
  // A new node, because `waited_for` proves nothing about one that an earlier wait already
  // prioritised.
  const NodeId removed = add(S::Dirty);
  std::thread remove([&] {
    EXPECT_TRUE(waited_for(removed));
    graph->write()->remove_node(removed);
  });
  EXPECT_EQ(LiveGraph::await_clean_read(graph, removed).error(), CoreError::InvalidNodeId);
  remove.join();
}

}  // namespace
}  // namespace tavrel_core::live_graph
