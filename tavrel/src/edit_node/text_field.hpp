#pragma once
// What the four typed fields of the node editor share: the help text they write directly
// (section 0 the prompt, section 1 the typed text), the typed characters they read, and the
// skip flag that keeps each opening's first run from reading.

#include <functional>
#include <string>

#include "ecs/events.hpp"
#include "ecs/local.hpp"
#include "ecs/query.hpp"
#include "ecs/resource.hpp"
#include "ecs/state.hpp"
#include "ecs/system.hpp"
#include "shell/input_events.hpp"
#include "shell/text.hpp"
#include "tavrel/edit_node/edit_state.hpp"
#include "tavrel/instruction.hpp"

namespace tavrel::edit_node {

using HelpTexts = ecs::Query<ecs::Mut<shell::UiText>, ecs::With<instruction::InstructionMarker>>;
using TypedChars = ecs::EventReader<shell::ReceivedCharacter>;
using EditStates = ecs::Res<ecs::StateMachine<EditState>>;

inline constexpr char32_t kBackspace = 8;
inline constexpr char32_t kEnter = 13;

// The help text when there is exactly one and it has both sections.
shell::UiText* help_text(HelpTexts& texts);

// The skip flag's rule. The update system also runs in the pass that opens its field, only to
// clear the flag there; the run after finds it clear, sets it and reads nothing. Whether
// this run reads.
bool field_reads(bool& skip, const ecs::StateMachine<EditState>& states, EditState field);

// The common loop over the characters not read before: accepted ones appended to `typed`,
// 8 removes its last character, 13 commits (`commit` with the text, then back to the
// information screen and the skip flag cleared); the rest is ignored.
void read_typed(TypedChars& chars, std::string& typed, const std::function<bool(char32_t)>& accepts,
                const std::function<void(const std::string&)>& commit, ecs::State<EditState>& edit_state, bool& skip);

// The UTF-8 form of one character.
std::string utf8(char32_t c);

// A field's update system, run on entering its field and every frame while it is open; it
// reads only the characters typed after its field was opened.
inline ecs::SystemConfig field_update_system(EditState field, ecs::SystemConfig system) {
  system.gate(
      [field](ecs::World& world, bool once_per_frame) {
        auto states = world.resource<ecs::StateMachine<EditState>>();
        return states && (states->get().entering(field) || states->get().updating(field, once_per_frame));
      },
      ecs::entry_count<EditState>());
  return system;
}

}  // namespace tavrel::edit_node
