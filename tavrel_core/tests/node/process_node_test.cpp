/*
 * Drives process_node, the step around the kinds' own process functions. It takes inputs labelled
 * with their producers, uses the edges to sort them and relabel them with this node's slots,
 * resizes them, runs the kind and compares the number of outputs with the declared slots. Ordinary
 * failures come back as an error in the Result. Inputs that do not fit the edges throw
 * BrokenInvariant.
 */
#include "node/process_node.hpp"

#include <gtest/gtest.h>

#include "../slot_fixtures.hpp"
#include "../temp_folder.hpp"
#include "broken_invariant.hpp"
#include "tavrel_core/node_graph.hpp"

namespace tavrel_core::node::node_type {
namespace {

using V = std::vector<std::vector<float>>;
constexpr NodeId self{10};

// Keeps the printed text beside the result, because a wrong output count is reported in both.
struct Processed {
  Result<std::vector<SharedSlotData>> result;
  std::string stdout_text;
};

// Gives the node the id that the edges in these tests point to and captures what is printed during
// the call. If process_node threw, the capture would never be ended, so the tests that expect a
// throw call process_node directly.
Processed run(Node node, const std::vector<SharedSlotData>& inputs, const std::vector<Edge>& edges,
        const std::vector<SharedSlotData>& node_datas = {}, const std::vector<SharedSlotData>& input_datas = {},
        const Processor& processor = {}) {
  node.node_id = self;
  ::testing::internal::CaptureStdout();
  auto result = process_node(std::move(node), inputs, node_datas, input_datas, edges, processor);
  return {std::move(result), ::testing::internal::GetCapturedStdout()};
}

Node node_of(NodeType kind) { return Node::with_id(std::move(kind), self); }

TEST(ProcessNode, InputsAreSortedResizedAndRelabelledBySlot) {
  // Edges given right first; each input labelled with its producer.
  const auto left = fixtures::gray({1, 1}, {0.75f}, NodeId{1}, SlotId{0});
  const auto right = fixtures::gray({2, 2}, {0.25f, 0.25f, 0.25f, 0.25f}, NodeId{2}, SlotId{3});
  // An edge reads producer, consumer, producer's slot, consumer's slot. The first one takes slot 3
  // of node 2 to slot 1 here, the right side of the mix.
  const std::vector<Edge> edges = {{NodeId{2}, self, SlotId{3}, SlotId{1}}, {NodeId{1}, self, SlotId{0}, SlotId{0}}};
  // Subtract shows whether the sides were kept apart: swapped inputs would give 0.25 - 0.75 =
  // -0.5.
  const Processed r = run(node_of(NodeType::Mix{MixType::Subtract}), {right, left}, edges);
  ASSERT_TRUE(r.result);
  ASSERT_EQ(r.result->size(), 1u);
  EXPECT_EQ((*r.result)[0]->node_id, self);
  EXPECT_EQ((*r.result)[0]->slot_id, SlotId{0});
  // Left was brought to 2 x 2 (most pixels): 0.75 - 0.25 everywhere.
  EXPECT_EQ(fixtures::channels((*r.result)[0]->slot_image), (V{{0.5f, 0.5f, 0.5f, 0.5f}}));
}

TEST(ProcessNode, OutputCountCheck) {
  // Both kinds succeed with an empty list when run alone. The count check in process_node makes
  // that an error, since each declares one output slot.
  const struct {
    const char* what;
    NodeType kind;
    const char* line;
  } cases[] = {
      {"height-to-normal without input", NodeType::HeightToNormal{},
       "ERROR: the number of output buffers 0 does not match the number of output slots 1\n"},
      {"graph input outside a nested graph", NodeType::InputGray{"in"},
       "ERROR: the number of output buffers 0 does not match the number of output slots 1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Processed r = run(node_of(c.kind), {}, {});
    ASSERT_FALSE(r.result);
    EXPECT_EQ(r.result.error().kind(), CoreError::InvalidBufferCount);
    // The message must match exactly, including the line break at its end.
    EXPECT_EQ(r.stdout_text, c.line);
  }
  // The output kinds declare no output slot yet give one output, unchecked.
  const Processed out = run(node_of(NodeType::OutputRgba{"out"}), {}, {});
  ASSERT_TRUE(out.result);
  EXPECT_EQ(out.result->size(), 1u);
  EXPECT_EQ(out.stdout_text, "");
}

TEST(ProcessNode, SourcesWithoutInputs) {
  tavrel_core::testing::TempFolder temp;
  // A folder named like an image file, so the path exists and has a known ending but cannot be
  // read as an image.
  std::filesystem::create_directory(temp.path() / "not-a-file.png");
  // An image that cannot be loaded is no error: the node succeeds with a single opaque magenta
  // pixel, so the rest of the graph can still run.
  const V magenta = {{1.0f}, {0.0f}, {1.0f}, {1.0f}};
  const struct {
    const char* what;
    NodeType kind;
    V want;
  } cases[] = {
      {"value, unclamped", NodeType::Value{-3.5f}, {{-3.5f}}},
      {"image of a missing file", NodeType::Image{temp.path() / "missing.png"}, magenta},
      {"image of no known format", NodeType::Image{temp.path() / "a.webp"}, magenta},
      {"image of a folder", NodeType::Image{temp.path() / "not-a-file.png"}, magenta},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Processed r = run(node_of(c.kind), {}, {});
    ASSERT_TRUE(r.result);
    ASSERT_EQ(r.result->size(), 1u);
    EXPECT_EQ((*r.result)[0]->node_id, self);
    EXPECT_EQ(fixtures::channels((*r.result)[0]->slot_image), c.want);
  }
}

TEST(ProcessNode, NodeDataPassesItsEntryOn) {
  const auto entry = fixtures::gray({1, 1}, {0.4f}, NodeId{0});
  // The entry labelled with node 0 is found by NodeData 0 and handed on with the same buffers.
  // NodeData 1 finds nothing and gives an error, not an empty list.
  const Processed found = run(node_of(NodeType::NodeData{0}), {}, {}, {entry});
  ASSERT_TRUE(found.result);
  EXPECT_EQ((*found.result)[0]->slot_image.buffers(), entry->slot_image.buffers());

  const Processed missing = run(node_of(NodeType::NodeData{1}), {}, {}, {entry});
  ASSERT_FALSE(missing.result);
  EXPECT_EQ(missing.result.error().kind(), CoreError::NodeProcessing);
}

TEST(ProcessNode, GraphNodesRunThroughTheProcessorsHook) {
  const NodeType graph = NodeType::Graph{NodeGraph{}};
  // A default Processor has no process_graph hook, so a graph node cannot run and must report an
  // error.
  const Processed unset = run(node_of(graph), {}, {});
  ASSERT_FALSE(unset.result);
  EXPECT_EQ(unset.result.error().kind(), CoreError::NodeProcessing);

  // The hook gets the re-labelled inputs and the node's id.
  Processor processor;
  std::vector<SharedSlotData> handed;
  NodeId handed_id;
  // The lambda writes to locals by reference, so they must be declared before it and outlive the
  // run below.
  processor.process_graph = [&](std::vector<SharedSlotData> inputs, const NodeGraph&, NodeId id) {
    handed = inputs;
    handed_id = id;
    // An empty list passes the count check here, because the nested graph is empty and so declares
    // no output slots.
    return Result<std::vector<SharedSlotData>>(std::vector<SharedSlotData>{});
  };
  const auto input = fixtures::gray({1, 1}, {0.5f}, NodeId{1}, SlotId{0});
  // The input comes from slot 0 of node 1 and the edge ends at slot 5, so the hook must see it
  // labelled with this node's id and slot 5.
  const Processed set = run(node_of(graph), {input}, {{NodeId{1}, self, SlotId{0}, SlotId{5}}}, {}, {}, processor);
  ASSERT_TRUE(set.result);
  EXPECT_EQ(handed_id, self);
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0]->node_id, self);
  EXPECT_EQ(handed[0]->slot_id, SlotId{5});
}

TEST(ProcessNode, InputsNotMatchingTheEdgesAreABrokenInvariant) {
  const auto input = fixtures::gray({1, 1}, {0.5f}, NodeId{1});
  try {
    (void)process_node(node_of(NodeType::Mix{}), std::vector{input}, {}, {}, {}, Processor{});
    FAIL() << "no broken invariant";
  } catch (const BrokenInvariant& e) {
    EXPECT_STREQ(e.what(), "NodeType: Mix");
  }
  // Now the counts agree, but the edge names node 5 as the producer while the input came from node
  // 1.
  const std::vector<Edge> unmatched = {{NodeId{5}, self, SlotId{0}, SlotId{0}}};
  EXPECT_THROW((void)process_node(node_of(NodeType::Mix{}), std::vector{input}, {}, {}, unmatched, Processor{}),
               BrokenInvariant);
}

}  // namespace
}  // namespace tavrel_core::node::node_type
