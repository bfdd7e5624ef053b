#pragma once
// The kinds of node with their payloads. A kind alone decides a node's slots.
//
// Each kind lives in its own header and source under `node/` and meets `NodeKind`; adding
// one means its include, its name below and its place in `Kind`.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "tavrel_core/error.hpp"
#include "tavrel_core/node/combine_rgba.hpp"
#include "tavrel_core/node/graph.hpp"
#include "tavrel_core/node/height_to_normal.hpp"
#include "tavrel_core/node/image.hpp"
#include "tavrel_core/node/input_gray.hpp"
#include "tavrel_core/node/input_rgba.hpp"
#include "tavrel_core/node/mix.hpp"
#include "tavrel_core/node/node_data.hpp"
#include "tavrel_core/node/node_kind.hpp"
#include "tavrel_core/node/output_gray.hpp"
#include "tavrel_core/node/output_rgba.hpp"
#include "tavrel_core/node/separate_rgba.hpp"
#include "tavrel_core/node/value.hpp"
#include "tavrel_core/node/write.hpp"
#include "tavrel_core/slot.hpp"

namespace tavrel_core::node::node_type {

// Only kinds that provide every member can be alternatives.
template <NodeKind... Kinds>
using KindVariant = std::variant<Kinds...>;

class NodeType {
 public:
  using InputGray = input_gray::InputGray;
  using InputRgba = input_rgba::InputRgba;
  using OutputGray = output_gray::OutputGray;
  using OutputRgba = output_rgba::OutputRgba;
  using Graph = graph::Graph;
  using Image = image::Image;
  using NodeData = node_data::NodeData;
  using Write = write::Write;
  using Value = value::Value;
  using Mix = mix::Mix;
  using HeightToNormal = height_to_normal::HeightToNormal;
  using SeparateRgba = separate_rgba::SeparateRgba;
  using CombineRgba = combine_rgba::CombineRgba;

  // Alternatives in tag order.
  using Kind = KindVariant<InputGray, InputRgba, OutputGray, OutputRgba, Graph, Image, NodeData, Write, Value, Mix,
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

  // The name of a kind that has one (the input and output kinds); nothing for the others.
  std::optional<std::string> name() const;
  bool same_variant(const NodeType& other) const { return kind_.index() == other.kind_.index(); }

  bool is_input() const { return is<InputGray>() || is<InputRgba>(); }
  bool is_output() const { return is<OutputGray>() || is<OutputRgba>(); }
  // The name payload of a kind that has one, for renaming in place.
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
