#pragma once
// Ctrl+E and Ctrl+Shift+E: every RGBA output node written as a PNG file named after it into
// one folder, the one chosen last or a newly chosen one. "EXPORTING" shows for two frames
// before the blocking work starts.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "ecs/app.hpp"
#include "tavrel_core/tavrel_core.hpp"

namespace tavrel::export_outputs {

// The folder the last folder dialog gave; none after a cancelled or failed one.
struct ExportPath {
  std::optional<std::filesystem::path> folder;
};

// How many runs of the two export systems have only shown "EXPORTING".
struct WaitedFrame {
  std::uint32_t frames = 0;
};

inline constexpr const char* kToolLine = "Ctrl (Shift) E: Export outputs";
inline constexpr const char* kExporting = "EXPORTING";
// The runs that show "EXPORTING" before the export acts.
inline constexpr std::uint32_t kWaitFrames = 2;

// Writes every RGBA output node of the graph into the folder, in node order; each failure
// skips that node only. Without a folder it writes nothing.
void write_outputs(const std::optional<std::filesystem::path>& folder, const tavrel_core::SharedLiveGraph& graph);

struct ExportOutputsPlugin {
  void build(ecs::App& app) const;
};

}  // namespace tavrel::export_outputs
