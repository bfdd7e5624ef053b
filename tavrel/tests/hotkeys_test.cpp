/*
 * Presses keys in a headless editor and checks which tool state or undo command they ask for. A
 * recording system added by the fixture copies the pending tool and the command queue in the
 * middle of each frame, before they are consumed, and `press` hands that copy to the test. The
 * tables cover chords without a tool; the other tests cover an active tool, cancelling, first
 * person, quitting and loss of focus.
 */
#include "tavrel/hotkeys.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/editor_fixture.hpp"
#include "tavrel/camera.hpp"
#include "tavrel/system_phase.hpp"

namespace tavrel::hotkeys {
namespace {

using test::EditorFixture;
namespace keys = test::keys;

// What the hotkeys asked for in a frame, seen right after the input phase.
struct Requests {
  // Empty means no change was asked for. That differs from ToolState::None, which is a request to
  // leave the current tool.
  std::optional<ToolState> tool;
  std::vector<std::string> commands;
};

class Hotkeys : public ::testing::Test {
 protected:
  Hotkeys() {
    // The lambda holds its own shared_ptr to the record, so the system can go on writing for as
    // long as the app lives, even after the fixture's pointer is gone.
    editor.headless().app().add_system_set(
        phase_set(SystemPhase::Setup)
            .with_system([seen = seen_](ecs::State<ToolState> tool, ecs::Res<undo::UndoCommandManager> manager) {
              seen->tool = tool.pending();
              // The system runs again in later frames, so the list must be emptied or it would
              // pile up commands.
              seen->commands.clear();
              for (const auto& command : manager->command_queue) seen->commands.push_back(command->debug_text());
            }));
  }

  // Presses the keys in one frame (the last ones in the order given) and releases them in the next.
  Requests press(const std::vector<std::uint32_t>& codes) {
    for (std::uint32_t code : codes) editor.press_key(code);
    editor.step();
    // Copied before the release: the next step runs the recording system again and overwrites the
    // record.
    Requests requests = *seen_;
    for (std::uint32_t code : codes) editor.release_key(code);
    editor.step();
    return requests;
  }

