/*
 * Checks what the text fields of the node editor share: which characters reach them, and which
 * keys work while one is open. A key press can carry a typed character as well, so opening a field
 * must not feed it that character, nor anything typed earlier. The name, size and slot fields run
 * through one table, the value field through tests of its own.
 */
#include "tavrel/edit_node/edit_node.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "edit_node/node_editor_fixture.hpp"

namespace tavrel::edit_node {
namespace {

using tavrel_core::NodeType;
namespace keys = test::keys;

class TextField : public ::testing::Test, protected test::NodeEditorFixture {};

// Each field opened by a key that also types a character the field would take.
struct Opening {
  const char* name;
  NodeType node_type;
  std::function<void(test::NodeEditorFixture&)> open;
  // What the field shows when opened: the node's name for the name field, nothing for the others.
  std::string initial;
};

std::vector<Opening> openings() {
  return {
      {"name", NodeType::OutputRgba{"out"}, [](auto& f) { f.tap(keys::kN, U"n"); }, "out"},
      {"size", NodeType::CombineRgba{},
       [](auto& f) {
         f.tap(keys::kR);
         f.tap(keys::digit(6), U"6");
       },
       ""},
      {"size by 0", NodeType::CombineRgba{},
       [](auto& f) {
         f.tap(keys::kR);
         f.tap(keys::keypad(0), U"0");
       },
       ""},
      {"slot", NodeType::CombineRgba{},
       [](auto& f) {
         f.tap(keys::kR);
         f.tap(keys::digit(5), U"5");
       },
       ""},
  };
}

TEST_F(TextField, TheOpeningKeyStaysOutAfterEnterAndAfterEscape) {
  for (const Opening& o : openings()) {
    SCOPED_TRACE(o.name);
    add_active(o.node_type);
    tap(keys::kTab);
    o.open(*this);
    EXPECT_EQ(shown(1), o.initial);
    // Enter on an untouched field must leave the node as it was, since the same initial text is
    // expected on reopening.
    enter();
    ASSERT_EQ(edit_state(), EditState::Outer);
    o.open(*this);
    EXPECT_EQ(shown(1), o.initial) << "after Enter";
    tap(keys::kEscape);
    ASSERT_EQ(editor.tool_state(), ToolState::None);
    // Escape closed the whole tool, so Tab has to bring back the information before the field can
    // be opened again.
    tap(keys::kTab);
    o.open(*this);
    EXPECT_EQ(shown(1), o.initial) << "after Escape";
    tap(keys::kEscape);
  }
}

TEST(TextFieldOpening, CharactersTypedBeforeTheOpeningAreGone) {
  // Typed while the information screen is open, with no field to read them: in a frame of
  // their own, or in the frame of the opening key, before it.
  for (const bool same_frame : {false, true}) {
    SCOPED_TRACE(same_frame ? "in the frame of the key" : "in the frame before");
    // A new editor for each round, so no characters or state carry over.
    test::NodeEditorFixture f;
    f.open_on(NodeType::Value{1.0f});
    if (same_frame) {
      // Queued without a frame, so the characters arrive together with the V below. The other
      // branch steps a frame of its own.
      f.editor.headless().type(U"123");
    } else {
      f.type(U"123");
    }
    f.tap(keys::kV, U"v");
    f.type(U"4");
    // Neither the 123 nor the v of the opening key got in, and the old value is not filled in
    // either.
    EXPECT_EQ(f.shown(1), "4");
  }
}

TEST_F(TextField, KeypadEnterCommits) {
  const auto id = open_on(NodeType::Value{1.0f});
  tap(keys::kV, U"v");
  type(U"2");
  // This key has its own code, different from the main Enter, but types the same character.
  tap(keys::kKeypadEnter, U"\r");
  EXPECT_EQ(edit_state(), EditState::Outer);
  EXPECT_EQ(node(id).node_type.as<NodeType::Value>()->value, 2.0f);
}

TEST_F(TextField, CtrlQStillQuitsWhileAFieldIsOpen) {
  open_on(NodeType::OutputRgba{"out"});
  tap(keys::kN, U"n");
  ASSERT_EQ(edit_state(), EditState::Name);
  editor.press_key(keys::kLeftCtrl);
  editor.press_key(keys::kQ, U"q");
  // The step returns false when the editor quits, so it is called directly; the field must not
  // swallow the q while Ctrl is held.
  EXPECT_FALSE(editor.headless().step());
}

}  // namespace
}  // namespace tavrel::edit_node
