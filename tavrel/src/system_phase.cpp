/*
 * Defines the order of the phases that systems are grouped in: Input, Setup, Update, Apply.
 * Plugins start from phase_set and add their systems to the result.
 */
#include "tavrel/system_phase.hpp"

namespace tavrel {

std::string debug_text(SystemPhase phase) {
  switch (phase) {
    case SystemPhase::Input:
      return "Input";
    case SystemPhase::Setup:
      return "Setup";
    case SystemPhase::Update:
      return "Update";
    case SystemPhase::Apply:
      return "Apply";
  }
  return "Input";
}

std::string debug_text(AmbiguitySet) { return "AmbiguitySet"; }

// Each phase names only its direct predecessor; the longer order follows from the chain. A new
// phase needs its own case here, or its set would carry no order.
ecs::SystemSet phase_set(SystemPhase phase) {
  ecs::SystemSet set;
  set.label(phase).in_ambiguity_set(AmbiguitySet{});
  switch (phase) {
    case SystemPhase::Input:
      break;
    case SystemPhase::Setup:
      set.after(SystemPhase::Input);
      break;
    case SystemPhase::Update:
      set.after(SystemPhase::Setup);
      break;
    case SystemPhase::Apply:
      set.after(SystemPhase::Update);
      break;
  }
  return set;
}

}  // namespace tavrel
