#include "tavrel/export.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include <spdlog/common.h>

#include "shell/plugin.hpp"
#include "support/editor_fixture.hpp"
#include "support/read_back.hpp"
#include "tavrel/mouse_interaction/select.hpp"

namespace tavrel::export_ {
namespace {

using tavrel_core::NodeState;
using tavrel_core::NodeType;
using tavrel_core::ResizePolicy;
using test::EditorFixture;
namespace keys = test::keys;

using test::Pixel;
using test::read_back;

// Runs a check whenever a save dialog is asked, then gives the scripted answer.
class ProbedDialogs final : public shell::Dialogs {
 public:
  ProbedDialogs(std::shared_ptr<shell::Dialogs> inner, std::function<void()> probe)
      : inner_(std::move(inner)), probe_(std::move(probe)) {}

 private:
  shell::DialogResult<std::vector<std::filesystem::path>> choose_files(const shell::FileFilter& filter) override {
    return inner_->open_files(filter);
  }
  shell::DialogResult<std::filesystem::path> choose_folder() override { return inner_->pick_folder(); }
  shell::DialogResult<std::filesystem::path> choose_save_file(const shell::FileFilter& filter,
                                                              std::string_view suggested_name) override {
    probe_();
    return inner_->save_file(filter, suggested_name);
  }

  // Shared, because the service's own pointer is replaced by this wrapper and the inner dialogs
  // must live on.
  std::shared_ptr<shell::Dialogs> inner_;
  std::function<void()> probe_;
};

class ExportSelected : public ::testing::Test {
 protected:
  // Without a policy the node keeps the one it is created with.
  ecs::Entity add(NodeType type, std::optional<ResizePolicy> policy = std::nullopt) {
    tavrel_core::Node node(std::move(type));
    if (policy) node = std::move(node).with_resize_policy(*policy);
    return editor.add_node(std::move(node), {0, 0});
  }
  void wire(ecs::Entity from, ecs::Entity to) { editor.add_edge(from, to); }
  // Puts all the selections into one list of undo commands and applies them together, so they form
  // a single step.
  void select(std::initializer_list<ecs::Entity> nodes) {
    std::vector<undo::UndoCommandBox> step;
    for (ecs::Entity node : nodes) {
      step.push_back(std::make_unique<mouse_interaction::select::SelectNode>(editor.node_id(node)));
    }
    editor.apply(std::move(step));
  }
  // The read lock lasts for the call only. Inside step_until it is therefore free again before the
  // next frame.
  bool clean(std::initializer_list<ecs::Entity> nodes) {
    auto live = editor.main_graph()->read();
    for (ecs::Entity node : nodes) {
      if (live->node_state(editor.node_id(node)) != NodeState::Clean) return false;
    }
    return true;
  }
  // Shift+Alt+E pressed in one frame (the export runs in it) and released in the next.
  void shift_alt_e() {
    editor.press_key(keys::kLeftShift);
    editor.press_key(keys::kLeftAlt);
    editor.press_key(keys::kE);
    editor.step();
    // Unlike the export of all outputs there are no waiting frames: the tool is already gone after
    // this one step.
    EXPECT_EQ(editor.tool_state(), ToolState::None);
    for (std::uint32_t code : {keys::kE, keys::kLeftAlt, keys::kLeftShift}) editor.release_key(code);
    editor.step();
  }
  shell::ScriptedDialogs& dialogs() { return editor.headless().dialogs(); }
  std::filesystem::path file(const std::string& name) { return editor.temp_folder() / name; }
  std::vector<std::string> lines(spdlog::level::level_enum level) {
    std::vector<std::string> texts;
    for (const auto& line : editor.logs()) {
      if (line.level == level) texts.push_back(line.text);
    }
    return texts;
  }
  // The line names the path in double quotes, quotes and backslashes escaped.
  static std::string exported(const std::filesystem::path& path) {
    std::string quoted;
    for (char c : path.string()) {
      // A name such as a"b is logged as a\"b, and a single backslash is doubled.
      if (c == '\\' || c == '"') quoted += '\\';
      quoted += c;
    }
    return "Image exported to \"" + quoted + "\"";
  }

