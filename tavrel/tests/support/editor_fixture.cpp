/*
 * Builds the editor around a headless app and drives it from the test's thread while the texture
 * processor works on threads of its own. Input helpers hand events to the app and graph edits go
 * to the undo manager; the next step runs the frame that takes them up. Because results arrive
 * from other threads, step_until and settle check after a frame instead of relying on a fixed
 * count. The live graph is null until its resource exists, so spawning, adding and settling need
 * the first frame to have run.
 */
#include "support/editor_fixture.hpp"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <random>
#include <thread>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include "ecs/hierarchy.hpp"
#include "ecs/transform.hpp"
#include "shell/camera.hpp"
#include "shell/window.hpp"
#include "tavrel/editor_plugin.hpp"
#include "tavrel/fatal.hpp"
#include "tavrel/random_source.hpp"
#include "tavrel/shared.hpp"
#include "tavrel/sync_graph.hpp"
#include "tavrel/graph_edit/edge.hpp"
#include "tavrel/graph_edit/node.hpp"

namespace tavrel::test {

// Keeps log messages in memory. The base class locks `mutex_` around sink_it_, and the public
// methods take the same lock, so readers and logging threads take turns.
class EditorFixture::CaptureSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  // A copy: other threads may log meanwhile.
  std::vector<LogLine> lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
  }

 protected:
  // Runs with `mutex_` already held; locking it here again would deadlock. The payload is a view
  // into the logger's buffer, hence the copy. It is the bare message without the pattern's time or
  // level, which is what `logged` compares with.
  void sink_it_(const spdlog::details::log_msg& msg) override {
    lines_.push_back({msg.level, std::string(msg.payload.data(), msg.payload.size())});
  }
  void flush_() override {}

 private:
  std::vector<LogLine> lines_;
};

namespace {

std::filesystem::path make_temp_folder() {
  static std::atomic<unsigned> counter{0};
  std::random_device device;
  for (;;) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("tavrel_editor_test_" + std::to_string(device()) + "_" + std::to_string(counter++));
    // create_directory returns false when the folder already exists, and the loop then tries
    // another name, so two fixtures never share a folder. Other failures throw.
    if (std::filesystem::create_directory(path)) return path;
  }
}

}  // namespace

EditorFixture::EditorFixture() : EditorFixture(Options{}) {}

// The order matters: the processor needs the folder, and the resources go in before the plugin is
// added, so they are there when it sets itself up. Log capture starts once the headless app is
// built, so lines from building it are not recorded.
EditorFixture::EditorFixture(Options options) : folder_(make_temp_folder()), sink_(std::make_shared<CaptureSink>()) {
  processor_ = tavrel_core::TextureProcessor::create(std::make_shared<const std::uint64_t>(options.memory_threshold),
                                                     folder_ / "cache");
  headless_ = std::make_unique<shell::HeadlessApp>(
      shell::WindowSettings{.title = "Tavrel", .width = 1024.0f, .height = 768.0f, .vsync = true, .resizable = true},
      TAVREL_ASSETS);
  spdlog::default_logger()->sinks().push_back(sink_);

  ecs::App& app = headless_->app();
  app.insert_resource(shared::SharedTextureProcessor{processor_});
  app.insert_resource(RandomSource::seeded(options.seed));
  // The exception travels out through whatever call ran the frame, so a test can expect
  // FatalCalled from `step`, or from the constructor when it runs the first frame.
  app.insert_resource(FatalHandler{[](std::string_view message) { throw FatalCalled(std::string(message)); }});
  app.add_plugin(EditorPlugin{});
  if (options.start) step();
}

