/*
 * Edits the name of an output node through the text field that N opens. The field starts with the
 * current name, takes typed characters and backspaces in order, and commits on Enter as an undo
 * step.
 */
#include "tavrel/edit_node/edit_node.hpp"

#include <gtest/gtest.h>

#include <string>

#include "edit_node/node_editor_fixture.hpp"

namespace tavrel::edit_node::name {
namespace {

using tavrel_core::NodeType;
namespace keys = test::keys;

class NameField : public ::testing::Test, protected test::NodeEditorFixture {
 protected:
  // Only for kinds that have a name, since the result is dereferenced unchecked.
  std::string name(tavrel_core::NodeId id) { return *node(id).node_type.name(); }
};

TEST_F(NameField, StartsWithTheNameAndBackspaceEditsIt) {
  const auto id = open_on(NodeType::OutputRgba{"out"});
  tap(keys::kN, U"n");
  EXPECT_EQ(shown(0), "Name: ");
  EXPECT_EQ(shown(1), "out");
  // Four backspaces for three letters: the extra one on the empty field does nothing.
  tap(keys::kBackspace, U"\b\b\b\b");
  EXPECT_EQ(shown(1), "");
  // One backspace removes the whole é, although it takes two bytes in UTF-8.
  type(U"é\bbase");
  EXPECT_EQ(shown(1), "base");
  enter();
  EXPECT_EQ(name(id), "base");
  EXPECT_EQ(top_step(), "GuiUndoCommand { contact_info: " + debug_text(id) + R"(, from: "out", to: "base" })");
  ASSERT_TRUE(editor.undo_step());
  EXPECT_EQ(name(id), "out");
}

TEST_F(NameField, ControlCharactersNeverGetIn) {
  const auto id = open_on(NodeType::OutputRgba{"o"});
  tap(keys::kN, U"n");
  // Tab and Escape arrive here as characters without their keys, so they are dropped and the field
  // stays open. The space and é are kept.
  type(U"a\tb\x1b\x7f\x01 c\x1f\u00e9");
  EXPECT_EQ(shown(1), "oab c\u00e9");
  enter();
  EXPECT_EQ(name(id), "oab c\u00e9");
}

TEST_F(NameField, EnterTwiceInOneFrameCommitsTwice) {
  const auto id = open_on(NodeType::OutputRgba{"out"});
  const std::size_t steps = undo_steps();
  tap(keys::kN, U"n");
  // Characters are handled in order within the frame: the first Enter commits "out1", the second
  // "out12".
  type(U"1\r2\r");
  EXPECT_EQ(undo_steps(), steps + 2);
  EXPECT_EQ(name(id), "out12");
  EXPECT_EQ(edit_state(), EditState::Outer);
}

TEST_F(NameField, ADuplicateNameGetsTheCoresSuffix) {
  add_active(NodeType::OutputRgba{"taken"});
  const auto id = open_on(NodeType::OutputRgba{"out"});
  tap(keys::kN, U"n");
  tap(keys::kBackspace, U"\b\b\b");
  type(U"taken");
  enter();
  EXPECT_NE(name(id), "taken");
  // Finding it at position 0 means the name still begins with the typed text.
  EXPECT_EQ(name(id).rfind("taken", 0), 0u);
}

}  // namespace
}  // namespace tavrel::edit_node::name
