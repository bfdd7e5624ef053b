/*
 * Builds the texts that describe a node and list the choices for its settings. A node's kind is
 * turned into a label and one detail line, and node_info joins these with the two resize settings
 * that are shown for every kind. The menu functions share one helper that numbers their entries.
 * Apart from write_node_info, which stores its text in the instructions, the functions just return
 * strings.
 */
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "tavrel/edit_node/edit_node.hpp"

namespace tavrel::edit_node {

using tavrel_core::NodeType;

namespace {

struct LabelAndDetail {
  std::string label;
  std::string detail;
};

// A node type without a name still gets the line, with nothing after the colon.
std::string name_line(const NodeType& node_type) { return "N: Name: " + node_type.name().value_or(""); }

// The kind is matched at compile time, so one branch remains for each alternative of the variant.
// A new kind needs its own branch here, since nothing after the last one returns a value.
LabelAndDetail label_and_detail(const NodeType& node_type) {
  return std::visit(
      [&]<class K>(const K& kind) -> LabelAndDetail {
        if constexpr (std::is_same_v<K, NodeType::InputGray>) return {"InputGray", name_line(node_type)};
        if constexpr (std::is_same_v<K, NodeType::InputRgba>) return {"InputRgba", name_line(node_type)};
        if constexpr (std::is_same_v<K, NodeType::OutputGray>) return {"OutputGray", name_line(node_type)};
        if constexpr (std::is_same_v<K, NodeType::OutputRgba>) return {"OutputRgba", name_line(node_type)};
        if constexpr (std::is_same_v<K, NodeType::Graph>) return {"Graph", "Unsupported node"};
        if constexpr (std::is_same_v<K, NodeType::Image>) {
          return {"Image", "Path: " + tavrel_core::quoted(kind.path.string())};
        }
        if constexpr (std::is_same_v<K, NodeType::NodeData>) return {"Embedded Image", "Unsupported node"};
        if constexpr (std::is_same_v<K, NodeType::Write>) return {"Write", "Unsupported node"};
        if constexpr (std::is_same_v<K, NodeType::Value>) {
          return {"Value", "V: Value: " + tavrel_core::float_text(kind.value)};
        }
        if constexpr (std::is_same_v<K, NodeType::Mix>) return {"Mix", "T: Type: " + display_text(kind.mix_type)};
        if constexpr (std::is_same_v<K, NodeType::HeightToNormal>) return {"Height To Normal", "Unsupported node"};
        if constexpr (std::is_same_v<K, NodeType::SeparateRgba>) return {"Separate RGBA", ""};
        if constexpr (std::is_same_v<K, NodeType::CombineRgba>) return {"Combine RGBA", ""};
      },
      node_type.kind());
}

// Numbers follow the position in the list, starting at 1, so reordering the entries renumbers the
// choices on screen. The header must bring its own line break: the filter menu becomes "## Resize
// filter", then "1: Nearest", then "2: Triangle".
std::string menu(const char* header, const std::vector<std::string>& entries) {
  std::string text = header;
  int number = 1;
  for (const std::string& entry : entries) text += fmt::format("{}: {}\n", number++, entry);
  return text;
}

}  // namespace

// An empty detail still takes up its line, so "Separate RGBA" is followed by two blank lines
// before the resize settings, where other kinds show their detail and one blank line.
std::string node_info(const tavrel_core::Node& node) {
  const LabelAndDetail parts = label_and_detail(node.node_type);
  const std::string settings = fmt::format("R: Resize policy ({})\nF: Resize filter ({})",
                                           display_text(node.resize_policy), display_text(node.resize_filter));
  return fmt::format("# {}\n{}\n\n{}", parts.label, parts.detail, settings);
}

void write_node_info(const tavrel_core::Node& node, instruction::Instructions& instructions) {
  // Assigning replaces whatever the section held, so the text of an earlier node or menu does not
  // pile up.
  instructions.sections[1] = node_info(node);
}

std::string resize_policy_menu() {
  return menu("## Resize policy\n",
              {"MostPixels", "LeastPixels", "LargestAxes", "SmallestAxes", "SpecificSlot", "SpecificSize"});
}

std::string resize_filter_menu() { return menu("## Resize filter\n", {"Nearest", "Triangle"}); }

std::string mix_type_menu() {
  using tavrel_core::MixType;
  return menu("## Mix Type\n",
              {display_text(MixType::Add), display_text(MixType::Subtract), display_text(MixType::Multiply),
               display_text(MixType::Divide), display_text(MixType::Power)});
}

}  // namespace tavrel::edit_node
