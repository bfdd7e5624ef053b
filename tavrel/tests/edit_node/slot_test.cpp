/*
 * Picks the input slot that a node's resize policy refers to, by typing its position into the
 * field behind the policy menu. The position is turned into the slot's id, and the id is what gets
 * stored. Input that names no slot is logged and changes neither the node nor the undo stack.
 */
#include "tavrel/edit_node/edit_node.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "edit_node/node_editor_fixture.hpp"

namespace tavrel::edit_node::slot {
namespace {

using tavrel_core::NodeType;
using tavrel_core::ResizePolicy;
using tavrel_core::SlotId;
namespace keys = test::keys;

class SlotField : public ::testing::Test, protected test::NodeEditorFixture {
 protected:
  void open() {
    tap(keys::kR);
    // The typed 5 belongs to the opening key and must stay out of the field.
    tap(keys::digit(5), U"5");
  }
};

TEST_F(SlotField, TypedPositionsOnAMix) {
  // The expected id is looked up by position, so the test does not assume that the two are equal.
  const SlotId right = NodeType(NodeType::Mix{}).input_slots().at(1).slot_id;
  // A number without a slot is a warning, text that gives no number is an error; 99999999999
  // counts as the latter because it is too big to parse. For accepted rows the level and message
  // are not read.
  const struct {
    std::u32string typed;
    std::optional<SlotId> stored;
    spdlog::level::level_enum level;
    std::string message;
  } cases[] = {
      {U"1", right, spdlog::level::info, ""},
      {U"01", right, spdlog::level::info, ""},
      {U"2", std::nullopt, spdlog::level::warn, "That slot does not exist: 2"},
      {U"", std::nullopt, spdlog::level::err, "Could not parse the input as a number: "},
      {U"99999999999", std::nullopt, spdlog::level::err, "Could not parse the input as a number: 99999999999"},
  };
  const auto id = open_on(NodeType::Mix{});
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
    const ResizePolicy before = node(id).resize_policy;
    const std::size_t steps = undo_steps();
    open();
    ASSERT_EQ(edit_state(), EditState::Slot);
    // Cleared once the field is open, so only lines from typing and Enter are searched.
    editor.clear_logs();
    type(c.typed);
    enter();
    EXPECT_EQ(edit_state(), EditState::Outer);
    if (c.stored) {
      EXPECT_EQ(node(id).resize_policy, ResizePolicy::specific_slot(*c.stored));
      EXPECT_EQ(undo_steps(), steps + 1);
    } else {
      EXPECT_EQ(node(id).resize_policy, before);
      EXPECT_EQ(undo_steps(), steps);
      EXPECT_EQ(level_of(c.message), c.level);
    }
  }
}

TEST_F(SlotField, PromptOffersThePositions) {
  open_on(NodeType::Mix{});
  open();
  // A Mix has two inputs, so the last position is 1.
  EXPECT_EQ(shown(0), "Available slots are 0 through 1\nChoice: ");
  EXPECT_EQ(shown(1), "");
}

TEST_F(SlotField, NestedGraphSlotsArePickedByPosition) {
  // Input nodes under the ids 1 and 2: their slots' ids are not their positions.
  tavrel_core::node_graph::NodeGraph nested;
  // Takes id 0, which pushes the input nodes to 1 and 2.
  nested.add_node(tavrel_core::Node(NodeType::Value{0.0f}), tavrel_core::NodeId{0});
  nested.add_node(tavrel_core::Node(NodeType::InputGray{"a"}), tavrel_core::NodeId{1});
  nested.add_node(tavrel_core::Node(NodeType::InputGray{"b"}), tavrel_core::NodeId{2});
  const NodeType graph_node = NodeType::Graph{nested};
  ASSERT_EQ(graph_node.input_slots().size(), 2u);
  const SlotId second = graph_node.input_slots().at(1).slot_id;
  // If position and id were equal, the test could not tell which of them is stored.
  ASSERT_NE(second, SlotId{1});

  const auto id = open_on(graph_node);
  open();
  EXPECT_EQ(shown(0), "Available slots are 0 through 1\nChoice: ");
  type(U"1");
  enter();
  EXPECT_EQ(node(id).resize_policy, ResizePolicy::specific_slot(second));
  open();
  // Once a slot is stored the prompt shows its id, not the position that was typed.
  EXPECT_EQ(shown(0), "Current: " + display_text(second) + "\nNew: ");
}

TEST_F(SlotField, KindsWithoutInputSlotsCloseTheFieldAtOnce) {
  open_on(NodeType::Value{1.0f});
  tap(keys::kR);
  editor.clear_logs();
  editor.press_key(keys::digit(5), U"5");
  // One frame is enough: the field is already closed again before the key is released.
  editor.step();
  EXPECT_EQ(edit_state(), EditState::Outer);
  EXPECT_EQ(level_of("The node doesn't have any input slots"), spdlog::level::warn);
}

}  // namespace
}  // namespace tavrel::edit_node::slot
