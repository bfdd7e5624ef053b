#pragma once
// The editor without a window, for tests: shell::HeadlessApp with the editor's plugins, a
// real texture processor on the test's own temporary folder, a seeded random source, `fatal`
// made to throw, and the editor's log lines captured.
//
//   tavrel::test::EditorFixture editor;            // one frame already run
//   const ecs::Entity node = editor.spawn_node(tavrel_core::NodeType::Value{1.0f}, {0, 0});
//   ASSERT_TRUE(editor.step_until([&] { return editor.thumbnail_state(node) == ...; }));
//   EXPECT_TRUE(editor.logged("Got new thumbnail for 0"));
//
// Input goes in through the key, cursor and mouse helpers and reaches the app with the next
// frame; `click` and `drag` step frames themselves. Every later editor test builds on this
// header: extend it rather than copy it.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <spdlog/common.h>

#include "ecs/entity.hpp"
#include "ecs/world.hpp"
#include "shell/headless.hpp"
#include "shell/input_events.hpp"
#include "tavrel/scan_code_input.hpp"
#include "tavrel/sync_graph.hpp"
#include "tavrel/thumbnail.hpp"
#include "tavrel/tool_state.hpp"
#include "tavrel/undo/undo_command_manager.hpp"
#include "tavrel/workspace.hpp"
#include "tavrel_core/tavrel_core.hpp"

namespace tavrel::test {

// What `fatal` throws under the fixture, with the message it was given.
struct FatalCalled : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct LogLine {
  spdlog::level::level_enum level;
  std::string text;
};

// Set-1 scan codes of the keys tests use; the headless backend types nothing by itself, so
// keys that type pass their characters to `press_key` (Backspace 8 and Enter 13, as the
// real window sends them).
namespace keys {
inline constexpr std::uint32_t kEscape = 1;
inline constexpr std::uint32_t kBackspace = 14;
inline constexpr std::uint32_t kTab = 15;
inline constexpr std::uint32_t kEnter = 28;
inline constexpr std::uint32_t kLeftCtrl = 29;
inline constexpr std::uint32_t kLeftShift = 42;
inline constexpr std::uint32_t kLeftAlt = 56;
inline constexpr std::uint32_t kA = 30;
inline constexpr std::uint32_t kE = 18;
inline constexpr std::uint32_t kQ = 16;
inline constexpr std::uint32_t kZ = 44;
inline constexpr std::uint32_t kF12 = 88;
inline constexpr std::uint32_t kX = 45;
inline constexpr std::uint32_t kGrave = 41;
inline constexpr std::uint32_t kRightShift = 54;
// Extended keys as the layer reports them.
inline constexpr std::uint32_t kRightCtrl = 0xE01D;
inline constexpr std::uint32_t kRightAlt = 0xE038;
inline constexpr std::uint32_t kDelete = 0xE053;
}  // namespace keys

class EditorFixture {
 public:
  struct Options {
    // Runs the first frame (start-up included), so the main live graph exists.
    bool start = true;
    std::uint64_t seed = 1;
    std::uint64_t memory_threshold = 1'000'000'000;
  };

  EditorFixture();
  explicit EditorFixture(Options options);
  EditorFixture(const EditorFixture&) = delete;
  EditorFixture& operator=(const EditorFixture&) = delete;
  // Stops the processor's threads before the world that holds the graphs goes, and takes the
  // log capture off the logger.
  ~EditorFixture();

  shell::HeadlessApp& headless() { return *headless_; }
  ecs::World& world() { return headless_->world(); }
  const std::filesystem::path& temp_folder() const { return folder_; }
  const std::shared_ptr<tavrel_core::TextureProcessor>& processor() const { return processor_; }
  // The main live graph (after the first frame).
  tavrel_core::SharedLiveGraph main_graph();

