/*
 * Tests the state machine alone, without an app or schedule. `State` is the handle through which
 * requests are made; it works on a `StateMachine` held by the caller, and a request only fills
 * `pending`. The current value moves when the machine is stepped, with `begin_frame` first and
 * `end_pass` closing each pass.
 */
#include "ecs/state.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

enum class Mode { A, B, C };

struct Case {
  const char* name;
  std::optional<Mode> pending;  // before the request
  bool replace;
  Mode value;
  // Empty when the request is expected to succeed.
  std::optional<ecs::StateError> error;
  std::optional<Mode> pending_after;
};

TEST(State, SetAndReplaceRefusalRules) {
  const Case cases[] = {
      {"set with nothing pending", std::nullopt, false, Mode::B, std::nullopt, Mode::B},
      {"set while pending", Mode::B, false, Mode::C, ecs::StateError::AlreadyPending, Mode::B},
      {"set naming the current value", std::nullopt, false, Mode::A, ecs::StateError::AlreadyCurrent, std::nullopt},
      {"replace overwrites a pending change", Mode::B, true, Mode::C, std::nullopt, Mode::C},
      {"replace naming the current value", Mode::B, true, Mode::A, ecs::StateError::AlreadyCurrent, Mode::B},
      {"replace with nothing pending", std::nullopt, true, Mode::C, std::nullopt, Mode::C},
  };
  for (const Case& c : cases) {
    ecs::StateMachine<Mode> machine(Mode::A);
    // Set directly rather than by a request, so the starting point does not depend on the calls
    // under test.
    machine.pending = c.pending;
    ecs::State<Mode> state(machine);
    auto result = c.replace ? state.replace(c.value) : state.set(c.value);
    EXPECT_EQ(result.has_value(), !c.error.has_value()) << c.name;
    // Reading `error()` from a result that holds a value is undefined, so a wrong success is
    // reported by the check above and goes no further.
    if (c.error && !result) {
      EXPECT_EQ(result.error(), *c.error) << c.name;
    }
    EXPECT_EQ(state.pending(), c.pending_after) << c.name;
    // Accepted or refused, a request leaves the current value at A.
    EXPECT_EQ(state.current(), Mode::A) << c.name;
  }
}

// The machine's own stepping: phases pass by pass, current value, and whether a request made
// during an exit pass for the value being entered is dropped.
TEST(State, StepsThroughExitEnterUpdate) {
  // The passes checked below are: enter A, update A, exit A, enter B, update B.
  ecs::StateMachine<Mode> m(Mode::A);
  m.begin_frame();
  EXPECT_TRUE(m.entering(Mode::A));
  m.end_pass();
  // The flag says whether the question comes from the update stage, where an update counts once
  // per frame.
  EXPECT_TRUE(m.updating(Mode::A, true));
  ecs::State<Mode>(m).set(Mode::B);
  m.end_pass();
  EXPECT_TRUE(m.exiting(Mode::A));
  // A value on its way out is not updating, even when asked from outside the update stage.
  EXPECT_FALSE(m.updating(Mode::A, false));
  ecs::State<Mode>(m).set(Mode::B);  // asks for what is already being entered
  m.end_pass();
  EXPECT_TRUE(m.entering(Mode::B));
  // Had the repeated request survived, B would be left with a pending change to itself.
  EXPECT_FALSE(m.pending);
  m.end_pass();
  EXPECT_TRUE(m.updating(Mode::B, true));
  m.end_pass();
  EXPECT_FALSE(m.needs_pass());
  EXPECT_FALSE(m.updating(Mode::B, true)) << "update systems run once per frame";
  EXPECT_TRUE(m.updating(Mode::B, false)) << "outside the update stage the value is simply current";
}

}  // namespace
