#pragma once
// Ctrl+E and Ctrl+Shift+E: every RGBA output node written as a PNG file named after it into
// one folder, the one chosen last or a newly chosen one. "EXPORTING" shows for two frames
// before the blocking work starts.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "ecs/app.hpp"
#include "ecs/resource.hpp"
#include "ecs/state.hpp"
#include "shell/plugin.hpp"
#include "tavrel/instruction.hpp"
#include "tavrel/scan_code_input.hpp"
#include "tavrel/shared.hpp"
#include "tavrel/tool_state.hpp"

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

// Whether an output node's name can name a file of its own inside the folder: not empty, not
// "." or "..", and without separators or control characters.
bool usable_file_name(std::string_view name);

// The folder joined with the name, its extension (the part after the last dot) set to "png".
std::filesystem::path output_file(const std::filesystem::path& folder, std::string_view name);

struct ExportOutputsPlugin {
  void build(ecs::App& app) const;
};

}  // namespace tavrel::export_outputs
