/*
 * Runs shell commands to time them by the wall clock, or to read numbers from a child copy of this
 * program. A failed command yields an empty optional, so check before using a figure.
 */
#include "peer.hpp"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>

namespace tavrel_benches {

// Zero `repetitions` gives 0 rather than nothing, as the median of no runs is 0.
std::optional<double> vips_seconds(const std::string& arguments, int repetitions) {
  const std::string command = "vips " + arguments + " >/dev/null 2>&1";
  std::vector<double> runs;
  for (int i = 0; i < repetitions; ++i) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) return std::nullopt;
    runs.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return median(runs);
}

std::optional<double> command_seconds(const std::string& command) {
  const auto start = std::chrono::steady_clock::now();
  if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) return std::nullopt;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::optional<std::string> imagemagick() {
  // Debian names version 6's program by its build too; a plain `convert` may stand for it.
  for (const char* program : {"magick", "convert-im6.q16", "convert"}) {
    if (std::system(fmt::format("command -v {} >/dev/null 2>&1", program).c_str()) == 0) return program;
  }
  return std::nullopt;
}

std::optional<std::vector<double>> run_self(const std::string& arguments, std::size_t count) {
  // The path carries this process's id because `/proc/self/exe`, resolved in the shell popen
  // starts, would not name this program.
  FILE* child = ::popen(fmt::format("'/proc/{}/exe' {}", ::getpid(), arguments).c_str(), "r");
  if (child == nullptr) return std::nullopt;
  std::vector<double> numbers(count);
  bool ok = true;
  for (double& n : numbers) ok = ok && std::fscanf(child, "%lf", &n) == 1;
  // pclose stands before `&& ok` so the child is still waited for after a failed read.
  ok = ::pclose(child) == 0 && ok;
  if (!ok) return std::nullopt;
  return numbers;
}

double median(std::vector<double>& figures) {
  if (figures.empty()) return 0;
  std::ranges::sort(figures);
  const std::size_t n = figures.size();
  // Sorted figures 1, 2, 4, 9 give (2 + 4) / 2 = 3.
  return n % 2 == 1 ? figures[n / 2] : (figures[n / 2 - 1] + figures[n / 2]) / 2;
}

}  // namespace tavrel_benches
