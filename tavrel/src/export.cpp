#include "tavrel/export.hpp"

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include <spdlog/spdlog.h>

#include "ecs/query.hpp"
#include "ecs/resource.hpp"
#include "ecs/schedule.hpp"
#include "ecs/state.hpp"
#include "shell/plugin.hpp"
#include "tavrel/export_image.hpp"
#include "tavrel/instruction.hpp"
#include "tavrel/mouse_interaction/select.hpp"
#include "tavrel/shared.hpp"
#include "tavrel/system_phase.hpp"
#include "tavrel/tool_state.hpp"

namespace tavrel::export_ {

using tavrel_core::LiveGraph;
using tavrel_core::NodeId;

namespace {

// The dialog offers only PNG: a chosen name without an extension gets ".png".
std::filesystem::path with_default_extension(std::filesystem::path chosen) {
  if (chosen.extension().empty()) chosen += ".png";
  return chosen;
}

void export_node(const tavrel_core::SharedLiveGraph& graph, shell::Dialogs& dialogs, NodeId id) {
  // Declared outside the block so that the size outlives the read guard, which must be gone before
  // the dialog opens.
  std::optional<tavrel_core::Size> size;
  {
    // Fails rather than waiting for ever once nothing can process the graph any more.
    tavrel_core::Result<tavrel_core::ReadGuard<LiveGraph>> clean = LiveGraph::await_clean_read(graph, id);
    if (!clean) {
      export_image::log_size_error(clean.error());
      return;
    }
    size = export_image::output_size(**clean, id);
  }
  if (!size) return;

  // No lock of the graph is held while the dialog is open.
  const shell::DialogResult<std::filesystem::path> chosen =
      dialogs.save_file(shell::FileFilter{kFilterName, {"png"}}, kSuggestedName);
  // The result has two layers: the outer one fails if the dialog itself failed, the inner one is
  // empty if it gave no path.
  if (!chosen) {
    spdlog::warn("Unable to get export path: {}\n", chosen.error());
    return;
  }
  if (!*chosen) {
    spdlog::warn("Invalid export path");
    return;
  }
  const std::filesystem::path path = with_default_extension(**chosen);
  if (path != **chosen) {
    // The dialog asked before overwriting the name the user chose, not this one.
    std::error_code ignored;
    // Links are not followed, so a dangling link also counts as taken. If the status cannot be
    // determined, the type is not not_found either, and the export is refused.
    if (std::filesystem::symlink_status(path, ignored).type() != std::filesystem::file_type::not_found) {
      spdlog::error("Not exporting to {}: a file of that name already exists", export_image::path_debug_text(path));
      return;
    }
  }

  std::optional<std::vector<std::uint8_t>> pixels;
  {
    // The graph was unlocked during the dialog, so the node is looked up afresh and may yield no
    // pixels by now.
    auto live = graph->read();
    pixels = export_image::read_pixels(*live, id, *size);
  }
  if (!pixels) return;
  export_image::write_pixels(path, *size, *pixels);
}

}  // namespace

namespace {

void setup(ecs::ResMut<instruction::ToolList> tool_list) { tool_list.get_mut().lines.insert(kToolLine); }

// On entering `ToolState::Export`: for each selected node, waits until it is clean, asks for
// a file and writes the node's image there; a failure skips that node only.
void export_(ecs::Res<shared::MainLiveGraph> main_graph, ecs::Res<shell::DialogService> dialogs,
             ecs::Query<const shared::NodeIdComponent&, ecs::With<mouse_interaction::select::Selected>> selected,
             ecs::State<ToolState> tool_state) {
  // The ids are gathered first, so the query is no longer being walked while dialogs are open.
  std::vector<NodeId> ids;
  for (auto [node] : selected) ids.push_back(node.id);
  for (const NodeId id : ids) export_node(main_graph->graph, *dialogs->dialogs, id);
  (void)tool_state.replace(ToolState::None);
}

}  // namespace

void ExportPlugin::build(ecs::App& app) const {
  app.add_startup_system(ECS_SYSTEM(export_::setup).in_ambiguity_set(AmbiguitySet{}));
  app.add_system_set(phase_set(SystemPhase::Apply)
                         .on_enter(ToolState::Export)
                         .with_system(ECS_SYSTEM(export_::export_)));
}

}  // namespace tavrel::export_
