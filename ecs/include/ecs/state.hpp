#pragma once
// State machines over value types (enums, or structs with a payload), stepped by the update
// stage one pass at a time. A request made in one pass is carried out over the next passes of
// the same frame: the old value's exit systems, then the new value's enter systems, then its
// update systems. Update systems run at most once per frame for each value the state settles
// on, however other state machines step.

#include <concepts>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <utility>

#include "ecs/world.hpp"

namespace ecs {

enum class StateError {
  // A set request while another change is pending.
  AlreadyPending,
  // The request names the current value.
  AlreadyCurrent,
};
std::string debug_text(const StateError& e);

template <class S>
concept StateValue = std::copyable<S> && std::equality_comparable<S>;

enum class StatePhase {
  Stable,
  Exiting,
  Entering,
};

// The machine itself, stored as a resource; systems reach it through `State<S>`.
template <StateValue S>
struct StateMachine {
  explicit StateMachine(S initial) : current(std::move(initial)) {}

  S current;
  std::optional<S> pending;
  // The value being changed to while exiting.
  std::optional<S> next;
  // The initial value is entered on the first pass.
  StatePhase phase = StatePhase::Entering;
  // Whether the update systems of the current value have yet to run this frame.
  bool update_due = true;
  // How many times a value was entered, the initial one included: the systems gated on the
  // state see from it that their value was left and entered again since their previous run.
  std::uint64_t entries = 1;

  void begin_frame() { update_due = true; }

  // Steps the machine after a pass of the update stage.
  void end_pass() {
    switch (phase) {
      case StatePhase::Exiting:
        current = std::move(*next);
        next.reset();
        phase = StatePhase::Entering;
        ++entries;
        // A request made while exiting that names the value now entered is already met.
        if (pending && *pending == current) pending.reset();
        break;
      case StatePhase::Entering:
        phase = StatePhase::Stable;
        update_due = true;
        break;
      case StatePhase::Stable:
        update_due = false;
        break;
    }
    if (phase == StatePhase::Stable && pending) {
      next = std::move(pending);
      pending.reset();
      phase = StatePhase::Exiting;
    }
  }

  bool needs_pass() const { return phase != StatePhase::Stable || update_due; }

  bool entering(const S& v) const { return phase == StatePhase::Entering && current == v; }
  bool exiting(const S& v) const { return phase == StatePhase::Exiting && current == v; }
  // `once_per_frame` is the update stage's rule; other stages only need the value settled.
  bool updating(const S& v, bool once_per_frame) const {
    return phase == StatePhase::Stable && (update_due || !once_per_frame) && current == v;
  }
};

// Access to one state machine.
template <StateValue S>
class State {
 public:
  explicit State(StateMachine<S>& machine) : machine_(&machine) {}

  // The value the state has; during an exit pass still the value being left.
  const S& current() const { return machine_->current; }
  const std::optional<S>& pending() const { return machine_->pending; }

  // Refused while a change is pending, and when naming the current value.
  std::expected<void, StateError> set(S value) {
    if (machine_->pending) return std::unexpected(StateError::AlreadyPending);
    return replace(std::move(value));
  }
  // Overwrites a pending request; refused when naming the current value.
  std::expected<void, StateError> replace(S value) {
    if (value == machine_->current) return std::unexpected(StateError::AlreadyCurrent);
    machine_->pending = std::move(value);
    return {};
  }

 private:
  StateMachine<S>* machine_;
};

// The state machine of `S` in the world, for exclusive systems and deferred commands.
template <StateValue S>
std::optional<State<S>> state(World& world) {
  auto m = world.resource_mut<StateMachine<S>>();
  if (!m) return std::nullopt;
  return State<S>(m->get_mut());
}

}  // namespace ecs
