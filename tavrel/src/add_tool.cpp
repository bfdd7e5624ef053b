/*
 * Turns a typed letter into new graph nodes that hang on the cursor. The update system changes no
 * node itself: it queues one `AddNode` per node, then the commands that select the new nodes, move
 * them to the cursor and switch to the node grab tool. That order matters, because each command
 * works on what the earlier ones left in the world, and the placing commands find their nodes only
 * through `Selected`. No `Checkpoint` is queued here, so the stored commands stay among the
 * unsaved ones until something else closes the step.
 */
#include "tavrel/add_tool.hpp"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <spdlog/spdlog.h>

#include "ecs/events.hpp"
#include "ecs/query.hpp"
#include "ecs/resource.hpp"
#include "ecs/state.hpp"
#include "ecs/transform.hpp"
#include "shell/dialogs.hpp"
#include "shell/input_events.hpp"
#include "shell/plugin.hpp"
#include "tavrel/camera.hpp"
#include "tavrel/drag_drop.hpp"
#include "tavrel/graph_edit/node.hpp"
#include "tavrel/instruction.hpp"
#include "tavrel/mouse_interaction/select.hpp"
#include "tavrel/shared.hpp"
#include "tavrel/system_phase.hpp"
#include "tavrel/tool_state.hpp"
#include "tavrel/undo/undo_command_manager.hpp"

