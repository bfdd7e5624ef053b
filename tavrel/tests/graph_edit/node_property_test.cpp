/*
 * Checks the free functions that read or change one property of a graph node, run straight on a
 * LiveGraph with no editor around it. One test walks through refused edits, the other reads
 * properties back and then covers refused reads. A refusal comes from an id the graph does not
 * hold or from a node of the wrong kind, and the message in the error has to tell which.
 */
#include "tavrel/graph_edit/node_property.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace tavrel::graph_edit {
namespace {

using tavrel_core::LiveGraph;
using tavrel_core::NodeId;
using tavrel_core::NodeType;

TEST(NodeProperty, SettersReportWhyTheyRefuse) {
  LiveGraph graph(std::make_shared<tavrel_core::TransientBufferQueue>());
  const NodeId mix = graph.add_node(tavrel_core::Node(NodeType::Mix{}));
  // The graph holds one node, and the cases rely on 42 not being its id.
  const NodeId missing{42};
  const std::string no_node = display_text(tavrel_core::CoreError(tavrel_core::CoreError::InvalidNodeId));
  // Renaming is the exception among the setters: a wrong kind and a missing node give the same
  // general message, so its two rows expect equal text.
  const struct {
    const char* name;
    std::function<PropertyResult()> set;
    std::string message;
  } cases[] = {
      {"a kind for a missing node", [&] { return set_node_type(missing, graph, NodeType::Value{1.0f}); }, no_node},
      {"a value for a missing node", [&] { return set_node_value(missing, graph, 1.0f); }, no_node},
      {"a value for a mix", [&] { return set_node_value(mix, graph, 1.0f); },
       "wrong NodeType: " + display_text(NodeType(NodeType::Mix{}))},
      {"a name for a mix", [&] { return rename_node(mix, graph, "out"); }, "something went wrong when renaming node"},
      {"a name for a missing node", [&] { return rename_node(missing, graph, "out"); },
       "something went wrong when renaming node"},
      {"a filter for a missing node",
       [&] { return set_resize_filter(missing, graph, tavrel_core::ResizeFilter::Nearest); }, no_node},
      {"a policy for a missing node",
       [&] { return set_resize_policy(missing, graph, tavrel_core::ResizePolicy::LeastPixels); }, no_node},
  };
  // The cases share one graph. That works because a refused edit must leave nothing behind for the
  // next case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PropertyResult result = c.set();
    // ASSERT, not EXPECT: error() may only be read once the result is known to hold one.
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, c.message);
  }
  // The refused edits aimed at the mix must not have turned it into another kind.
  EXPECT_TRUE(graph.node(mix)->node_type.is<NodeType::Mix>());
}

TEST(NodeProperty, ReadersGiveThePropertyOrWhyNot) {
  LiveGraph graph(std::make_shared<tavrel_core::TransientBufferQueue>());
  tavrel_core::Node value_node(NodeType::Value{0.5f});
  value_node.resize_filter = tavrel_core::ResizeFilter::Gaussian;
  value_node.resize_policy = tavrel_core::ResizePolicy::specific_size({2, 3});
  const NodeId value = graph.add_node(value_node);
  const NodeId output = graph.add_node(tavrel_core::Node(NodeType::OutputRgba{"out"}));
  // An OutputGray is built with a name too, yet output_node_name answers only for the OutputRgba.
  const NodeId gray = graph.add_node(tavrel_core::Node(NodeType::OutputGray{"g"}));
  const NodeId missing{42};
  const std::string no_node = display_text(tavrel_core::CoreError(tavrel_core::CoreError::InvalidNodeId));
  // Takes the type with the same payload as the node that was added, so the text matches whether
  // or not it shows the payload.
  auto wrong = [](const NodeType& t) { return "wrong NodeType: " + display_text(t); };

  EXPECT_EQ(node_value(value, graph), 0.5f);
  EXPECT_EQ(node_resize_filter(value, graph), tavrel_core::ResizeFilter::Gaussian);
  EXPECT_EQ(node_resize_policy(value, graph), tavrel_core::ResizePolicy::specific_size({2, 3}));
  EXPECT_EQ(output_node_name(output, graph), "out");

  EXPECT_EQ(node_value(output, graph).error().message, wrong(NodeType::OutputRgba{"out"}));
  EXPECT_EQ(output_node_name(gray, graph).error().message, wrong(NodeType::OutputGray{"g"}));
  EXPECT_EQ(output_node_name(value, graph).error().message, wrong(NodeType::Value{0.5f}));
  EXPECT_EQ(node_value(missing, graph).error().message, no_node);
  EXPECT_EQ(output_node_name(missing, graph).error().message, no_node);
  EXPECT_EQ(node_resize_filter(missing, graph).error().message, no_node);
  EXPECT_EQ(node_resize_policy(missing, graph).error().message, no_node);
}

}  // namespace
}  // namespace tavrel::graph_edit
