#pragma once
// Runs a program with an argument vector (no shell) and collects what it prints.

#include <expected>
#include <string>
#include <vector>

namespace shell {

struct ProcessOutput {
  int exit_code = 0;
  std::string out;
  std::string err;
};

// argv[0] is looked up in PATH unless it holds a slash. extra_env entries ("NAME=value") are
// added to this process's environment, replacing variables of the same name. The error text
// says why the program could not be run or did not exit normally.
std::expected<ProcessOutput, std::string> run_process(const std::vector<std::string>& argv,
                                                      const std::vector<std::string>& extra_env = {});

}  // namespace shell
