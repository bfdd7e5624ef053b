#pragma once
// The hotkeys: tools started while no tool is active, the cancel keys of every tool, the
// first-person toggle, and Ctrl+Q.

#include "ecs/app.hpp"
#include "ecs/events.hpp"
#include "ecs/resource.hpp"
#include "ecs/state.hpp"
#include "shell/input_events.hpp"
#include "shell/plugin.hpp"
#include "tavrel/camera.hpp"
#include "tavrel/scan_code_input.hpp"
#include "tavrel/tool_state.hpp"
#include "tavrel/undo/undo_command_manager.hpp"

namespace tavrel::hotkeys {

bool ctrl_held(const ScanCodeInput& input);
bool shift_held(const ScanCodeInput& input);
bool alt_held(const ScanCodeInput& input);

struct HotkeysPlugin {
  void build(ecs::App& app) const;
};

}  // namespace tavrel::hotkeys
