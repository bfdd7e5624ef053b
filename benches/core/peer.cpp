/*
 * Times the peer by launching it through the shell with its output discarded, so each figure
 * includes the start-up of the process, then reduces the runs to one median.
 */
#include "peer.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace tavrel_benches {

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

double median(std::vector<double>& figures) {
  if (figures.empty()) return 0;
  std::ranges::sort(figures);
  const std::size_t n = figures.size();
  // An even count averages the two middle figures: 1, 2, 4, 10 gives 3.
  return n % 2 == 1 ? figures[n / 2] : (figures[n / 2 - 1] + figures[n / 2]) / 2;
}

}  // namespace tavrel_benches
