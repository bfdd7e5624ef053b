/*
 * Answers questions about a node's kind by visiting the variant that holds it, so callers need no
 * switch over kinds. Slot lookups build the kind's slot list afresh and search it in order, by id
 * or by name. Names exist only for kinds with a string member called `name`; for the others the
 * accessors report absence rather than an error.
 */
#include "tavrel_core/node/node_type.hpp"

#include <concepts>

namespace tavrel_core::node::node_type {

namespace {

// A kind with a name of its own (the input and output kinds).
template <class K>
concept Named = std::same_as<decltype(K::name), std::string>;

// Returns a copy, because the callers pass a temporary list that is gone after the call.
Result<SlotInfo> find_by_id(const std::vector<SlotInfo>& slots, SlotId id) {
  for (const auto& s : slots) {
    if (s.slot_id == id) return s;
  }
  return std::unexpected(CoreError::InvalidSlotId);
}

}  // namespace

std::vector<SlotInfo> NodeType::input_slots() const {
  return std::visit([](const auto& kind) { return kind.input_slots(); }, kind_);
}

std::vector<SlotInfo> NodeType::output_slots() const {
  return std::visit([](const auto& kind) { return kind.output_slots(); }, kind_);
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
  return std::visit(
      []<class K>(const K& kind) -> std::optional<std::string> {
        if constexpr (Named<K>)
          return kind.name;
        else
          return std::nullopt;
      },
      kind_);
}

// Points into the variant itself, so a write renames the node; the pointer dies with this object
// or a change of kind.
std::string* NodeType::name_mut() {
  return std::visit(
      []<class K>(K& kind) -> std::string* {
        if constexpr (Named<K>)
          return &kind.name;
        else
          return nullptr;
      },
      kind_);
}

std::string display_text(const NodeType& node_type) {
  return std::visit([](const auto& kind) { return kind.label(); }, node_type.kind());
}

std::string debug_text(const NodeType& node_type) { return display_text(node_type); }

}  // namespace tavrel_core::node::node_type
