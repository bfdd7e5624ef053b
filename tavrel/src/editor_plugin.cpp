#include "tavrel/editor_plugin.hpp"

#include <memory>

#include "tavrel/random_source.hpp"
#include "tavrel/shared.hpp"
#include "tavrel/sync_graph.hpp"
#include "tavrel/thumbnail.hpp"
#include "tavrel/tool_state.hpp"
#include "tavrel/undo/undo_command_manager.hpp"

namespace tavrel {

// The update stage runs one unit at a time, the earliest added among those free to run. With
// the plugins below, a frame's update stage runs:
//   Apply:  sync_graph::sync_graph,
//           thumbnail::get_thumbnail_loop then thumbnail::thumbnail_state_changed,
//   last:   undo::undo_command_manager::apply_commands (exclusive, first pass only).
// Sets without a phase of their own are placed after SystemPhase::Setup, so that they see this
// frame's cursor and run before the Update phase; the badge sets after SystemPhase::Apply.
void EditorPlugin::build(ecs::App& app) const {
  ecs::World& world = app.world();
  if (!world.has_resource<shared::SharedTextureProcessor>()) {
    auto threshold = std::make_shared<const std::uint64_t>(kMemoryThreshold);
    app.insert_resource(shared::SharedTextureProcessor{tavrel_core::TextureProcessor::create(threshold)});
  }
  if (!world.has_resource<RandomSource>()) app.insert_resource(RandomSource::from_entropy());
  app.add_state(ToolState::None);

  // The module plugins in their fixed order; the rows between them come with their modules.
  app.add_plugin(sync_graph::SyncGraphPlugin{});
  app.add_plugin(thumbnail::ThumbnailPlugin{});
  app.add_plugin(undo::undo_command_manager::UndoCommandManagerPlugin{});
}

void stop_processing(ecs::World& world) {
  if (auto processor = world.resource<shared::SharedTextureProcessor>()) {
    if (processor->get().processor) processor->get().processor->stop();
  }
}

}  // namespace tavrel
