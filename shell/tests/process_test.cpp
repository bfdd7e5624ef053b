/*
 * Runs small shell commands through run_process and checks what it collects and what it counts as
 * an error. A non-zero exit is still a result; a program that cannot start or is killed by a
 * signal is an error.
 */
#include "shell/process.hpp"

#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(RunProcess, CollectsBothStreamsAndTheExitCode) {
  auto r = run_process({"sh", "-c", "printf out; printf err >&2; exit 3"});
  ASSERT_TRUE(r.has_value()) << r.error();
  EXPECT_EQ(r->out, "out");
  EXPECT_EQ(r->err, "err");
  EXPECT_EQ(r->exit_code, 3);
}

TEST(RunProcess, LargeOutputOnBothStreamsDoesNotDeadlock) {
  // More than a pipe usually holds. A parent reading stdout to its end first would wait for ever
  // while the child is stuck writing stderr.
  auto r = run_process({"sh", "-c", "head -c 200000 /dev/zero; head -c 200000 /dev/zero >&2"});
  ASSERT_TRUE(r.has_value()) << r.error();
  EXPECT_EQ(r->out.size(), 200000u);
  EXPECT_EQ(r->err.size(), 200000u);
}

TEST(RunProcess, EnvironmentAdditionsReplaceExistingVariables) {
  auto r = run_process({"sh", "-c", "printf %s \"$HOME\""}, {"HOME=/elsewhere"});
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->out, "/elsewhere");
}

TEST(RunProcess, FailuresToRunAreErrors) {
  EXPECT_FALSE(run_process({}).has_value());
  EXPECT_FALSE(run_process({"no-such-program-anywhere"}).has_value());
  EXPECT_FALSE(run_process({"/etc/hostname"}).has_value());  // not executable
  // The shell kills itself, so it ends by a signal and has no exit code to report.
  EXPECT_FALSE(run_process({"sh", "-c", "kill -9 $$"}).has_value());
}

}  // namespace
}  // namespace shell
