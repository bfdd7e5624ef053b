#include "tavrel/instruction.hpp"

#include "tavrel/system_phase.hpp"

namespace tavrel::instruction {

namespace {

// Start-up: the help text with an empty section 0 and the welcome text in section 1.
void setup(ecs::Commands commands, ecs::ResMut<shell::AssetServer> assets) {
  const shell::TextStyle style{assets.get_mut().load_font("fonts/FiraSans-Regular.ttf"), kFontSize,
                               shell::Color::white()};
  // Offset (0, 0): drawn from the window's top-left corner over the workspace.
  commands.spawn(shell::UiText{{shell::TextSection{"", style}, shell::TextSection{kWelcome, style}}, {0.0f, 0.0f}},
                 InstructionMarker{});
}

// Copies `Instructions` into the help text when it changed since the last run (and was not
// newly inserted, so the welcome text stays until the first change).
void update_instructions(ecs::Res<Instructions> instructions, ecs::Res<ToolList> tool_list,
                         ecs::State<ToolState> tool_state,
                         ecs::Query<ecs::Mut<shell::UiText>, ecs::With<InstructionMarker>> texts) {
  // Adding the resource also counts as a change; skipping it keeps the welcome text. A change of
  // the tool list or tool state alone does not refresh the text.
  if (!instructions.is_changed() || instructions.is_added()) return;
  auto single = texts.single();
  if (!single) return;
  shell::UiText& text = std::get<0>(*single).get_mut();
  // Cleared first, so a section without a new entry does not keep its old text.
  for (auto& section : text.sections) section.value.clear();
  for (const auto& [index, value] : instructions->sections) {
    if (index < text.sections.size()) text.sections[index].value = value;
  }
  // With no tool active, the tool list replaces whatever the loop above put into section 1.
  if (tool_state.current() == ToolState::None && text.sections.size() > 1) {
    std::string list;
    for (const auto& line : tool_list->lines) list += line + "\n";
    text.sections[1].value = std::move(list);
  }
}

}  // namespace

void InstructionPlugin::build(ecs::App& app) const {
  app.init_resource<ToolList>();
  app.init_resource<Instructions>();
  app.add_startup_system(ECS_SYSTEM(instruction::setup));
  app.add_system_set(phase_set(SystemPhase::Apply)
                         .with_system(ECS_SYSTEM(instruction::update_instructions)));
}

}  // namespace tavrel::instruction