  EditorFixture editor;
  // Set by its initializer before the constructor body runs, so the lambda there captures a valid
  // pointer.
  std::shared_ptr<Requests> seen_ = std::make_shared<Requests>();
};

TEST_F(Hotkeys, KeysWithModifiersRequestTools) {
  using K = std::vector<std::uint32_t>;
  // The rows share one editor, so each must end with no tool and no key held. Extra modifiers
  // matter in some chords only: Ctrl+Alt+E still exports like Ctrl+E, while Shift turns the flag
  // of ExportOutputs to true.
  struct Case {
    K keys;
    std::optional<ToolState> tool;
  };
  const Case cases[] = {
      {K{keys::kTab}, ToolState::EditNode},
      {K{keys::kLeftShift, keys::kTab}, ToolState::EditNode},
      {K{keys::kLeftCtrl, keys::kLeftShift, keys::kE}, ToolState::ExportOutputs(true)},
      {K{keys::kLeftCtrl, keys::kE}, ToolState::ExportOutputs(false)},
      {K{keys::kLeftCtrl, keys::kLeftAlt, keys::kE}, ToolState::ExportOutputs(false)},
      {K{keys::kLeftShift, keys::kLeftAlt, keys::kE}, ToolState::Export},
      {K{keys::kRightShift, keys::kLeftAlt, keys::kE}, ToolState::Export},
      // Right Alt gives no code, so it is no Alt.
      {K{keys::kLeftShift, keys::kRightAlt, keys::kE}, std::nullopt},
      {K{keys::kLeftAlt, keys::kE}, std::nullopt},
      {K{keys::kE}, std::nullopt},
      {K{keys::kLeftShift, keys::kA}, ToolState::Add},
      {K{keys::kLeftCtrl, keys::kLeftShift, keys::kA}, ToolState::Add},
      {K{keys::kA}, std::nullopt},
      {K{keys::kLeftCtrl, keys::kLeftShift, keys::kZ}, ToolState::Redo},
      {K{keys::kLeftCtrl, keys::kZ}, ToolState::Undo},
      {K{keys::kRightCtrl, keys::kZ}, ToolState::Undo},
      {K{keys::kZ}, std::nullopt},
      {K{keys::kLeftShift, keys::kZ}, std::nullopt},
      {K{keys::kF12}, ToolState::Process},
      {K{keys::kQ}, std::nullopt},
      // Several keys in one frame are scanned in ascending code order: Tab (15) before A (30).
      {K{keys::kLeftShift, keys::kA, keys::kTab}, ToolState::EditNode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    const Requests requests = press(c.keys);
    EXPECT_EQ(requests.tool, c.tool);
    // Tools are asked for through the state, so undo and redo too must leave the command queue
    // empty in this frame.
    EXPECT_TRUE(requests.commands.empty());
    // Back to no tool for the next case.
    if (editor.tool_state() != ToolState::None) press({keys::kEscape});
    // A leftover tool would block the hotkeys of all later rows, so the test stops here.
    ASSERT_EQ(editor.tool_state(), ToolState::None);
  }
}

TEST_F(Hotkeys, WhileAToolIsActiveOnlyTheCancelKeysAct) {
  press({keys::kF12});
  ASSERT_EQ(editor.tool_state(), ToolState::Process);
  // Each of these but X is shown above to request a tool when none is active, so the silence here
  // comes from the active tool.
  for (const auto& chord : std::vector<std::vector<std::uint32_t>>{
           {keys::kLeftCtrl, keys::kZ}, {keys::kTab}, {keys::kLeftShift, keys::kA}, {keys::kX}}) {
    const Requests requests = press(chord);
    EXPECT_FALSE(requests.tool.has_value());
    EXPECT_TRUE(requests.commands.empty());
    EXPECT_EQ(editor.tool_state(), ToolState::Process);
  }
  const Requests escape = press({keys::kEscape});
  // Escape does two things in the same frame: it asks for no tool and queues UndoCancel.
  EXPECT_EQ(escape.tool, ToolState::None);
  EXPECT_EQ(escape.commands, std::vector<std::string>{"UndoCancel"});
  EXPECT_EQ(editor.tool_state(), ToolState::None);

  press({keys::kF12});
  // The right button is the other cancel key and needs a tool to act on, so Process is entered
  // again first.
  editor.click(shell::MouseButton::Right, {0.0f, 0.0f});
  EXPECT_EQ(editor.tool_state(), ToolState::None);
}

TEST_F(Hotkeys, CancelKeysDoNothingWithoutATool) {
  const Requests escape = press({keys::kEscape});
  EXPECT_FALSE(escape.tool.has_value());
  EXPECT_TRUE(escape.commands.empty());
  // `press` handles key codes only, so the button is driven by hand and the record is read
  // directly after the step.
  editor.headless().press_mouse(shell::MouseButton::Right);
  editor.step();
  EXPECT_TRUE(seen_->commands.empty());
  EXPECT_FALSE(seen_->tool.has_value());
}

TEST_F(Hotkeys, TheGraveKeyTogglesFirstPersonInEveryTool) {
  using camera::FirstPersonState;
  press({keys::kGrave});
  EXPECT_EQ(*editor.headless().state<FirstPersonState>(), FirstPersonState::On);
  // The second toggle happens inside Process, and the tool must survive it.
  press({keys::kF12});
  press({keys::kGrave});
  EXPECT_EQ(*editor.headless().state<FirstPersonState>(), FirstPersonState::Off);
  EXPECT_EQ(editor.tool_state(), ToolState::Process);
}

TEST_F(Hotkeys, CtrlQQuitsInEveryTool) {
  for (bool in_a_tool : {false, true}) {
    // Quitting ends the app, so each round gets an editor of its own instead of the fixture's.
    EditorFixture quitting;
    if (in_a_tool) {
      quitting.tap_key(keys::kF12);
      ASSERT_EQ(quitting.tool_state(), ToolState::Process);
    }
    // Q alone comes first and must not quit. The tap also releases it, so the chord below starts
    // with a new press.
    quitting.tap_key(keys::kQ);
    EXPECT_FALSE(quitting.headless().exited());
    quitting.press_key(keys::kRightCtrl);
    quitting.press_key(keys::kQ);
    quitting.step();
    EXPECT_TRUE(quitting.headless().exited());
  }
}

TEST_F(Hotkeys, KeysHeldWhenTheWindowLostFocusDoNotStayHeld) {
  // Shift+Alt+E, as before a native dialog; the releases happen while the window is away.
  for (std::uint32_t code : {keys::kLeftShift, keys::kLeftAlt}) editor.press_key(code);
  editor.step();
  editor.headless().set_focus(false);
  editor.step();
  editor.headless().set_focus(true);
  editor.step();
  // Both modifiers must be dropped although no release event ever arrived. If they stayed held,
  // the plain E below would count as Shift+Alt+E and request Export.
  EXPECT_TRUE(editor.scan_input().pressed.empty());
  const Requests plain_e = press({keys::kE});
  EXPECT_FALSE(plain_e.tool.has_value());
}

}  // namespace
}  // namespace tavrel::hotkeys