namespace tavrel::add_tool {

using mouse_interaction::select::Selected;
using tavrel_core::NodeType;

namespace {

// The filter of the image dialog: "Image" with the extensions the core can read.
shell::FileFilter image_filter() { return {"Image", {"bmp", "gif", "jpg", "jpeg", "png", "tga", "tiff"}}; }

// The cursor has no parent: its own translation is its world translation.
ecs::Vec2 cursor_position(ecs::World& world) {
  // Returns from inside the loop, so the first cursor entity found decides.
  for (auto [transform] : world.query<const ecs::Transform&, ecs::With<camera::Cursor>>()) {
    return transform.translation.truncate();
  }
  // Without a cursor entity the nodes go to the origin.
  return {};
}

// Writes both transforms, so code that reads the global one before the next propagation already
// sees the new place. The same numbers fit both only while the node has no parent that moves it. z
// is left alone and keeps the node's depth.
void place(ecs::Mut<ecs::Transform>& transform, ecs::Mut<ecs::GlobalTransform>& global, ecs::Vec2 at) {
  ecs::Transform& t = transform.get_mut();
  t.translation.x = at.x;
  t.translation.y = at.y;
  ecs::GlobalTransform& g = global.get_mut();
  g.translation.x = at.x;
  g.translation.y = at.y;
}

using SelectedNodes = ecs::Query<ecs::Mut<ecs::Transform>, ecs::Mut<ecs::GlobalTransform>,
                                 ecs::With<shared::NodeIdComponent>, ecs::With<Selected>>;

}  // namespace

// Finds the new nodes by change detection, not by the ids drawn in `add_update`, so it has to run
// after their `AddNode` commands and while the ids still count as added.
void SelectNew::forward(ecs::World& world, undo::UndoCommandManager& manager) {
  std::vector<tavrel_core::NodeId> added;
  for (auto [id] : world.query<const shared::NodeIdComponent&, ecs::With<drag_drop::Draggable>,
                               ecs::Added<shared::NodeIdComponent>>()) {
    added.push_back(id.id);
  }
  // To the front, so the selection changes before the placing commands already waiting:
  // [SelectedToCursorSneaky, DragToolUndo] becomes [ReplaceSelection, SelectedToCursorSneaky,
  // DragToolUndo]. At the back it would run after them, and they would move the old selection.
  manager.push_front(std::make_unique<mouse_interaction::select::ReplaceSelection>(std::move(added)));
}

// Puts every selected node on the same point; several nodes lie stacked until `MultiImportOffset`
// spreads them.
void SelectedToCursorSneaky::forward(ecs::World& world, undo::UndoCommandManager&) {
  const ecs::Vec2 cursor = cursor_position(world);
  SelectedNodes nodes = world.query<ecs::Mut<ecs::Transform>, ecs::Mut<ecs::GlobalTransform>,
                                    ecs::With<shared::NodeIdComponent>, ecs::With<Selected>>();
  for (auto [transform, global] : nodes) place(transform, global, cursor);
}

void DragToolUndo::forward(ecs::World& world, undo::UndoCommandManager&) {
  const ToolState grab = ToolState::Grab(GrabToolType::Node);
  // Does nothing when the world has no tool state or the node grab is already current.
  if (auto state = ecs::state<ToolState>(world); state && state->current() != grab) (void)state->replace(grab);
}

// Spreads the selected nodes downwards from the cursor, in the order the query yields them. With
// the cursor at (100, 50) the first lands at y = 50, the second at 50 - kImportSpacing, the third
// at 50 - 2 * kImportSpacing.
void MultiImportOffset::forward(ecs::World& world, undo::UndoCommandManager&) {
  const ecs::Vec2 cursor = cursor_position(world);
  SelectedNodes nodes = world.query<ecs::Mut<ecs::Transform>, ecs::Mut<ecs::GlobalTransform>,
                                    ecs::With<shared::NodeIdComponent>, ecs::With<Selected>>();
  std::size_t i = 0;
  for (auto [transform, global] : nodes) {
    place(transform, global, {cursor.x, cursor.y - kImportSpacing * static_cast<float>(i)});
    ++i;
  }
}

namespace {

// Start-up: the tool's line in the list shown while no tool is active.
void setup(ecs::ResMut<instruction::ToolList> tool_list) { tool_list.get_mut().lines.insert(kToolLine); }

// Enter: the choices in the help text.
void add_tool_instructions(ecs::ResMut<instruction::Instructions> instructions) {
  instructions.get_mut().sections[1] = kMenu;
}

// Update: the first typed choice of the frame queues its nodes and the commands that select,
// place and hand them to the drag tool.
void add_update(ecs::EventReader<shell::ReceivedCharacter> typed, ecs::Res<shared::MainLiveGraph> main_graph,
                ecs::ResMut<undo::UndoCommandManager> manager, ecs::State<ToolState> tool_state,
                std::optional<ecs::Res<shell::DialogService>> dialogs) {
  // Copies out every character before acting on one, so the return after the first choice does not
  // cut the reading short.
  std::vector<char32_t> characters;
  for (const shell::ReceivedCharacter& c : typed.read()) characters.push_back(c.character);

  for (char32_t c : characters) {
    // Folds ASCII capitals, so Shift and Caps Lock make no difference: 'C' is 67 - 65 + 97 = 99,
    // which is 'c'.
    if (c >= U'A' && c <= U'Z') c = c - U'A' + U'a';
    std::vector<NodeType> kinds;
    switch (c) {
      case U'c':
        kinds.emplace_back(NodeType::CombineRgba{});
        break;
      case U's':
        kinds.emplace_back(NodeType::SeparateRgba{});
        break;
      case U'o':
        kinds.emplace_back(NodeType::OutputRgba{"untitled"});
        break;
      case U'v':
        kinds.emplace_back(NodeType::Value{1.0f});
        break;
      case U'i': {
        shell::DialogResult<std::vector<std::filesystem::path>> picked =
            dialogs && dialogs->get().dialogs ? dialogs->get().dialogs->open_files(image_filter())
                                              : std::unexpected(std::string("no dialog service"));
        // A missing service, a service without dialogs and a dialog that failed all end here, and
        // the tool is left.
        if (!picked) {
          spdlog::error("could not open file dialog");
          (void)tool_state.replace(ToolState::None);
          return;
        }
        // A cancelled or empty pick is no error: the add tool stays active and the next character
        // gets its turn.
        if (!*picked || (*picked)->empty()) continue;
        for (std::filesystem::path& path : **picked) kinds.emplace_back(NodeType::Image{std::move(path)});
        break;
      }
      default:
        // Other characters are passed over, so typing "xc" within one frame still adds the combine
        // node.
        continue;
    }

    undo::UndoCommandManager& m = manager.get_mut();
    std::size_t count = 0;
    for (NodeType& kind : kinds) {
      // The lock only for the id: the node enters the graph when `AddNode` runs.
      const tavrel_core::NodeId id = main_graph->graph->write()->new_id();
      tavrel_core::Node node = tavrel_core::Node::with_id(std::move(kind), id)
                                   .with_resize_policy(tavrel_core::ResizePolicy::MostPixels)
                                   .with_resize_filter(tavrel_core::ResizeFilter::Triangle);
      // The zero position is only provisional; `SelectedToCursorSneaky` moves the node later in
      // the same queue.
      m.push_back(std::make_unique<graph_edit::node::AddNode>(std::move(node), ecs::Vec2{0.0f, 0.0f}));
      ++count;
    }
    m.push_back(std::make_unique<SelectNew>());
    m.push_back(std::make_unique<SelectedToCursorSneaky>());
    m.push_back(std::make_unique<DragToolUndo>());
    // Only the image choice can give two or more nodes. It must follow `SelectedToCursorSneaky`,
    // which would otherwise stack them again.
    if (count >= 2) m.push_back(std::make_unique<MultiImportOffset>());
    // One choice per frame. The tool state is not touched here, since `DragToolUndo` changes it
    // once the nodes are in place.
    return;
  }
}

}  // namespace

void AddToolPlugin::build(ecs::App& app) const {
  app.add_startup_system(ECS_SYSTEM(add_tool::setup));
  app.add_system_set(
      phase_set(SystemPhase::Setup)
          .with_system(
              ECS_SYSTEM(add_tool::add_tool_instructions).on_enter(ToolState::Add))
          .with_system(ECS_SYSTEM(add_tool::add_update).on_update(ToolState::Add)));
}

}  // namespace tavrel::add_tool