EditorFixture::~EditorFixture() {
  processor_->stop();
  auto& sinks = spdlog::default_logger()->sinks();
  // The default logger belongs to the whole process; a sink left on it would go on collecting
  // lines from later tests.
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
  // The app goes before the folder it worked with is deleted. The error_code overload keeps a
  // failed deletion from throwing out of the destructor.
  headless_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

tavrel_core::SharedLiveGraph EditorFixture::main_graph() {
  auto graph = world().resource<shared::MainLiveGraph>();
  return graph ? graph->get().graph : nullptr;
}

void EditorFixture::step(int frames) { headless_->step(frames); }

// At least one frame runs, even if `done` already holds or `limit` is zero. A step that returns
// false ends the wait early, and `done` then decides the result. The short sleep leaves time to
// the processor's threads.
bool EditorFixture::step_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (!headless_->step()) return done();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

bool EditorFixture::settle(std::chrono::milliseconds limit) {
  const auto quiet = [&] {
    {
      // The inner block ends the read access before the world is queried, so the graph is not held
      // longer than the check needs.
      auto live = main_graph()->read();
      for (const auto& [id, state] : live->node_states()) {
        if (state != tavrel_core::NodeState::Clean) return false;
      }
    }
    // The graph can be clean before the entities have caught up, so the components are checked as
    // well.
    for (auto [state, thumbnail] :
         world().query<const shared::NodeStateComponent&, const thumbnail::ThumbnailState&>()) {
      if (state.state != tavrel_core::NodeState::Clean || thumbnail == thumbnail::ThumbnailState::Processing)
        return false;
    }
    return world().query<const shared::LiveGraphComponent&>().empty();
  };
  // The second call steps at least once before it asks again, so a single quiet frame is not
  // enough. Each call has its own `limit`, so the whole wait can last about twice as long.
  return step_until(quiet, limit) && step_until(quiet, limit);
}

void EditorFixture::press_key(std::uint32_t scan_code, std::u32string_view typed) {
  headless_->press_key(scan_code);
  headless_->type(typed);
}

void EditorFixture::release_key(std::uint32_t scan_code) { headless_->release_key(scan_code); }

void EditorFixture::tap_key(std::uint32_t scan_code, std::u32string_view typed) {
  press_key(scan_code, typed);
  step();
  release_key(scan_code);
  step();
}

ToolState EditorFixture::tool_state() {
  const ToolState* state = headless_->state<ToolState>();
  return state ? *state : ToolState::None;
}

const ScanCodeInput& EditorFixture::scan_input() { return world().resource<ScanCodeInput>()->get(); }

const workspace::Workspace& EditorFixture::workspace() { return world().resource<workspace::Workspace>()->get(); }

void EditorFixture::set_scale_factor(float scale) {
  shell::Vec2 size{1024.0f, 768.0f};
  if (auto window = world().resource<shell::Window>()) size = window->get().logical_size;
  headless_->inject(shell::WindowResized{size, scale});
}

// Undoes the camera's offset and zoom, then moves the origin from the window's centre to its
// corner. With the camera at (0, 0), scale 2 and a 1024 by 768 window, world (100, 50) becomes
// (100 / 2 + 512, 50 / 2 + 384) = (562, 409). The first camera found counts, and its scale must
// not be zero.
void EditorFixture::cursor_to(ecs::Vec2 world_point) {
  ecs::Vec3 camera{0.0f, 0.0f, 0.0f};
  ecs::Vec3 scale{1.0f, 1.0f, 1.0f};
  for (auto [marker, global] : world().query<const shell::Camera2d&, const ecs::GlobalTransform&>()) {
    camera = global.translation;
    scale = global.scale;
    break;
  }
  shell::Vec2 size{1024.0f, 768.0f};
  if (auto window = world().resource<shell::Window>()) size = window->get().logical_size;
  // Window positions have their origin at the bottom-left corner, y up.
  headless_->move_cursor(
      {(world_point.x - camera.x) / scale.x + size.x / 2.0f, (world_point.y - camera.y) / scale.y + size.y / 2.0f});
}

void EditorFixture::click(shell::MouseButton button, ecs::Vec2 world_point) {
  // The cursor gets there first: a press where it jumps far would start a drag.
  cursor_to(world_point);
  step();
  headless_->press_mouse(button);
  step();
  headless_->release_mouse(button);
  step();
}

void EditorFixture::drag(shell::MouseButton button, ecs::Vec2 from, ecs::Vec2 to, int moves) {
  cursor_to(from);
  step();
  headless_->press_mouse(button);
  step();
  ecs::Vec2 at = from;
  for (int i = 1; i <= moves; ++i) {
    // Counting from 1 makes the last step land on `to`. From (0, 0) to (100, 40) in 4 moves, the
    // first has t = 0.25, next = (25, 10) and motion (25, -10). With `moves` at 0 the button is
    // released where it was pressed.
    const float t = static_cast<float>(i) / static_cast<float>(moves);
    const ecs::Vec2 next{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
    // Motion is in window units, y down.
    headless_->move_mouse({next.x - at.x, at.y - next.y});
    // Works out the window position from the camera as it is now, so a drag that moves the camera
    // is followed.
    cursor_to(next);
    at = next;
    step();
  }
  headless_->release_mouse(button);
  step();
}

undo::UndoCommandManager& EditorFixture::manager() {
  return world().resource_mut<undo::UndoCommandManager>()->get_mut();
}

void EditorFixture::queue(undo::UndoCommandBox command) { manager().push_back(std::move(command)); }

void EditorFixture::apply(std::vector<undo::UndoCommandBox> commands) {
  for (auto& command : commands) queue(std::move(command));
  // The checkpoint comes last, so that it closes the commands queued before it into one undo step.
  queue(std::make_unique<undo::Checkpoint>());
  step();
}

bool EditorFixture::undo_step() {
  undo::UndoCommandManager& m = manager();
  if (m.undo_stack.empty()) return false;
  // Taken off the stack before it runs, since `backward` receives the manager and may change its
  // stacks. It runs at once, without a frame.
  undo::UndoCommandBox entry = std::move(m.undo_stack.back());
  m.undo_stack.pop_back();
  entry->backward(world(), m);
  m.redo_stack.push_back(std::move(entry));
  return true;
}

bool EditorFixture::redo_step() {
  undo::UndoCommandManager& m = manager();
  if (m.redo_stack.empty()) return false;
  undo::UndoCommandBox entry = std::move(m.redo_stack.back());
  m.redo_stack.pop_back();
  // Mirrors undo_step: the entry is off both stacks while `forward` runs.
  entry->forward(world(), m);
  m.undo_stack.push_back(std::move(entry));
  return true;
}

ecs::Entity EditorFixture::spawn_node(tavrel_core::NodeType node_type, ecs::Vec2 at) {
  return spawn_node(tavrel_core::Node(std::move(node_type)), at);
}

ecs::Entity EditorFixture::spawn_node(tavrel_core::Node node, ecs::Vec2 at) {
  // Replaces any id the caller had set. The write access ends with this statement, so it is not
  // held during the spawn.
  node.node_id = main_graph()->write()->new_id();
  return sync_graph::spawn_gui_node(world(), std::move(node), at.x, at.y);
}

ecs::Entity EditorFixture::add_node(tavrel_core::NodeType node_type, ecs::Vec2 at) {
  return add_node(tavrel_core::Node(std::move(node_type)), at);
}

ecs::Entity EditorFixture::add_node(tavrel_core::Node node, ecs::Vec2 at) {
  node.node_id = main_graph()->write()->new_id();
  // Kept aside because `node` is moved into the command, and the entity is looked up by this id
  // after the frame.
  const tavrel_core::NodeId id = node.node_id;
  std::vector<undo::UndoCommandBox> commands;
  commands.push_back(std::make_unique<graph_edit::node::AddNode>(std::move(node), at));
  apply(std::move(commands));
  const std::optional<ecs::Entity> entity = node_entity(id);
  if (!entity) throw std::runtime_error("AddNode spawned no entity");
  return *entity;
}

void EditorFixture::add_edge(ecs::Entity from, ecs::Entity to, std::uint32_t input_slot, std::uint32_t output_slot) {
  std::vector<undo::UndoCommandBox> commands;
  // Edge takes the output slot before the input slot, the reverse of this method's parameters:
  // add_edge(a, b, 1, 0) gives slots {0}, {1}.
  commands.push_back(std::make_unique<graph_edit::edge::AddEdge>(tavrel_core::Edge{
      node_id(from), node_id(to), tavrel_core::SlotId{output_slot}, tavrel_core::SlotId{input_slot}}));
  apply(std::move(commands));
}

std::optional<ecs::Entity> EditorFixture::node_entity(tavrel_core::NodeId id) {
  for (auto [entity, component] : world().query<ecs::Entity, const shared::NodeIdComponent&>()) {
    if (component.id == id) return entity;
  }
  return std::nullopt;
}

tavrel_core::NodeId EditorFixture::node_id(ecs::Entity node) {
  const auto* component = world().get<shared::NodeIdComponent>(node);
  // An entity without the component yields a default NodeId, not an error.
  return component ? component->id : tavrel_core::NodeId{};
}

std::optional<thumbnail::ThumbnailState> EditorFixture::thumbnail_state(ecs::Entity node) {
  const auto* state = world().get<thumbnail::ThumbnailState>(node);
  return state ? std::optional(*state) : std::nullopt;
}

std::optional<tavrel_core::NodeState> EditorFixture::node_state(ecs::Entity node) {
  const auto* state = world().get<shared::NodeStateComponent>(node);
  return state ? std::optional(state->state) : std::nullopt;
}

std::vector<ecs::Entity> EditorFixture::children(ecs::Entity node) {
  const auto* children = world().get<ecs::Children>(node);
  // A copy, so a list taken earlier stays usable while later frames change the hierarchy.
  return children ? children->entities : std::vector<ecs::Entity>{};
}

std::vector<std::pair<ecs::Entity, sync_graph::Edge>> EditorFixture::edge_sprites() {
  std::vector<std::pair<ecs::Entity, sync_graph::Edge>> sprites;
  for (auto [entity, edge] : world().query<ecs::Entity, const sync_graph::Edge&>()) sprites.emplace_back(entity, edge);
  return sprites;
}

// The list is returned by value, filled while the read access still lasts.
std::vector<tavrel_core::Edge> EditorFixture::graph_edges() { return main_graph()->read()->node_graph().edges(); }

std::vector<LogLine> EditorFixture::logs() const { return sink_->lines(); }

std::vector<std::string> EditorFixture::log_texts() const {
  std::vector<std::string> texts;
  for (const auto& line : sink_->lines()) texts.push_back(line.text);
  return texts;
}

bool EditorFixture::logged(std::string_view text) const {
  const std::vector<LogLine> lines = sink_->lines();
  // Matches the whole message, not a part of it.
  return std::any_of(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text == text; });
}

void EditorFixture::clear_logs() { sink_->clear(); }

}  // namespace tavrel::test
