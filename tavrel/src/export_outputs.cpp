#include "tavrel/export_outputs.hpp"

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <spdlog/spdlog.h>

#include "ecs/resource.hpp"
#include "ecs/schedule.hpp"
#include "ecs/state.hpp"
#include "shell/plugin.hpp"
#include "tavrel/export_image.hpp"
#include "tavrel/instruction.hpp"
#include "tavrel/scan_code_input.hpp"
#include "tavrel/shared.hpp"
#include "tavrel/system_phase.hpp"
#include "tavrel/tool_state.hpp"

namespace tavrel::export_outputs {

using tavrel_core::LiveGraph;
using tavrel_core::NodeId;

namespace {

// Whether an output node's name can name a file of its own inside the folder: not empty, not
// "." or "..", and without separators or control characters.
bool usable_file_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    if (byte == '/' || byte == '\\' || byte < 0x20 || byte == 0x7f) return false;
    // U+0080 ... U+009F, the second block of control characters, in UTF-8.
    if (byte == 0xc2 && i + 1 < name.size()) {
      const auto next = static_cast<unsigned char>(name[i + 1]);
      if (next >= 0x80 && next <= 0x9f) return false;
    }
  }
  return true;
}

// The folder joined with the name, its extension (the part after the last dot) set to "png".
std::filesystem::path output_file(const std::filesystem::path& folder, std::string_view name) {
  std::filesystem::path file(name);
  file.replace_extension("png");
  return folder / file;
}

// A cancel (Escape, right click) requested this frame must win: acting now would replace it
// with the export's own request, and the run would count as a waiting one.
bool cancelled(const ecs::State<ToolState>& tool_state) { return tool_state.pending().has_value(); }

// Shows "EXPORTING" for the waiting runs; whether this run still waits.
bool still_waiting(WaitedFrame& waited, instruction::Instructions& instructions) {
  if (waited.frames >= kWaitFrames) return false;
  instructions.sections[1] = kExporting;
  ++waited.frames;
  return true;
}

void write_output(const tavrel_core::SharedLiveGraph& graph, const std::filesystem::path& folder, NodeId id,
                  std::set<std::filesystem::path>& written) {
  // Held until this node is done. Fails rather than waiting for ever once nothing can
  // process the graph any more.
  tavrel_core::Result<tavrel_core::ReadGuard<LiveGraph>> clean = LiveGraph::await_clean_read(graph, id);
  if (!clean) {
    export_image::log_size_error(clean.error());
    return;
  }
  const LiveGraph& live = **clean;
  const std::optional<tavrel_core::Size> size = export_image::output_size(live, id);
  if (!size) return;

  const tavrel_core::Result<tavrel_core::Node> node = live.node(id);
  const auto* output = node ? node->node_type.as<tavrel_core::NodeType::OutputRgba>() : nullptr;
  if (output == nullptr) {
    spdlog::error("could not get name of output node with ID: {}", id.value);
    return;
  }
  if (!usable_file_name(output->name)) {
    spdlog::error("could not use the name of output node with ID: {} as a file name", id.value);
    return;
  }
  const std::filesystem::path path = output_file(folder, output->name);
  if (written.contains(path)) {
    spdlog::error("skipping output node with ID: {}: {} was already written by this export", id.value,
                  export_image::path_debug_text(path));
    return;
  }

  const std::optional<std::vector<std::uint8_t>> pixels = export_image::read_pixels(live, id, *size);
  if (!pixels) return;
  if (export_image::write_pixels(path, *size, *pixels)) written.insert(path);
}

}  // namespace

void write_outputs(const std::optional<std::filesystem::path>& folder, const tavrel_core::SharedLiveGraph& graph) {
  if (!folder) {
    spdlog::info("cancelled file dialog");
    return;
  }
  std::vector<NodeId> ids;
  {
    auto live = graph->read();
    ids = live->output_ids();
  }
  // Two names can give one file name ("albedo.a", "albedo.b"): the first in node order wins.
  std::set<std::filesystem::path> written;
  for (const NodeId id : ids) write_output(graph, *folder, id, written);
}

namespace {

void setup(ecs::ResMut<instruction::ToolList> tool_list) { tool_list.get_mut().lines.insert(kToolLine); }

// While `ExportOutputs(true)`: after the waiting runs, forgets every key, asks for the folder,
// remembers the answer and writes into it.
void export_as(ecs::ResMut<WaitedFrame> waited, ecs::ResMut<instruction::Instructions> instructions,
               ecs::ResMut<ScanCodeInput> input, ecs::ResMut<ExportPath> export_path,
               ecs::Res<shell::DialogService> dialogs, ecs::Res<shared::MainLiveGraph> main_graph,
               ecs::State<ToolState> tool_state) {
  if (cancelled(tool_state)) return;
  if (still_waiting(waited.get_mut(), instructions.get_mut())) return;
  // The keys of the chord are released while the dialog has the focus, so their releases
  // never reach us: forget them all, held ones included.
  input.get_mut().clear_all();

  std::optional<std::filesystem::path> folder;
  shell::DialogResult<std::filesystem::path> picked = dialogs->dialogs->pick_folder();
  if (!picked) {
    spdlog::warn("Unable to get export directory: {}\n", picked.error());
  } else {
    folder = std::move(*picked);
  }
  export_path.get_mut().folder = folder;
  write_outputs(folder, main_graph->graph);
  (void)tool_state.replace(ToolState::None);
  waited.get_mut().frames = 0;
}

// While `ExportOutputs(false)`: after the waiting runs, writes into the remembered folder, or
// asks for one when none is remembered.
void export_(ecs::ResMut<WaitedFrame> waited, ecs::ResMut<instruction::Instructions> instructions,
             ecs::Res<ExportPath> export_path, ecs::Res<shared::MainLiveGraph> main_graph,
             ecs::State<ToolState> tool_state) {
  if (cancelled(tool_state)) return;
  if (still_waiting(waited.get_mut(), instructions.get_mut())) return;
  if (export_path->folder) {
    write_outputs(export_path->folder, main_graph->graph);
    (void)tool_state.replace(ToolState::None);
  } else {
    (void)tool_state.replace(ToolState::ExportOutputs(true));
  }
  waited.get_mut().frames = 0;
}

}  // namespace

void ExportOutputsPlugin::build(ecs::App& app) const {
  app.insert_resource(ExportPath{});
  app.insert_resource(WaitedFrame{});
  app.add_startup_system(ECS_SYSTEM(export_outputs::setup).in_ambiguity_set(AmbiguitySet{}));
  // No phase of their own: placed after Setup, as every such set of the editor.
  app.add_system_set(ecs::SystemSet()
                         .after(SystemPhase::Setup)
                         .in_ambiguity_set(AmbiguitySet{})
                         .on_update(ToolState::ExportOutputs(true))
                         .with_system(ECS_SYSTEM(export_outputs::export_as)));
  app.add_system_set(ecs::SystemSet()
                         .after(SystemPhase::Setup)
                         .in_ambiguity_set(AmbiguitySet{})
                         .on_update(ToolState::ExportOutputs(false))
                         .with_system(ECS_SYSTEM(export_outputs::export_)));
}

}  // namespace tavrel::export_outputs
