/*
 * Turns a state error into its name, with "StateError" for a value outside the enum.
 */
#include "ecs/state.hpp"

namespace ecs {

std::string debug_text(const StateError& e) {
  switch (e) {
    case StateError::AlreadyPending:
      return "AlreadyPending";
    case StateError::AlreadyCurrent:
      return "AlreadyCurrent";
  }
  return "StateError";
}

}  // namespace ecs
