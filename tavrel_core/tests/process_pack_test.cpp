/*
 * Offers candidates to a process pack of fixed size and checks who gets in, who is pushed out and
 * who leaves. An update lets go of entries whose nodes are no longer running, admits candidates by
 * propagated priority into free places or over lower entries, and returns those it admitted. The
 * pack goes by the node states in the graph, so the cases play the engine's part and set those
 * states between updates.
 */
#include "process_pack.hpp"

#include "engine_access.hpp"

#include <gtest/gtest.h>

namespace tavrel_core {
namespace {

// Nodes in one live graph whose propagated priorities the cases set directly.
class ProcessPackTest : public ::testing::Test {
 protected:
  SharedLiveGraph graph = LiveGraph::make_shared(std::make_shared<TransientBufferQueue>());

  // Sets the propagated priority in the node's record, so no priority pass is needed. The write
  // guard is held to the end, so nobody reads a half-prepared node.
  NodeId add(std::int8_t propagated, NodeState state = NodeState::Dirty, NodeType kind = NodeType::Value{1}) {
    auto g = graph->write();
    const NodeId id = g->add_node(Node(std::move(kind)));
    g->node(id)->priority->propagated_priority = propagated;
    EXPECT_TRUE(EngineAccess::write_state(*g, id, state));
    return id;
  }
  ProcessPackEntry entry(NodeId id) { return {graph->read()->node(id)->priority, graph, id}; }
  void set_state(NodeId id, NodeState state) { ASSERT_TRUE(EngineAccess::write_state(*graph->write(), id, state)); }
  bool canceled(NodeId id) { return graph->read()->node(id)->canceled(); }

  static std::vector<NodeId> ids(const std::vector<ProcessPackEntry>& entries) {
    std::vector<NodeId> result;
    for (const auto& e : entries) result.push_back(e.node_id);
    return result;
  }
  // Admits the nodes and marks them running, as the engine does.
  void run(ProcessPack& pack, std::vector<NodeId> nodes) {
    std::vector<ProcessPackEntry> candidates;
    for (NodeId id : nodes) candidates.push_back(entry(id));
    ASSERT_TRUE(pack.update(std::move(candidates)));
    // Without this the nodes would still be Dirty, and the next update would take them for
    // finished and drop them.
    for (NodeId id : nodes) set_state(id, NodeState::Processing);
  }
};

TEST_F(ProcessPackTest, FreeSlotsTakeTheHighestCandidatesThenOnlyStrictlyHigherOnesGetIn) {
  ProcessPack pack(2);
  const NodeId low = add(1), high = add(5), mid = add(3);
  auto admitted = pack.update({entry(low), entry(high), entry(mid)});
  ASSERT_TRUE(admitted);
  // The admitted come highest first, 5 then 3, while the pack lists its entries lowest first. The
  // candidate with 1 finds no place.
  EXPECT_EQ(ids(*admitted), (std::vector<NodeId>{high, mid}));
  EXPECT_EQ(ids(pack.entries()), (std::vector<NodeId>{mid, high}));
}

TEST_F(ProcessPackTest, AFullPackOfEqualPrioritiesAdmitsNothing) {
  ProcessPack pack(2);
  const NodeId a = add(0), b = add(0), c = add(0);
  run(pack, {a, b});
  // c ties with both entries at 0, and a tie does not evict; otherwise equal nodes could go on
  // canceling each other's work.
  auto admitted = pack.update({entry(c)});
  ASSERT_TRUE(admitted);
  EXPECT_TRUE(admitted->empty());
  EXPECT_EQ(pack.entries().size(), 2u);
  EXPECT_FALSE(canceled(a) || canceled(b));
}

TEST_F(ProcessPackTest, AHigherCandidateEvictsTheLowestEntryAndCancelsIt) {
  ProcessPack pack(2);
  const NodeId three = add(3), four = add(4), five = add(5);
  run(pack, {three, four});
  // Raised beforehand, so that the last check can tell a flag that was cleared from one that was
  // never set.
  graph->read()->node(five)->set_cancel();
  auto admitted = pack.update({entry(five)});
  ASSERT_TRUE(admitted);
  EXPECT_EQ(ids(*admitted), std::vector<NodeId>{five});
  // The entry with 3 made way for 5, and 4 stayed.
  EXPECT_EQ(ids(pack.entries()), (std::vector<NodeId>{four, five}));
  EXPECT_TRUE(canceled(three));
  EXPECT_FALSE(canceled(five));  // admission starts with a clear flag
}

TEST_F(ProcessPackTest, EntriesLeaveOnceTheirWorkerIsDone) {
  const struct {
    const char* what;
    NodeState state;
    bool removed_node;
    bool stays;
  } cases[] = {
      {"running", NodeState::Processing, false, true},
      {"running, edited", NodeState::ProcessingDirty, false, true},
      {"finished", NodeState::Clean, false, false},
      {"waiting again after a cancellation", NodeState::Dirty, false, false},
      {"removed", NodeState::Processing, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProcessPack pack(1);
    const NodeId id = add(0);
    run(pack, {id});
    // Set while the node still exists. The removed case stays at Processing, so it is the missing
    // node, not the state, that makes its entry leave.
    set_state(id, c.state);
    if (c.removed_node) {
      ASSERT_TRUE(graph->write()->remove_node(id));
    }
    // With no candidates, this update can only let entries go.
    ASSERT_TRUE(pack.update({}));
    EXPECT_EQ(pack.entries().size(), c.stays ? 1u : 0u);
  }
}

TEST_F(ProcessPackTest, ANestedGraphNodeWaitingForItsGraphGivesUpItsPlace) {
  ProcessPack pack(1);
  const NodeId outer = add(0, NodeState::Dirty, NodeType::Graph{NodeGraph()});
  run(pack, {outer});
  // inner ties with outer at 0, so a pack still full would refuse it. It gets in because outer,
  // though Processing, is a graph node and frees its place; a pack of one could otherwise be
  // blocked by a node waiting for work that needs that place.
  const NodeId inner = add(0);
  auto admitted = pack.update({entry(inner)});
  ASSERT_TRUE(admitted);
  EXPECT_EQ(ids(*admitted), std::vector<NodeId>{inner});
}

TEST_F(ProcessPackTest, CandidatesWhoseNodeIsGoneAreSkipped) {
  ProcessPack pack(2);
  const NodeId gone = add(9), kept = add(1);
  // Made before the removal, because entry() looks the node up in the graph.
  auto stale = entry(gone);
  ASSERT_TRUE(graph->write()->remove_node(gone));
  // insert reports the missing node as an error, whereas update passes over it, though its 9 would
  // have put it first.
  EXPECT_EQ(pack.insert(stale).error(), CoreError::InvalidNodeId);
  auto admitted = pack.update({stale, entry(kept)});
  ASSERT_TRUE(admitted);
  EXPECT_EQ(ids(*admitted), std::vector<NodeId>{kept});
}

}  // namespace
}  // namespace tavrel_core
