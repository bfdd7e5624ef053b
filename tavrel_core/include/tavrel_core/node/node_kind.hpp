#pragma once
// What every node kind provides: its payload, the slots it declares, its label and how it
// computes its outputs. `NodeType` holds one kind and reaches it through these members alone.

#include <concepts>
#include <string>
#include <vector>

#include "tavrel_core/error.hpp"
#include "tavrel_core/slot.hpp"
#include "tavrel_core/slot_image.hpp"

namespace tavrel_core::node::node_type {

// What a kind's `process` is handed: the node, its inputs and the processor's hooks. The
// processing plumbing defines it.
struct ProcessContext;

// A node's outputs, each labelled with the node and one of its output slots.
using Outputs = std::vector<SharedSlotData>;

template <class K>
concept NodeKind = std::copyable<K> && requires(const K& kind, const ProcessContext& context) {
  { kind.input_slots() } -> std::same_as<std::vector<SlotInfo>>;
  { kind.output_slots() } -> std::same_as<std::vector<SlotInfo>>;
  // The kind's display text.
  { kind.label() } -> std::same_as<std::string>;
  { kind.process(context) } -> std::same_as<Result<Outputs>>;
};

}  // namespace tavrel_core::node::node_type
