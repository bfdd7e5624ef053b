#pragma once
// The image tools the benchmarks are held against, run as commands as a user would run them
// (Debian's libvips-tools, which scripts/bench installs, and ImageMagick), and this program
// run again in a process of its own.

#include <optional>
#include <string>
#include <vector>

namespace tavrel_benches {

// The median wall time of `repetitions` runs of `vips <arguments>`; nothing when the tool
// is missing or a run fails.
std::optional<double> vips_seconds(const std::string& arguments, int repetitions = 5);

// The wall time of one run of `command`, its output dropped; nothing when it fails.
std::optional<double> command_seconds(const std::string& command);

// ImageMagick's program that reads and writes files (version 7's `magick`, else version 6's
// `convert`), or nothing without one.
std::optional<std::string> imagemagick();

// This benchmark program run with `arguments` in a new process, and the `count` numbers it
// prints; nothing when it fails.
std::optional<std::vector<double>> run_self(const std::string& arguments, std::size_t count);

// The median of the figures (which it sorts).
double median(std::vector<double>& figures);

}  // namespace tavrel_benches
