/*
 * Checks how a node's input is looked up by slot name, and how a single float is wrapped as a
 * one-pixel channel.
 */
#include "node/process_shared.hpp"

#include <gtest/gtest.h>

#include "../slot_fixtures.hpp"
#include "broken_invariant.hpp"

namespace tavrel_core::node::process_shared {
namespace {

TEST(InputSlotData, FindsTheInputOnTheNamedSlot) {
  const NodeType mix = NodeType::Mix{};
  const auto right = fixtures::gray({1, 1}, {0.5f}, NodeId{4}, SlotId{1});
  const std::vector<SharedSlotData> inputs = {right};
  // The name resolves to a slot id, here 1 for "right". A slot without an input gives null,
  // whereas a name the kind does not have throws.
  EXPECT_EQ(input_slot_data(inputs, mix, "right"), right);
  EXPECT_EQ(input_slot_data(inputs, mix, "left"), nullptr);
  EXPECT_EQ(input_slot_data({}, mix, "left"), nullptr);
  EXPECT_THROW(input_slot_data(inputs, mix, "middle"), BrokenInvariant);
}

TEST(ValueBuffer, IsANewOnePixelChannel) {
  const auto a = value_buffer(-3.5f);
  const auto b = value_buffer(-3.5f);
  EXPECT_NE(a->transient_buffer, b->transient_buffer);
  EXPECT_EQ(a->size, (Size{1, 1}));
  EXPECT_EQ(fixtures::samples(a), std::vector<float>{-3.5f});
}

}  // namespace
}  // namespace tavrel_core::node::process_shared
