#include "tavrel/none_tool.hpp"

#include "tavrel/system_phase.hpp"
#include "tavrel/tool_state.hpp"

namespace tavrel::none_tool {

namespace {

// Empties `Instructions`, so the help text shows the hotkey list.
void restore_instructions(ecs::ResMut<instruction::Instructions> instructions) {
  instructions.get_mut().sections.clear();
}

// Empties the just-pressed and just-released keys.
void reset_input(ecs::ResMut<ScanCodeInput> input) { input.get_mut().clear_just(); }
}  // namespace

void NoneToolPlugin::build(ecs::App& app) const {
  app.add_system_set(phase_set(SystemPhase::Update)
                         .on_enter(ToolState::None)
                         .with_system(ECS_SYSTEM(none_tool::restore_instructions))
                         .with_system(ECS_SYSTEM(none_tool::reset_input)));
}

}  // namespace tavrel::none_tool
