#pragma once
// The kinds of node with their payloads. A kind alone decides a node's slots.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "tavrel_core/error.hpp"
#include "tavrel_core/slot.hpp"
#include "tavrel_core/values.hpp"

namespace tavrel_core::node_graph {
class NodeGraph;
}

namespace tavrel_core::node::node_type {

class NodeType {
 public:
  struct InputGray {
    std::string name;
  };
  struct InputRgba {
    std::string name;
  };
  struct OutputGray {
    std::string name;
  };
  struct OutputRgba {
    std::string name;
  };
  // A whole nested graph, copied deeply with the kind.
  class Graph {
   public:
    explicit Graph(node_graph::NodeGraph graph);
    Graph(const Graph& other);
    Graph(Graph&& other) noexcept;
    Graph& operator=(const Graph& other);
    Graph& operator=(Graph&& other) noexcept;
    ~Graph();
    const node_graph::NodeGraph& graph() const { return *graph_; }
    node_graph::NodeGraph& graph() { return *graph_; }

   private:
    std::unique_ptr<node_graph::NodeGraph> graph_;
  };
  struct Image {
    std::filesystem::path path;
  };
  // The id of embedded data held by the live graph.
  struct NodeData {
    std::uint32_t id = 0;
  };
  struct Write {
    std::filesystem::path path;
  };
  struct Value {
    float value = 0.0f;
  };
  struct Mix {
    MixType mix_type = MixType::Add;
  };
  struct HeightToNormal {};
  struct SeparateRgba {};
  struct CombineRgba {};

  // Alternatives in tag order.
  using Kind = std::variant<InputGray, InputRgba, OutputGray, OutputRgba, Graph, Image, NodeData, Write, Value, Mix,
                            HeightToNormal, SeparateRgba, CombineRgba>;

  template <class K>
    requires std::is_constructible_v<Kind, K&&>
  NodeType(K&& kind) : kind_(std::forward<K>(kind)) {}  // NOLINT(google-explicit-constructor)

  const Kind& kind() const { return kind_; }
  Kind& kind() { return kind_; }
  std::uint8_t tag() const { return static_cast<std::uint8_t>(kind_.index()); }

  // The payload when the kind is K, else null.
  template <class K>
  const K* as() const {
    return std::get_if<K>(&kind_);
  }
  template <class K>
  K* as() {
    return std::get_if<K>(&kind_);
  }
  template <class K>
  bool is() const {
    return std::holds_alternative<K>(kind_);
  }

  std::vector<SlotInfo> input_slots() const;
  std::vector<SlotInfo> output_slots() const;
  Result<SlotInfo> input_slot_with_id(SlotId slot_id) const;
  Result<SlotInfo> output_slot_with_id(SlotId slot_id) const;
  Result<SlotInfo> input_slot_with_name(std::string name) const;

  // The name of an input or output kind; nothing for the other kinds.
  std::optional<std::string> name() const;
  bool same_variant(const NodeType& other) const { return kind_.index() == other.kind_.index(); }

  bool is_input() const { return is<InputGray>() || is<InputRgba>(); }
  bool is_output() const { return is<OutputGray>() || is<OutputRgba>(); }
  // The name payload of an input or output kind, for renaming in place.
  std::string* name_mut();

 private:
  Kind kind_;
};

// A kind's debug text is its display text.
std::string display_text(const NodeType& node_type);
std::string debug_text(const NodeType& node_type);

}  // namespace tavrel_core::node::node_type

namespace tavrel_core {
using node::node_type::NodeType;
}
