#pragma once
// The image tool the benchmarks are held against, run as a command as a user would run it
// (Debian's libvips-tools, which scripts/bench installs).

#include <optional>
#include <string>
#include <vector>

namespace tavrel_benches {

// The median wall time of `repetitions` runs of `vips <arguments>`; nothing when the tool
// is missing or a run fails.
std::optional<double> vips_seconds(const std::string& arguments, int repetitions = 5);

// The median of the figures (which it sorts).
double median(std::vector<double>& figures);

}  // namespace tavrel_benches
