/*
 * Compares the help text for nodes and menus with literal strings, without starting an editor. The
 * texts are built from a Node value alone, and write_node_info puts the result into section 1 of
 * the instructions.
 */
#include <gtest/gtest.h>

#include <string>

#include "tavrel/edit_node/edit_node.hpp"

namespace tavrel::edit_node {
namespace {

using tavrel_core::MixType;
using tavrel_core::Node;
using tavrel_core::NodeType;
using tavrel_core::ResizeFilter;
using tavrel_core::ResizePolicy;

// The last two lines for a node whose resize settings were never changed; a new default policy or
// filter has to be entered here too.
constexpr const char* kDefaults = "R: Resize policy (Most pixels)\nF: Resize filter (Triangle)";

TEST(NodeInfo, EveryKindShowsItsLabelAndDetail) {
  // Numbers appear in short form, 1 and 0.1 without trailing digits. The image path is shown
  // quoted, with backslashes and quotes escaped. Heads ending in a line break belong to kinds
  // without a detail, whose detail line stays empty.
  const struct {
    NodeType node_type;
    std::string head;
  } cases[] = {
      {NodeType::InputGray{"in"}, "# InputGray\nN: Name: in"},
      {NodeType::InputRgba{"colour"}, "# InputRgba\nN: Name: colour"},
      {NodeType::OutputGray{"g"}, "# OutputGray\nN: Name: g"},
      {NodeType::OutputRgba{"out"}, "# OutputRgba\nN: Name: out"},
      {NodeType::Graph{tavrel_core::node_graph::NodeGraph{}}, "# Graph\nUnsupported node"},
      {NodeType::Image{R"(C:\maps\"a".png)"}, R"(# Image
Path: "C:\\maps\\\"a\".png")"},
      {NodeType::NodeData{0}, "# Embedded Image\nUnsupported node"},
      {NodeType::Write{"x.png"}, "# Write\nUnsupported node"},
      {NodeType::Value{1.0f}, "# Value\nV: Value: 1"},
      {NodeType::Value{0.25f}, "# Value\nV: Value: 0.25"},
      {NodeType::Value{0.1f}, "# Value\nV: Value: 0.1"},
      {NodeType::Mix{MixType::Divide}, "# Mix\nT: Type: Divide"},
      {NodeType::HeightToNormal{}, "# Height To Normal\nUnsupported node"},
      {NodeType::SeparateRgba{}, "# Separate RGBA\n"},
      {NodeType::CombineRgba{}, "# Combine RGBA\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.head);
    EXPECT_EQ(node_info(Node(c.node_type)), c.head + "\n\n" + kDefaults);
  }
}

TEST(NodeInfo, SettingsShowTheDisplayTexts) {
  Node node(NodeType::CombineRgba{});
  node.resize_policy = ResizePolicy::specific_size({256, 16});
  node.resize_filter = ResizeFilter::Lanczos3;
  // Three line breaks follow the title: one ends it, one ends the empty detail line and one makes
  // the blank line before the settings.
  EXPECT_EQ(node_info(node), "# Combine RGBA\n\n\nR: Resize policy (Size: 256x16)\nF: Resize filter (" +
                                 display_text(ResizeFilter::Lanczos3) + ")");
  instruction::Instructions instructions;
  instructions.sections[0] = "kept";
  // Writing replaces section 1 and has to leave the other sections alone, as section 0 shows.
  write_node_info(node, instructions);
  EXPECT_EQ(instructions.sections.at(0), "kept");
  EXPECT_EQ(instructions.sections.at(1), node_info(node));
}

TEST(NodeInfo, Menus) {
  // Menus use the names without spaces, such as MostPixels, where the node information says Most
  // pixels. The numbers are the digits that choose the entries, so reordering a menu changes its
  // keys.
  EXPECT_EQ(resize_policy_menu(),
            "## Resize policy\n1: MostPixels\n2: LeastPixels\n3: LargestAxes\n4: SmallestAxes\n5: SpecificSlot\n"
            "6: SpecificSize\n");
  EXPECT_EQ(resize_filter_menu(), "## Resize filter\n1: Nearest\n2: Triangle\n");
  EXPECT_EQ(mix_type_menu(), "## Mix Type\n1: Add\n2: Subtract\n3: Multiply\n4: Divide\n5: Power\n");
}

}  // namespace
}  // namespace tavrel::edit_node
