/*
 * Checks the values that drive the editor's tools and the order of its systems: their debug texts,
 * their equality, and the tool the editor begins with. The texts and the comparisons need no
 * editor; the starting tool is read from a fixture.
 */
#include "tavrel/tool_state.hpp"

#include <gtest/gtest.h>

#include "support/editor_fixture.hpp"
#include "tavrel/system_phase.hpp"

namespace tavrel {
namespace {

TEST(ToolState, DebugTextsAndEqualityWithThePayload) {
  struct Case {
    ToolState state;
    const char* text;
  };
  const Case cases[] = {
      {ToolState::Add, "Add"},
      {ToolState::BoxSelect, "BoxSelect"},
      {ToolState::EditNode, "EditNode"},
      {ToolState::Export, "Export"},
      {ToolState::ExportOutputs(true), "ExportOutputs(true)"},
      {ToolState::ExportOutputs(false), "ExportOutputs(false)"},
      {ToolState::Grab(GrabToolType::Node), "Grab(Node)"},
      {ToolState::Grab(GrabToolType::Slot), "Grab(Slot)"},
      {ToolState::None, "None"},
      {ToolState::Process, "Process"},
      {ToolState::Redo, "Redo"},
      {ToolState::Undo, "Undo"},
  };
  // Each case is compared with all twelve, itself included, and must equal just itself. Comparing
  // addresses gives the expected answer, so a new row needs no further expectations, but two rows
  // must not hold the same value.
  for (const Case& a : cases) {
    EXPECT_EQ(debug_text(a.state), a.text);
    // Every value differs from every other, payloads included.
    for (const Case& b : cases) EXPECT_EQ(a.state == b.state, &a == &b) << a.text << " vs " << b.text;
  }
}

TEST(ToolState, TheEditorStartsWithNoTool) {
  // The fixture is built but not started, so the value read is the one the state is registered
  // with, before any frame could change it.
  test::EditorFixture editor({.start = false});
  ASSERT_NE(editor.headless().state<ToolState>(), nullptr);
  EXPECT_EQ(*editor.headless().state<ToolState>(), ToolState::None);
}

TEST(SystemPhase, DebugTexts) {
  EXPECT_EQ(debug_text(SystemPhase::Input), "Input");
  EXPECT_EQ(debug_text(SystemPhase::Setup), "Setup");
  EXPECT_EQ(debug_text(SystemPhase::Update), "Update");
  EXPECT_EQ(debug_text(SystemPhase::Apply), "Apply");
  EXPECT_EQ(debug_text(AmbiguitySet{}), "AmbiguitySet");
}

}  // namespace
}  // namespace tavrel
