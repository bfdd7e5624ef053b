/*
 * Types numbers into the value field of a node and checks what reaches the graph, the undo stack,
 * the log and the two shown texts. A table of inputs runs on one node that is never reset, so each
 * case starts from the number the last accepted one left. A second test follows a single edit from
 * prompt to undo.
 */
#include "tavrel/edit_node/edit_node.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "edit_node/node_editor_fixture.hpp"

namespace tavrel::edit_node::value {
namespace {

using tavrel_core::NodeType;
namespace keys = test::keys;

constexpr const char* kWarning = "Invalid number format, should be for instance 0.3";

class ValueField : public ::testing::Test, protected test::NodeEditorFixture {
 protected:
  float value(tavrel_core::NodeId id) { return node(id).node_type.as<NodeType::Value>()->value; }
};

TEST_F(ValueField, TypedNumbers) {
  const struct {
    std::u32string typed;
    std::optional<float> stored;
  } cases[] = {
      {U"0.3", 0.3f},
      {U".5", 0.5f},
      {U"5.", 5.0f},
      {U"007", 7.0f},
      {U"", std::nullopt},
      {U".", std::nullopt},
      {U"1.2.3", std::nullopt},
      // 50 digits: beyond the float range, refused rather than stored as an infinity.
      {U"12345678901234567890123456789012345678901234567890", std::nullopt},
      // Too small for a float: the nearest one, 0.
      {U"0.00000000000000000000000000000000000000000000000001", 0.0f},
      // Letters and signs are not taken.
      {U"-2e1", 21.0f},
  };
  const auto id = open_on(NodeType::Value{1.0f});
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
    // A refused number must leave what the node holds now, not the initial 1: after "007" was
    // stored, the empty input has to leave 7.
    const float before = value(id);
    const std::size_t steps = undo_steps();
    editor.clear_logs();
    tap(keys::kV, U"v");
    ASSERT_EQ(edit_state(), EditState::Value);
    type(c.typed);
    enter();
    EXPECT_EQ(edit_state(), EditState::Outer);
    if (c.stored) {
      EXPECT_EQ(value(id), *c.stored);
      // Each accepted number differs from the one held before it (1, 0.3, 0.5, 5, 7, 0, 21), so a
      // missing step cannot be excused as an edit that changed nothing.
      EXPECT_EQ(undo_steps(), steps + 1);
      EXPECT_FALSE(editor.logged(kWarning));
    } else {
      EXPECT_EQ(value(id), before);
      EXPECT_EQ(undo_steps(), steps);
      EXPECT_EQ(level_of(kWarning), spdlog::level::warn);
    }
  }
}

TEST_F(ValueField, PromptShowsTheCurrentNumberAndTheInformationTheNewOne) {
  const auto id = open_on(NodeType::Value{0.25f});
  tap(keys::kV, U"v");
  EXPECT_EQ(shown(0), "Current value: 0.25\nNew: ");
  EXPECT_EQ(shown(1), "");
  type(U"0.1");
  enter();
  EXPECT_EQ(top_step(), "GuiUndoCommand { contact_info: " + debug_text(id) + ", from: 0.25, to: 0.1 }");
  EXPECT_EQ(shown(0), "");
  EXPECT_EQ(shown(1), node_info(node(id)));
  EXPECT_NE(shown(1).find("V: Value: 0.1\n"), std::string::npos);
  ASSERT_TRUE(editor.undo_step());
  EXPECT_EQ(value(id), 0.25f);
}

}  // namespace
}  // namespace tavrel::edit_node::value
