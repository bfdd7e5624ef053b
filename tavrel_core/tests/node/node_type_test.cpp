/*
 * Checks what NodeType offers for every kind it holds: its text, its declared slots, lookups by
 * slot id and name, the optional name and copying. Most answers are fixed per kind. A Graph kind
 * instead works out its slots from the input and output nodes of the graph it owns, so its tests
 * build a nested NodeGraph first.
 */
#include "tavrel_core/node/node_type.hpp"

#include <gtest/gtest.h>

#include "tavrel_core/node_graph.hpp"

namespace tavrel_core {
namespace {

// A kind without a label: `NodeType` cannot hold it.
struct Unlabelled {
  // Declarations are enough here, because the concept check only looks at the signatures and never
  // calls them.
  std::vector<SlotInfo> input_slots() const;
  std::vector<SlotInfo> output_slots() const;
  Result<node::node_type::Outputs> process(const node::node_type::ProcessContext& context) const;
};
// Slots and process alone do not satisfy the concept. The check runs at compile time, so a concept
// that became too loose would stop the build.
static_assert(!node::node_type::NodeKind<Unlabelled>);
static_assert(node::node_type::NodeKind<NodeType::Value>);

using T = NodeType;
using enum SlotType;

// Names the vector type for a braced list, so that the tables and EXPECT_EQ below can take slot
// lists written in place.
std::vector<SlotInfo> slots(std::initializer_list<SlotInfo> list) { return list; }

TEST(NodeType, TextsOfEveryKind) {
  // Only the named kinds and Value add their content to the text. Image and Write leave out the
  // path, and Mix leaves out its operation. Value prints the shortest number, so 1.0f becomes "1".
  const std::pair<NodeType, std::string> cases[] = {
      {T::InputGray{"h"}, "InputGray: h"},   {T::InputRgba{"c"}, "InputRgba: c"},
      {T::OutputGray{"o"}, "OutputGray: o"}, {T::OutputRgba{"out"}, "OutputRgba: out"},
      {T::Graph{NodeGraph()}, "Graph"},      {T::Image{"/tmp/a.png"}, "Image"},
      {T::NodeData{3}, "NodeData"},          {T::Write{"/tmp/b.png"}, "Write"},
      {T::Value{2.5f}, "Value: 2.5"},        {T::Value{1.0f}, "Value: 1"},
      {T::Mix{MixType::Power}, "Mix"},       {T::HeightToNormal{}, "HeightToNormal"},
      {T::SeparateRgba{}, "SeparateRgba"},   {T::CombineRgba{}, "CombineRgba"},
  };
  for (const auto& [kind, text] : cases) {
    EXPECT_EQ(fmt::format("{}", kind), text);
    // The debug form must equal the plain form; Node's debug text contains it as well.
    EXPECT_EQ(fmt::format("{:?}", kind), text);
  }
}

TEST(NodeType, SlotDeclarations) {
  // One list serves twice: as the outputs of SeparateRgba and as the inputs of CombineRgba. The
  // ids 0 to 3 follow the channel order of an RGBA image.
  const SlotInfo rgba_channels[] = {{"red", SlotId{0}, Gray}, {"green", SlotId{1}, Gray}, {"blue", SlotId{2}, Gray},
                                    {"alpha", SlotId{3}, Gray}};
  const std::vector<SlotInfo> channels(std::begin(rgba_channels), std::end(rgba_channels));
  // Slot ids start at 0 separately for inputs and outputs, so Mix has an input 0 and an output 0.
  // Input kinds declare no input slot and output kinds no output slot, because their other end
  // lies outside the graph.
  const struct {
    NodeType kind;
    std::vector<SlotInfo> inputs, outputs;
  } cases[] = {
      {T::InputGray{"a"}, {}, slots({{"output", SlotId{0}, Gray}})},
      {T::InputRgba{"a"}, {}, slots({{"output", SlotId{0}, Rgba}})},
      {T::OutputGray{"a"}, slots({{"input", SlotId{0}, Gray}}), {}},
      {T::OutputRgba{"a"}, slots({{"input", SlotId{0}, Rgba}}), {}},
      {T::Image{"x.png"}, {}, slots({{"output", SlotId{0}, Rgba}})},
      {T::NodeData{0}, {}, slots({{"output", SlotId{0}, Rgba}})},
      {T::Write{"x.png"}, slots({{"input", SlotId{0}, GrayOrRgba}}), {}},
      {T::Value{1}, {}, slots({{"output", SlotId{0}, Gray}})},
      {T::Mix{}, slots({{"left", SlotId{0}, GrayOrRgba}, {"right", SlotId{1}, GrayOrRgba}}),
       slots({{"output", SlotId{0}, GrayOrRgba}})},
      {T::HeightToNormal{}, slots({{"input", SlotId{0}, Gray}}), slots({{"output", SlotId{0}, Rgba}})},
      {T::SeparateRgba{}, slots({{"input", SlotId{0}, Rgba}}), channels},
      {T::CombineRgba{}, channels, slots({{"output", SlotId{0}, Rgba}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(fmt::format("{}", c.kind));
    EXPECT_EQ(c.kind.input_slots(), c.inputs);
    EXPECT_EQ(c.kind.output_slots(), c.outputs);
  }
}

TEST(NodeType, GraphSlotsMirrorTheNestedGraphWithNodeIds) {
  NodeGraph nested;
  // The ids 5, 9 and 2 are out of order on purpose: a slot's id is the id of the nested node, and
  // the slots are listed with 5 before 2, not sorted by id.
  nested.add_node(Node(T::InputGray{"a"}), NodeId{5});
  nested.add_node(Node(T::OutputRgba{"result"}), NodeId{9});
  nested.add_node(Node(T::InputRgba{"b"}), NodeId{2});
  const NodeType graph = T::Graph{nested};
  EXPECT_EQ(graph.input_slots(), slots({{"a", SlotId{5}, Gray}, {"b", SlotId{2}, Rgba}}));
  EXPECT_EQ(graph.output_slots(), slots({{"result", SlotId{9}, Rgba}}));
  EXPECT_EQ(graph.input_slot_with_id(SlotId{2})->name, "b");
  // No nested node has id 0, so slot 0 does not exist here, although it does for the other kinds
  // with inputs.
  EXPECT_EQ(graph.input_slot_with_id(SlotId{0}).error(), CoreError::InvalidSlotId);
}

TEST(NodeType, SlotLookups) {
  const NodeType combine = T::CombineRgba{};
  EXPECT_EQ(combine.input_slot_with_name("red")->slot_id, SlotId{0});
  // Names match by exact case. A failed name lookup gives InvalidName, a failed id lookup
  // InvalidSlotId.
  EXPECT_EQ(combine.input_slot_with_name("Red").error(), CoreError::InvalidName);
  EXPECT_EQ(combine.output_slot_with_id(SlotId{0})->name, "output");
  // CombineRgba has an input slot 1 but only output slot 0, so the two sides must be searched
  // separately.
  EXPECT_EQ(combine.output_slot_with_id(SlotId{1}).error(), CoreError::InvalidSlotId);
}

TEST(NodeType, NamesAndVariants) {
  // The loop variable is a copy and not const, because name_mut hands out a pointer through which
  // the name is changed.
  for (NodeType named : {NodeType(T::InputGray{"n"}), NodeType(T::InputRgba{"n"}), NodeType(T::OutputGray{"n"}),
                         NodeType(T::OutputRgba{"n"})}) {
    EXPECT_EQ(named.name(), "n");
    // This has to be an ASSERT, since the next line dereferences the pointer.
    ASSERT_NE(named.name_mut(), nullptr);
    *named.name_mut() = "renamed";
    EXPECT_TRUE(fmt::format("{}", named).ends_with(": renamed")) << fmt::format("{}", named);
  }
  NodeType value = T::Value{1};
  // A kind without a name answers with an empty optional or a null pointer, so callers must check
  // before use.
  EXPECT_EQ(value.name(), std::nullopt);
  EXPECT_EQ(value.name_mut(), nullptr);
  // Only the kind is compared, not its content: Value 1 and Value 0 are the same variant, while
  // InputGray and InputRgba with equal names are not.
  EXPECT_TRUE(NodeType(T::Value{1}).same_variant(T::Value{0}));
  EXPECT_FALSE(NodeType(T::InputGray{"a"}).same_variant(T::InputRgba{"a"}));
}

TEST(NodeType, CloningAGraphKindCopiesTheNestedGraph) {
  NodeGraph nested;
  nested.add_node(Node(T::InputGray{"a"}), NodeId{0});
  NodeType original = T::Graph{nested};
  NodeType copy = original;
  // Adding an input to the copy's graph must raise only the copy's slot count, to 2. If copies
  // shared the nested graph, editing one node would change the slots of another.
  copy.as<T::Graph>()->graph().add_node(Node(T::InputGray{"b"}), NodeId{1});
  EXPECT_EQ(original.input_slots().size(), 1u);
  EXPECT_EQ(copy.input_slots().size(), 2u);
}

}  // namespace
}  // namespace tavrel_core
