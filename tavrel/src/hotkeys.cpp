/*
 * Turns key presses into tool changes, undo commands and the exit event. In the input phase, focus
 * handling runs first and may drop this frame's presses; the hotkey system then reads what is
 * left. With no tool active it looks for a delete key or a key that starts a tool, and with a tool
 * active it looks only for a cancel. The first-person toggle and Ctrl+Q work in either case.
 */
#include "tavrel/hotkeys.hpp"

#include <memory>
#include <optional>
#include <vector>

#include "ecs/events.hpp"
#include "ecs/resource.hpp"
#include "ecs/schedule.hpp"
#include "ecs/state.hpp"
#include "shell/input_events.hpp"
#include "shell/plugin.hpp"
#include "tavrel/camera.hpp"
#include "tavrel/delete_tool.hpp"
#include "tavrel/scan_code_input.hpp"
#include "tavrel/system_phase.hpp"
#include "tavrel/tool_state.hpp"
#include "tavrel/undo/undo_command_manager.hpp"

namespace tavrel::hotkeys {
namespace sc = scan_codes;

namespace {

bool ctrl_held(const ScanCodeInput& input) {
  return input.is_pressed(sc::kLeftCtrl) || input.is_pressed(sc::kRightCtrl);
}
bool shift_held(const ScanCodeInput& input) {
  return input.is_pressed(sc::kLeftShift) || input.is_pressed(sc::kRightShift);
}
bool alt_held(const ScanCodeInput& input) { return input.is_pressed(sc::kLeftAlt) || input.is_pressed(sc::kSecondAlt); }

// The tool a key requests with the held modifiers, if any.
std::optional<ToolState> tool_for(ScanCode code, const ScanCodeInput& input) {
  const bool ctrl = ctrl_held(input);
  const bool shift = shift_held(input);
  switch (code) {
    case sc::kTab:
      return ToolState::EditNode;
    case sc::kE:
      // Ctrl is tested first, so Ctrl+Alt+Shift+E gives ExportOutputs(true); Export needs
      // Alt+Shift without Ctrl.
      if (ctrl) return ToolState::ExportOutputs(shift);
      if (alt_held(input) && shift) return ToolState::Export;
      return std::nullopt;
    case sc::kA:
      if (shift) return ToolState::Add;
      return std::nullopt;
    case sc::kZ:
      // Z without Ctrl requests nothing; Shift only chooses between redo and undo.
      if (ctrl) return shift ? ToolState::Redo : ToolState::Undo;
      return std::nullopt;
    case sc::kF12:
      return ToolState::Process;
    default:
      return std::nullopt;
  }
}

}  // namespace

namespace {

// A lost focus drops the keys pressed and released this frame; held keys stay.
void focus_change(ecs::EventReader<shell::WindowFocused> focus, ecs::ResMut<ScanCodeInput> input) {
  // Once set it stays set, so a loss counts even if a later event of the same batch regains the
  // focus.
  bool lost = false;
  for (const auto& event : focus.read()) lost = lost || !event.focused;
  if (lost) input.get_mut().clear_just();
}

void hotkeys(ecs::ResMut<ScanCodeInput> input, ecs::Res<shell::MouseInput> mouse, ecs::State<ToolState> tool_state,
             ecs::State<camera::FirstPersonState> first_person, ecs::ResMut<undo::UndoCommandManager> manager) {
  if (input->is_just_pressed(sc::kGrave)) {
    using camera::FirstPersonState;
    const FirstPersonState other =
        first_person.current() == FirstPersonState::Off ? FirstPersonState::On : FirstPersonState::Off;
    (void)first_person.set(other);
  }

  if (tool_state.current() == ToolState::None) {
    // Ascending code order (the set's own), so several keys of one frame act reproducibly.
    const std::vector<ScanCode> codes(input->just_pressed.begin(), input->just_pressed.end());
    // Walking the copy keeps the loop valid when `clear_just_pressed` changes the set. Keys that
    // request no tool are passed over, and the first that does ends the scan.
    for (ScanCode code : codes) {
      // Deleting ends no scan: each delete key pressed queues its own step.
      if (code == sc::kX || code == sc::kDelete) {
        undo::UndoCommandManager& m = manager.get_mut();
        m.push_back(std::make_unique<delete_tool::DeleteSelected>());
        m.push_back(std::make_unique<undo::Checkpoint>());
        continue;
      }
      if (const std::optional<ToolState> tool = tool_for(code, *input)) {
        (void)tool_state.set(*tool);
        // The key is used up here, so a system that checks for new presses later in the frame does
        // not act on it again.
        input.get_mut().clear_just_pressed(code);
        break;
      }
    }
    // The cancel below is thus reached only with a tool active; Escape does nothing here in the
    // None state.
    return;
  }

  if (input->is_just_pressed(sc::kEscape) || mouse->just_pressed(shell::MouseButton::Right)) {
    // Added at the back, behind the commands already queued.
    manager.get_mut().push_back(std::make_unique<undo::UndoCancel>());
    (void)tool_state.replace(ToolState::None);
  }
}

// Post-update: Ctrl+Q ends the program, whatever the tool.
void quit_hotkey(ecs::Res<ScanCodeInput> input, ecs::EventWriter<ecs::AppExit> exit) {
  // Q must be newly pressed while Ctrl is down; pressing Ctrl with Q already held does not quit.
  if (ctrl_held(*input) && input->is_just_pressed(sc::kQ)) exit.send({});
}

}  // namespace

void HotkeysPlugin::build(ecs::App& app) const {
  // The chain order matters: keys pressed in the frame of a lost focus must be gone before hotkeys
  // reads them.
  app.add_system_set(
      phase_set(SystemPhase::Input)
          .with_system(
              ECS_SYSTEM(hotkeys::focus_change).chain(ECS_SYSTEM(hotkeys::hotkeys))));
  app.add_system_to_stage(ecs::Stage::PostUpdate, ECS_SYSTEM(hotkeys::quit_hotkey));
}

}  // namespace tavrel::hotkeys
