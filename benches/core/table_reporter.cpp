/*
 * Turns finished runs into rows of text and holds them back until the end, when they can be sorted
 * into groups. The library calls ReportContext first, then ReportRuns as results arrive, and
 * Finalize last. What a row shows beyond its time comes from the run's counters, looked up by
 * name, and from its label, which carries the units. Rows and the tally of targets build up in the
 * reporter between those calls.
 */
#include "table_reporter.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>

#include "figures.hpp"

namespace tavrel_benches {

namespace {

constexpr int name_width = 40;

double seconds_per_unit(benchmark::TimeUnit unit) {
  switch (unit) {
    case benchmark::kNanosecond:
      return 1e-9;
    case benchmark::kMicrosecond:
      return 1e-6;
    case benchmark::kMillisecond:
      return 1e-3;
    case benchmark::kSecond:
      return 1.0;
  }
  return 1.0;
}

std::string time_text(double seconds) {
  if (seconds < 1e-3) return fmt::format("{:.1f} us", seconds * 1e6);
  if (seconds < 1.0) return fmt::format("{:.2f} ms", seconds * 1e3);
  return fmt::format("{:.2f} s", seconds);
}

std::string display_name(const benchmark::BenchmarkReporter::Run& run) {
  std::string name = run.benchmark_name();
  if (name.starts_with("BM_")) name.erase(0, 3);
  // How each row was timed is the benchmark's business, not the reader's.
  for (const char* suffix : {"/manual_time", "/real_time"}) {
    // Only the suffix itself is cut, so whatever follows it in the name survives.
    const auto at = name.find(suffix);
    if (at != std::string::npos) name.erase(at, std::string(suffix).size());
  }
  // A setting runs to the next slash or the end of the name, and the search starts one past its
  // own leading slash. WritePngRgba/iterations:5/manual_time has already lost its last part above
  // and becomes WritePngRgba here.
  for (const char* setting : {"/iterations:", "/min_warmup_time:"}) {
    if (const auto at = name.find(setting); at != std::string::npos) {
      const auto end = name.find('/', at + 1);
      name.erase(at, end == std::string::npos ? std::string::npos : end - at);
    }
  }
  return name;
}

// The baseline first, then kernels, conversions, resizing, files, the cache, the engine and
// the editor.
std::size_t group_of(const std::string& name) {
  // The first matching prefix wins, so ResizePng4096To1024Lanczos3 joins the Resize group, 5. A
  // name matching none gets 12 and sorts last.
  static constexpr const char* order[] = {"Copy",   "Mix",    "HeightToNormal", "ToU8",  "AsKind", "Resize",
                                          "Decode", "Write",  "Cache",          "Engine", "Lattice", "Editor"};
  for (std::size_t i = 0; i < std::size(order); ++i) {
    if (name.starts_with(order[i])) return i;
  }
  return std::size(order);
}

// Null means the counter was not set. The pointer reaches into the run's own map, so it must not
// outlive the run.
const benchmark::Counter* find(const benchmark::UserCounters& counters, const char* name) {
  const auto it = counters.find(name);
  return it == counters.end() ? nullptr : &it->second;
}

}  // namespace

bool TableReporter::ReportContext(const Context& context) {
  std::ostream& out = GetOutputStream();
  out << fmt::format("Tavrel benchmarks: {} processors, {} MHz; copy baseline now {:.2f} GB/s, measured again after each kernel\n",
                     std::thread::hardware_concurrency(), static_cast<long>(context.cpu_info.cycles_per_second / 1e6),
                     copy_bytes_per_second() * 1e-9);
  out.flush();
  return true;
}

void TableReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    std::string name = display_name(run);
    if (run.run_type == Run::RT_Aggregate) name += "_" + run.aggregate_name;
    GetErrorStream() << "  done: " << name << std::endl;
    // A failed run has no usable figures, so it gets an error row and counts neither as met nor as
    // missed.
    if (run.error_occurred) {
      rows_.push_back({group_of(name), fmt::format("{:<{}} error: {}\n", name, name_width, run.error_message)});
      continue;
    }
    const std::string& label = run.report_label;
    // A label such as "MP/s|of vips avg" holds the figure's unit and then the ratio's wording.
    // Without a bar the whole label is the unit.
    const auto bar = label.find('|');
    const std::string unit = label.substr(0, bar);
    const std::string against = bar == std::string::npos ? "" : label.substr(bar + 1);

    // The library gives the time per iteration in the benchmark's own unit: 250 from a millisecond
    // benchmark becomes 0.25 s here and prints as 250.00 ms.
    const double seconds = run.GetAdjustedRealTime() * seconds_per_unit(run.time_unit);
    std::string figure;
    if (const auto* f = find(run.counters, "figure")) figure = fmt::format("{:.2f} {}", f->value, unit);
    std::string ratio;
    std::string target;
    if (const auto* r = find(run.counters, "ratio")) {
      ratio = fmt::format("{:.2f} {}", r->value, against);
      const auto* at_least = find(run.counters, "at_least");
      const auto* at_most = find(run.counters, "at_most");
      // A ratio with neither bound is printed without a verdict. Should both be set, the lower
      // bound alone decides.
      if (at_least || at_most) {
        const bool met = at_least ? r->value >= at_least->value : r->value <= at_most->value;
        (met ? met_ : missed_) += 1;
        target = fmt::format("{} {:.2f} {}", at_least ? ">=" : "<=", at_least ? at_least->value : at_most->value,
                             met ? "met" : "MISSED");
      }
    }
    rows_.push_back({group_of(name), fmt::format("{:<{}} {:>10}  {:>16}  {:>24}  {}\n", name, name_width,
                                                 time_text(seconds), figure, ratio, target)});
  }
}

void TableReporter::Finalize() {
  std::ostream& out = GetOutputStream();
  out << fmt::format("{:<{}} {:>10}  {:>16}  {:>24}  {}\n", "benchmark", name_width, "time", "figure", "ratio",
                     "target");
  // The sort must be stable to keep the rows of one group in the order they ran.
  std::stable_sort(rows_.begin(), rows_.end(), [](const Row& a, const Row& b) { return a.group < b.group; });
  for (const Row& row : rows_) out << row.text;
  out << fmt::format("Targets: {} met, {} missed.\n", met_, missed_);
  out.flush();
}

}  // namespace tavrel_benches
