#pragma once
// The labels that order the editor's systems inside the update stage.

#include <cstdint>
#include <string>

#include "ecs/system.hpp"

namespace tavrel {

// In running order: each phase runs after the one before it.
enum class SystemPhase : std::uint8_t { Input, Setup, Update, Apply };
std::string debug_text(SystemPhase phase);

// Marks systems whose mutual order within a phase does not matter; adds no ordering.
struct AmbiguitySet {};
std::string debug_text(AmbiguitySet);

// A set labelled with the phase, after the phase before it, in the ambiguity set: how every
// phased set of the editor is declared.
ecs::SystemSet phase_set(SystemPhase phase);

}  // namespace tavrel