  EditorFixture editor;
};

TEST_F(ExportSelected, EachSelectedNodeGetsItsOwnDialogAndAFailureSkipsOnlyThatNode) {
  // value 0.5 -> combine (3 x 2, red) -> separate (gray red channel); a second combine; a
  // write node, which has no outputs.
  const ecs::Entity value = add(NodeType::Value{0.5f});
  const ecs::Entity combine = add(NodeType::CombineRgba{}, ResizePolicy::specific_size({3, 2}));
  const ecs::Entity other = add(NodeType::CombineRgba{});
  const ecs::Entity separate = add(NodeType::SeparateRgba{});
  const ecs::Entity no_outputs = add(NodeType::Write{editor.temp_folder() / "unused.png"});
  wire(value, combine);
  wire(combine, separate);
  select({combine, other, separate, no_outputs});
  ASSERT_TRUE(editor.settle());

  // Answers are used up in the order they are queued: a path for the first dialog, a cancel for
  // the second, a path for the third. The write node asks for nothing and so takes none.
  dialogs().answer_save_file(std::optional(file("first.png")));
  dialogs().answer_save_file(std::optional<std::filesystem::path>());
  dialogs().answer_save_file(std::optional(file("third.png")));
  editor.clear_logs();
  shift_alt_e();

  // The node without outputs asks nothing; the other three are asked in turn, the third
  // also after the second was cancelled.
  ASSERT_EQ(dialogs().requests().size(), 3u);
  for (const auto& request : dialogs().requests()) {
    const auto* save = std::get_if<shell::ScriptedDialogs::SaveFile>(&request);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->filter, (shell::FileFilter{"PNG Image", {"png"}}));
    EXPECT_EQ(save->suggested_name, "untitled.png");
  }
  EXPECT_EQ(read_back(file("first.png"), 3, 2), std::vector<Pixel>(6, Pixel{127, 0, 0, 255}));
  // The gray channel as RGBA: equal colour channels, opaque, at the node's size.
  EXPECT_EQ(read_back(file("third.png"), 3, 2), std::vector<Pixel>(6, Pixel{127, 127, 127, 255}));
  EXPECT_EQ(lines(spdlog::level::info),
            (std::vector<std::string>{exported(file("first.png")), exported(file("third.png"))}));
  // The first line comes from the cancelled dialog, the second from the write node. Neither counts
  // as an error.
  EXPECT_EQ(lines(spdlog::level::warn),
            (std::vector<std::string>{"Invalid export path", "Seems the node doesn't have any outputs"}));
  EXPECT_TRUE(lines(spdlog::level::err).empty());
}

TEST_F(ExportSelected, NothingSelectedAsksNothingAndEndsInTheSameFrame) {
  add(NodeType::Value{0.5f});
  ASSERT_TRUE(editor.settle());
  editor.clear_logs();
  shift_alt_e();
  EXPECT_TRUE(dialogs().requests().empty());
  // The text after << is evaluated only when the check fails, and then there is at least one line
  // for front() to return.
  EXPECT_TRUE(editor.logs().empty()) << editor.log_texts().front();
}

TEST_F(ExportSelected, AFailedDialogIsLoggedWithItsText) {
  select({add(NodeType::Value{0.5f})});
  // Queued before settling but used only when the export asks; this is a dialog that failed, not
  // one that was cancelled.
  dialogs().answer_save_file(std::unexpected(std::string("no display")));
  ASSERT_TRUE(editor.settle());
  editor.clear_logs();
  shift_alt_e();
  EXPECT_EQ(lines(spdlog::level::warn), (std::vector<std::string>{"Unable to get export path: no display\n"}));
  EXPECT_TRUE(lines(spdlog::level::info).empty());
}

TEST_F(ExportSelected, ANodeBeingProcessedIsWaitedForBeforeItsDialog) {
  const ecs::Entity value = add(NodeType::Value{0.5f});
  const ecs::Entity combine = add(NodeType::CombineRgba{}, ResizePolicy::specific_size({256, 256}));
  wire(value, combine);
  select({combine});
  // Makes the node clean once, so that the later change of value is what the export has to wait
  // for.
  ASSERT_TRUE(editor.step_until([&] { return clean({combine}); }));

  // At the dialog the node must be clean and the graph unlocked.
  std::optional<NodeState> state_at_dialog;
  bool locked_at_dialog = false;
  const auto graph = editor.main_graph();
  auto& service = editor.world().resource_mut<shell::DialogService>()->get_mut();
  service.dialogs = std::make_shared<ProbedDialogs>(service.dialogs, [&] {
    // The engine's threads take the lock for moments; a lock the export kept would stay.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Taking the write lock works only while nobody else holds the graph, so success shows that
    // the export has let go of it.
    auto live = graph->try_write();
    while (!live && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      live = graph->try_write();
    }
    locked_at_dialog = !live;
    // The lock ends with the probe, before the inner dialogs give their answer.
    if (live) state_at_dialog = (*live)->node_state(editor.node_id(combine)).value();
  });
  dialogs().answer_save_file(std::optional(file("new.png")));

  // A new value: the combine must be processed again before it can be exported.
  graph->write()->node_mut(editor.node_id(value)).value()->node_type = NodeType::Value{1.0f};
  // Pressed without a frame in between, so the export itself has to see the new value through.
  shift_alt_e();

  EXPECT_FALSE(locked_at_dialog);
  EXPECT_EQ(state_at_dialog, NodeState::Clean);
  // 255 shows that the new value was exported; the image of the old one would have had 127 in red.
  EXPECT_EQ(read_back(file("new.png"), 256, 256), std::vector<Pixel>(256 * 256, Pixel{255, 0, 0, 255}));
}

// Waiting for a node that can never become clean (processing has stopped) fails at once.
TEST_F(ExportSelected, ANodeThatCanNeverBeCleanIsSkippedOnceProcessingHasStopped) {
  // Must be clean before the oversized node is added, because it could not become so after
  // processing has stopped.
  const ecs::Entity healthy = add(NodeType::Value{0.25f});
  ASSERT_TRUE(editor.step_until([&] { return clean({healthy}); }));
  const ecs::Entity value = add(NodeType::Value{0.5f});
  const ecs::Entity too_big = add(NodeType::CombineRgba{}, ResizePolicy::specific_size({40000, 40000}));
  wire(value, too_big);
  ASSERT_TRUE(editor.step_until([&] { return editor.main_graph()->read()->processing_stopped(); }));
  select({too_big, healthy});
  // A single answer is enough: the failing node is dropped before its dialog and must not use up
  // this one.
  dialogs().answer_save_file(std::optional(file("healthy.png")));
  editor.step(2);
  editor.clear_logs();

  shift_alt_e();

  EXPECT_EQ(dialogs().requests().size(), 1u);
  EXPECT_EQ(lines(spdlog::level::err),
            (std::vector<std::string>{"Unable to get the size of the node: Error during node processing"}));
  // A Value exports as one gray pixel: 0.25 * 255 = 63.75, stored as 63.
  EXPECT_EQ(read_back(file("healthy.png"), 1, 1), std::vector<Pixel>(1, Pixel{63, 63, 63, 255}));
}

// The dialog offers only PNG; it asked before overwriting the chosen name, not the one with
// ".png" appended.
TEST_F(ExportSelected, AChosenNameWithoutExtensionGetsPngAndNeverOverwritesUnasked) {
  struct Case {
    const char* what;
    const char* chosen;
    const char* existing;  // a file there before, or null
    const char* written;   // the file that holds the image afterwards, or null
    // The error line, or null; "{}" is the file it is about, the existing one or else the chosen one.
    const char* error;
  };
  const std::string longest = std::string(255 - 4, 'l') + ".png";
  const Case cases[] = {
      {"no extension", "plain", nullptr, "plain.png", nullptr},
      {"no extension, taken", "taken", "taken.png", nullptr,
       "Not exporting to \"{}\": a file of that name already exists"},
      {"png, taken: the dialog asked", "asked.png", "asked.png", "asked.png", nullptr},
      {"a backslash and a quote in the name", "back\\slash \"q\".png", nullptr, "back\\slash \"q\".png", nullptr},
      {"the longest name", longest.c_str(), nullptr, longest.c_str(), nullptr},
      {"a folder that is gone", "gone/picture.png", nullptr, nullptr, "cannot write {}: No such file or directory"},
  };
  select({add(NodeType::Value{1.0f})});
  ASSERT_TRUE(editor.settle());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.existing) std::ofstream(file(c.existing)) << "old";
    dialogs().answer_save_file(std::optional(file(c.chosen)));
    editor.clear_logs();
    shift_alt_e();
    if (c.written) {
      EXPECT_EQ(read_back(file(c.written), 1, 1), std::vector<Pixel>(1, Pixel{255, 255, 255, 255}));
      EXPECT_EQ(lines(spdlog::level::info), (std::vector<std::string>{exported(file(c.written))}));
    }
    if (c.error) {
      std::string expected = c.error;
      expected.replace(expected.find("{}"), 2, file(c.existing ? c.existing : c.chosen).string());
      EXPECT_EQ(lines(spdlog::level::err), (std::vector<std::string>{expected}));
    }
    if (c.error && c.existing) {
      std::ifstream old(file(c.existing));
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "old");
    }
  }
}

}  // namespace
}  // namespace tavrel::export_
