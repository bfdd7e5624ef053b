/*
 * Checks the help text the editor draws: a welcome at first, then, once a tool has been used and
 * left, the sorted list of hotkeys. The text is built from two sections, the first free for other
 * code to fill and the second rewritten from the tool list while no tool is active.
 */
#include "tavrel/instruction.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/editor_fixture.hpp"

namespace tavrel::instruction {
namespace {

using test::EditorFixture;
namespace keys = test::keys;

// Enters the key-only tool F12 starts and leaves it with Escape: the first tool used and left.
void use_and_leave_a_tool(EditorFixture& editor) {
  // Both state changes are needed, since entering a tool alone does not bring the hotkey list. A
  // failed ASSERT leaves only this helper, not the test that called it.
  editor.tap_key(keys::kF12);
  ASSERT_EQ(editor.tool_state(), ToolState::Process);
  editor.tap_key(keys::kEscape);
  ASSERT_EQ(editor.tool_state(), ToolState::None);
}

ToolList& tool_list(EditorFixture& editor) { return editor.world().resource_mut<ToolList>()->get_mut(); }

TEST(Instruction, TheWelcomeStaysUntilTheFirstToolIsLeftThenTheHotkeysAreListed) {
  EditorFixture editor;
  editor.step(3);
  EXPECT_EQ(editor.headless().ui_texts(), std::vector<std::string>{"Welcome to Tavrel!\n\nShift A: Add node\n"});
  // The lines of the tools that are not built here, as their modules add them at start.
  for (const char* line : {"Tab: Edit active", "Shift A: Add node"}) {
    // New lines must not replace the welcome before a tool has been left. Afterwards each line is
    // shown once, in sorted order.
    tool_list(editor).lines.insert(line);
  }
  editor.step();
  EXPECT_EQ(editor.headless().ui_texts()[0], "Welcome to Tavrel!\n\nShift A: Add node\n");

  use_and_leave_a_tool(editor);
  EXPECT_EQ(editor.headless().ui_texts(),
            std::vector<std::string>{"Ctrl (Shift) E: Export outputs\nCtrl (Shift) Z: Undo & Redo\nShift A: Add "
                                     "node\nShift Alt E: Export active\nTab: Edit active\nX: Delete selected\n"});
}

TEST(Instruction, WithNoToolActiveSectionOneIsTheHotkeyList) {
  EditorFixture editor;
  use_and_leave_a_tool(editor);
  auto& instructions = editor.world().resource_mut<Instructions>()->get_mut();
  instructions.sections[0] = "upper\n";
  // This text is overwritten in the next frame, while section 0 is kept and comes out in front of
  // the list.
  instructions.sections[1] = "not shown\n";
  editor.step();
  EXPECT_EQ(editor.headless().ui_texts(),
            std::vector<std::string>{"upper\nCtrl (Shift) E: Export outputs\nCtrl (Shift) Z: Undo & Redo\n"
                                     "Shift A: Add node\nShift Alt E: Export active\nTab: Edit active\n"
                                     "X: Delete selected\n"});
}

TEST(Instruction, TheHelpTextIsWhiteAtTheTopLeft) {
  EditorFixture editor;
  const auto& ui = editor.headless().draw_list().ui;
  // Both sections belong to a single text element, which is why ui_texts() gives one joined string
  // in the tests above.
  ASSERT_EQ(ui.size(), 1u);
  EXPECT_EQ(ui[0].sections.size(), 2u);
  EXPECT_EQ(ui[0].position, (shell::Vec2{0.0f, 0.0f}));
  for (const auto& section : ui[0].sections) {
    EXPECT_EQ(section.style.color, shell::Color::white());
    EXPECT_EQ(section.style.font_size, 20.0f);
  }
}

}  // namespace
}  // namespace tavrel::instruction
