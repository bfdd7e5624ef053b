#include "tavrel_core/node/node_type.hpp"

#include "tavrel_core/node_graph.hpp"

namespace tavrel_core::node::node_type {

NodeType::Graph::Graph(node_graph::NodeGraph graph) : graph_(std::make_unique<node_graph::NodeGraph>(std::move(graph))) {}
NodeType::Graph::Graph(const Graph& other) : graph_(std::make_unique<node_graph::NodeGraph>(*other.graph_)) {}
NodeType::Graph::Graph(Graph&& other) noexcept = default;
NodeType::Graph& NodeType::Graph::operator=(const Graph& other) {
  if (this != &other) graph_ = std::make_unique<node_graph::NodeGraph>(*other.graph_);
  return *this;
}
NodeType::Graph& NodeType::Graph::operator=(Graph&& other) noexcept = default;
NodeType::Graph::~Graph() = default;

namespace {

std::vector<SlotInfo> one(const char* name, SlotType type) { return {SlotInfo{name, SlotId{0}, type}}; }

std::vector<SlotInfo> rgba_channels() {
  return {{"red", SlotId{0}, SlotType::Gray},
          {"green", SlotId{1}, SlotType::Gray},
          {"blue", SlotId{2}, SlotType::Gray},
          {"alpha", SlotId{3}, SlotType::Gray}};
}

// A nested graph's slots: one per input (or output) node, named after it, with its id.
std::vector<SlotInfo> nested_slots(const std::vector<const Node*>& nodes) {
  std::vector<SlotInfo> slots;
  for (const Node* n : nodes) {
    const bool gray = n->node_type.is<NodeType::InputGray>() || n->node_type.is<NodeType::OutputGray>();
    slots.push_back({n->node_type.name().value_or(""), SlotId{n->node_id.value}, gray ? SlotType::Gray : SlotType::Rgba});
  }
  return slots;
}

Result<SlotInfo> find_by_id(const std::vector<SlotInfo>& slots, SlotId id) {
  for (const auto& s : slots) {
    if (s.slot_id == id) return s;
  }
  return std::unexpected(CoreError::InvalidSlotId);
}

}  // namespace

std::vector<SlotInfo> NodeType::input_slots() const {
  using enum SlotType;
  return std::visit(
      [](const auto& k) -> std::vector<SlotInfo> {
        using K = std::decay_t<decltype(k)>;
        if constexpr (std::is_same_v<K, OutputGray>) return one("input", Gray);
        else if constexpr (std::is_same_v<K, OutputRgba>) return one("input", Rgba);
        else if constexpr (std::is_same_v<K, Graph>) return nested_slots(k.graph().input_nodes());
        else if constexpr (std::is_same_v<K, Write>) return one("input", GrayOrRgba);
        else if constexpr (std::is_same_v<K, Mix>)
          return {{"left", SlotId{0}, GrayOrRgba}, {"right", SlotId{1}, GrayOrRgba}};
        else if constexpr (std::is_same_v<K, HeightToNormal>) return one("input", Gray);
        else if constexpr (std::is_same_v<K, SeparateRgba>) return one("input", Rgba);
        else if constexpr (std::is_same_v<K, CombineRgba>) return rgba_channels();
        else return {};
      },
      kind_);
}

std::vector<SlotInfo> NodeType::output_slots() const {
  using enum SlotType;
  return std::visit(
      [](const auto& k) -> std::vector<SlotInfo> {
        using K = std::decay_t<decltype(k)>;
        if constexpr (std::is_same_v<K, InputGray> || std::is_same_v<K, Value>) return one("output", Gray);
        else if constexpr (std::is_same_v<K, InputRgba> || std::is_same_v<K, Image> || std::is_same_v<K, NodeData> ||
                           std::is_same_v<K, HeightToNormal> || std::is_same_v<K, CombineRgba>)
          return one("output", Rgba);
        else if constexpr (std::is_same_v<K, Graph>) return nested_slots(k.graph().output_nodes());
        else if constexpr (std::is_same_v<K, Mix>) return one("output", GrayOrRgba);
        else if constexpr (std::is_same_v<K, SeparateRgba>) return rgba_channels();
        else return {};
      },
      kind_);
}

Result<SlotInfo> NodeType::input_slot_with_id(SlotId slot_id) const { return find_by_id(input_slots(), slot_id); }
Result<SlotInfo> NodeType::output_slot_with_id(SlotId slot_id) const { return find_by_id(output_slots(), slot_id); }

Result<SlotInfo> NodeType::input_slot_with_name(std::string name) const {
  for (auto& s : input_slots()) {
    if (s.name == name) return std::move(s);
  }
  return std::unexpected(CoreError::InvalidName);
}

std::optional<std::string> NodeType::name() const {
  if (auto* k = as<InputGray>()) return k->name;
  if (auto* k = as<InputRgba>()) return k->name;
  if (auto* k = as<OutputGray>()) return k->name;
  if (auto* k = as<OutputRgba>()) return k->name;
  return std::nullopt;
}

std::string* NodeType::name_mut() {
  if (auto* k = as<InputGray>()) return &k->name;
  if (auto* k = as<InputRgba>()) return &k->name;
  if (auto* k = as<OutputGray>()) return &k->name;
  if (auto* k = as<OutputRgba>()) return &k->name;
  return nullptr;
}

std::string display_text(const NodeType& node_type) {
  using T = NodeType;
  return std::visit(
      [](const auto& k) -> std::string {
        using K = std::decay_t<decltype(k)>;
        if constexpr (std::is_same_v<K, T::InputGray>) return "InputGray: " + k.name;
        else if constexpr (std::is_same_v<K, T::InputRgba>) return "InputRgba: " + k.name;
        else if constexpr (std::is_same_v<K, T::OutputGray>) return "OutputGray: " + k.name;
        else if constexpr (std::is_same_v<K, T::OutputRgba>) return "OutputRgba: " + k.name;
        else if constexpr (std::is_same_v<K, T::Graph>) return "Graph";
        else if constexpr (std::is_same_v<K, T::Image>) return "Image";
        else if constexpr (std::is_same_v<K, T::NodeData>) return "NodeData";
        else if constexpr (std::is_same_v<K, T::Write>) return "Write";
        else if constexpr (std::is_same_v<K, T::Value>) return "Value: " + float_text(k.value);
        else if constexpr (std::is_same_v<K, T::Mix>) return "Mix";
        else if constexpr (std::is_same_v<K, T::HeightToNormal>) return "HeightToNormal";
        else if constexpr (std::is_same_v<K, T::SeparateRgba>) return "SeparateRgba";
        else return "CombineRgba";
      },
      node_type.kind());
}

std::string debug_text(const NodeType& node_type) { return display_text(node_type); }

}  // namespace tavrel_core::node::node_type
