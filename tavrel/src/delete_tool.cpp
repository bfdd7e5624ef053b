#include "tavrel/delete_tool.hpp"

#include <memory>
#include <vector>

#include <spdlog/spdlog.h>

#include "ecs/query.hpp"
#include "ecs/transform.hpp"
#include "tavrel/mouse_interaction/select.hpp"
#include "tavrel/shared.hpp"
#include "tavrel/graph_edit/node.hpp"

namespace tavrel::delete_tool {

void DeleteSelected::forward(ecs::World& world, undo::UndoCommandManager& manager) {
  auto main_graph = world.resource<shared::MainLiveGraph>();
  if (!main_graph) return;
  std::vector<undo::UndoCommandBox> removals;
  {
    const auto graph = main_graph->get().graph->read();
    for (auto [entity, id, transform] : world.query<ecs::Entity, const shared::NodeIdComponent&, const ecs::Transform&,
                                                    ecs::With<mouse_interaction::select::Selected>>()) {
      auto node = graph->node(id.id);
      if (!node) {
        // Node entities and graph nodes come and go together; one that does not is left be.
        spdlog::error("Tried deleting a node that doesn't exist in the graph: {}", id.id.value);
        continue;
      }
      removals.push_back(std::make_unique<graph_edit::node::RemoveNode>(
          std::move(*node), ecs::Vec2{transform.translation.x, transform.translation.y}));
    }
  }
  // Each to the front in turn, so they run in the reverse of the order they were found.
  for (auto& removal : removals) manager.command_queue.push_front(std::move(removal));
}

namespace {

void setup(ecs::ResMut<instruction::ToolList> tool_list) { tool_list.get_mut().lines.insert(kToolLine); }
}  // namespace

void DeleteToolPlugin::build(ecs::App& app) const {
  app.add_startup_system(ECS_SYSTEM(delete_tool::setup));
}

}  // namespace tavrel::delete_tool