  // Frames.
  void step(int frames = 1);
  // Steps until `done` holds after a frame, for at most `limit` of wall-clock time (the
  // core's threads work meanwhile). Whether `done` was reached.
  bool step_until(const std::function<bool()>& done,
                  std::chrono::milliseconds limit = std::chrono::milliseconds(20000));

  // Steps until every node is clean, shown as clean and has its thumbnail, for two frames in
  // a row, so that the frames after it log nothing of their own.
  bool settle(std::chrono::milliseconds limit = std::chrono::milliseconds(20000));

  // Keys, for the next frame: a press with the characters it types, a release.
  void press_key(std::uint32_t scan_code, std::u32string_view typed = {});
  void release_key(std::uint32_t scan_code);
  // Press in one frame, release in the next (two frames).
  void tap_key(std::uint32_t scan_code, std::u32string_view typed = {});

  // The current tool, the keys as the editor sees them, and the workspace cursor.
  ToolState tool_state();
  const ScanCodeInput& scan_input();
  const workspace::Workspace& workspace();
  // The window's scale factor from the next frame on (its logical size stays).
  void set_scale_factor(float scale);

  // The cursor over a world point, through the camera (the standard one when there is none).
  void cursor_to(ecs::Vec2 world_point);
  // The cursor to the point, a press in the next frame, a release in the one after (three
  // frames).
  void click(shell::MouseButton button, ecs::Vec2 world_point);
  // The cursor to `from`, a press, moves in `moves` frames to `to`, a release there
  // (moves + 3 frames).
  void drag(shell::MouseButton button, ecs::Vec2 from, ecs::Vec2 to, int moves = 4);

  // Commands, applied at the end of the next frame's update stage.
  void queue(undo::UndoCommandBox command);
  undo::UndoCommandManager& manager();
  // Queues the commands and a `Checkpoint`, and runs the frame that applies them.
  void apply(std::vector<undo::UndoCommandBox> commands);
  // The top undo step reverted onto the redo stack, or the top redo step applied back onto
  // the undo stack, as undo and redo move them; false when there is none.
  bool undo_step();
  bool redo_step();

  // The graph view.
  // A node added under a fresh id straight through `sync_graph::spawn_gui_node`.
  ecs::Entity spawn_node(tavrel_core::NodeType node_type, ecs::Vec2 at);
  ecs::Entity spawn_node(tavrel_core::Node node, ecs::Vec2 at);
  // A node added under a fresh id through `AddNode` as one undo step (one frame).
  ecs::Entity add_node(tavrel_core::NodeType node_type, ecs::Vec2 at);
  ecs::Entity add_node(tavrel_core::Node node, ecs::Vec2 at);
  // An edge between two node entities through `AddEdge` as one undo step (one frame).
  void add_edge(ecs::Entity from, ecs::Entity to, std::uint32_t input_slot = 0, std::uint32_t output_slot = 0);
  std::optional<ecs::Entity> node_entity(tavrel_core::NodeId id);
  tavrel_core::NodeId node_id(ecs::Entity node);
  std::optional<thumbnail::ThumbnailState> thumbnail_state(ecs::Entity node);
  std::optional<tavrel_core::NodeState> node_state(ecs::Entity node);
  // The node's children in order (label, thumbnail, input slots, output slots, ...).
  std::vector<ecs::Entity> children(ecs::Entity node);
  // The edge sprites in spawn order, and the main graph's edges in its own order.
  std::vector<std::pair<ecs::Entity, sync_graph::Edge>> edge_sprites();
  std::vector<tavrel_core::Edge> graph_edges();

  // The editor's log lines since the start or the last clear.
  std::vector<LogLine> logs() const;
  std::vector<std::string> log_texts() const;
  bool logged(std::string_view text) const;
  void clear_logs();

 private:
  class CaptureSink;

  std::filesystem::path folder_;
  std::shared_ptr<CaptureSink> sink_;
  std::shared_ptr<tavrel_core::TextureProcessor> processor_;
  std::unique_ptr<shell::HeadlessApp> headless_;
};

}  // namespace tavrel::test
