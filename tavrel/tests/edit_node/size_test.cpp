/*
 * Types sizes into the field behind the policy menu and checks what is stored or refused. An
 * accepted size becomes the node's resize policy as one undo step; a refused one leaves node and
 * undo stack alone and logs a warning. Either way Enter returns to the information.
 */
#include "tavrel/edit_node/edit_node.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "edit_node/node_editor_fixture.hpp"

namespace tavrel::edit_node::size {
namespace {

using tavrel_core::NodeType;
using tavrel_core::ResizePolicy;
namespace keys = test::keys;

// Given for text that does not parse and for a zero side; the other message is for sides that
// parse but exceed the limit.
constexpr const char* kWarning = "Invalid size format, should be for instance 256x256";
constexpr const char* kTooLarge = "Invalid size, a side can be at most 32768 pixels";

class SizeField : public ::testing::Test, protected test::NodeEditorFixture {
 protected:
  void open() {
    tap(keys::kR);
    // The key also types a 6, as a real keyboard would, and that character must not land in the
    // field.
    tap(keys::digit(6), U"6");
  }
};

TEST_F(SizeField, TypedSizes) {
  // The limit is tested from both sides with 32768 and 32769. 4294967295 is the largest 32-bit
  // unsigned number, so it parses and is too large, while 4294967296 no longer fits and counts as
  // a format error.
  const struct {
    std::u32string typed;
    std::optional<tavrel_core::Size> stored;
    const char* warning = kWarning;  // when refused
  } cases[] = {
      {U"256x256", tavrel_core::Size{256, 256}},
      {U"0256x16", tavrel_core::Size{256, 16}},
      {U"32768x1", tavrel_core::Size{32768, 1}},
      // Larger than the core can make: the node would fail and stop all processing.
      {U"32769x1", std::nullopt, kTooLarge},
      {U"1x40000", std::nullopt, kTooLarge},
      {U"4294967295x1", std::nullopt, kTooLarge},
      {U"256x", std::nullopt},
      {U"x256", std::nullopt},
      {U"256", std::nullopt},
      {U"1x2x3", std::nullopt},
      // X is not taken, so the two numbers run together.
      {U"256X256", std::nullopt},
      {U"4294967296x1", std::nullopt},
      // A zero side gives an image that cannot be shown or exported.
      {U"0x16", std::nullopt},
      {U"16x0", std::nullopt},
  };
  const auto id = open_on(NodeType::CombineRgba{});
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
    // Rows share one node, so a refused size is compared with what the last accepted row left,
    // here 32768x1.
    const ResizePolicy before = node(id).resize_policy;
    const std::size_t steps = undo_steps();
    // The level is looked up by the first matching line, so lines from earlier rows have to go.
    editor.clear_logs();
    open();
    ASSERT_EQ(edit_state(), EditState::Size);
    type(c.typed);
    enter();
    EXPECT_EQ(edit_state(), EditState::Outer);
    if (c.stored) {
      EXPECT_EQ(node(id).resize_policy, ResizePolicy::specific_size(*c.stored));
      EXPECT_EQ(undo_steps(), steps + 1);
      EXPECT_FALSE(editor.logged(kWarning));
    } else {
      EXPECT_EQ(node(id).resize_policy, before);
      EXPECT_EQ(undo_steps(), steps);
      EXPECT_EQ(level_of(c.warning), spdlog::level::warn);
    }
  }
}

// A refused size queues nothing, so processing goes on: a node placed afterwards is computed.
TEST_F(SizeField, ASizeTheCoreCannotMakeLeavesProcessingRunning) {
  const auto id = add_active(NodeType::CombineRgba{});
  const ecs::Entity input = editor.add_node(NodeType::Value{0.5f}, {-300.0f, 0.0f});
  editor.add_edge(input, *editor.node_entity(id));
  tap(keys::kTab);
  open();
  type(U"40000x40000");
  enter();
  EXPECT_EQ(node(id).resize_policy, ResizePolicy::MostPixels);
  EXPECT_TRUE(editor.settle());
  const ecs::Entity later = editor.add_node(NodeType::Value{0.25f}, {300.0f, 0.0f});
  // Reaching Clean shows that the engine still computes new nodes after the refusal.
  EXPECT_TRUE(editor.step_until([&] { return editor.node_state(later) == tavrel_core::NodeState::Clean; }));
}

TEST_F(SizeField, PromptWithAndWithoutASize) {
  open_on(NodeType::CombineRgba{});
  open();
  EXPECT_EQ(shown(0), "Example format: 256x256\nNew: ");
  EXPECT_EQ(shown(1), "");
  type(U"128x64");
  EXPECT_EQ(shown(1), "128x64");
  enter();
  open();
  // A stored size appears in the prompt only; the field itself starts empty, unlike the one for
  // names.
  EXPECT_EQ(shown(0), "Current: 128x64\nNew: ");
  EXPECT_EQ(shown(1), "");
}

TEST_F(SizeField, UndoRestoresThePolicy) {
  const auto id = open_on(NodeType::CombineRgba{});
  open();
  type(U"8x8");
  enter();
  ASSERT_TRUE(editor.undo_step());
  // MostPixels is the policy a new node of this kind starts with.
  EXPECT_EQ(node(id).resize_policy, ResizePolicy::MostPixels);
}

}  // namespace
}  // namespace tavrel::edit_node::size
