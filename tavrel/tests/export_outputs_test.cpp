/*
 * Checks the export that writes the images of RGBA output nodes as PNG files into one folder.
 * Tests either press Ctrl+Shift+E (ask for a folder) or Ctrl+E (use the remembered one) and step
 * the editor frame by frame, or call write_outputs directly with a folder. Each test has its own
 * editor, whose logs, dialog requests and folder listing are then compared. A scripted answer has
 * to be queued before the frame in which the dialog opens, and make_source has to run before
 * output.
 */
#include "tavrel/export_outputs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include <spdlog/common.h>

#include "support/editor_fixture.hpp"
#include "support/read_back.hpp"

namespace tavrel::export_outputs {
namespace {

using tavrel_core::NodeType;
using tavrel_core::ResizePolicy;
using test::EditorFixture;
using test::Pixel;
using test::read_back;
namespace keys = test::keys;

// One entry for each pixel of the 3 x 2 source. Its value 0.5 reads back as 127, since 0.5 * 255 =
// 127.5 loses its fraction; alpha is full although nothing is wired to it.
const std::vector<Pixel> kRed(6, Pixel{127, 0, 0, 255});

class ExportOutputs : public ::testing::Test {
 protected:
  // The members are built before this body runs, so the folder path is already set. The folder has
  // to exist up front because the export does not create a missing one.
  ExportOutputs() { std::filesystem::create_directory(folder); }

  // value 0.5 -> combine (3 x 2, red), which the outputs read.
  void make_source() {
    value = editor.add_node(NodeType::Value{0.5f}, {0, 0});
    combine = editor.add_node(
        tavrel_core::Node(NodeType::CombineRgba{}).with_resize_policy(ResizePolicy::specific_size({3, 2})), {0, 0});
    editor.add_edge(value, combine);
  }
  // Wires the new node to the shared source, so `combine` must have been made first; before
  // make_source it is only a default entity.
  ecs::Entity output(std::string name) {
    const ecs::Entity node = editor.add_node(NodeType::OutputRgba{std::move(name)}, {0, 0});
    editor.add_edge(combine, node);
    return node;
  }
  void press(std::initializer_list<std::uint32_t> codes) {
    for (std::uint32_t code : codes) editor.press_key(code);
  }
  void release(std::initializer_list<std::uint32_t> codes) {
    for (std::uint32_t code : codes) editor.release_key(code);
  }
  // Counts the folder requests of the whole test so far, so tests that loop over cases compare
  // with a count taken beforehand.
  std::size_t folder_dialogs() {
    return static_cast<std::size_t>(
        std::count_if(dialogs().requests().begin(), dialogs().requests().end(),
                      [](const auto& r) { return std::holds_alternative<shell::ScriptedDialogs::PickFolder>(r); }));
  }
  shell::ScriptedDialogs& dialogs() { return editor.headless().dialogs(); }
  bool shows_exporting() {
    const auto texts = editor.headless().ui_texts();
    return std::find(texts.begin(), texts.end(), kExporting) != texts.end();
  }
  // A set, because directory iteration comes in no defined order. Folders count as entries too,
  // and a leftover temporary file would show up here as an extra name.
  std::set<std::string> entries(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
  }
  // Keeps the folder itself: it is the path the tool remembers, and a later Ctrl+E must still be
  // able to write there.
  void empty_folder() {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove_all(entry.path());
  }
  std::vector<std::string> lines(spdlog::level::level_enum level) {
    std::vector<std::string> texts;
    for (const auto& line : editor.logs()) {
      if (line.level == level) texts.push_back(line.text);
    }
    return texts;
  }
  std::string exported(const std::string& name) { return "Image exported to \"" + (folder / name).string() + "\""; }
  std::string id_of(ecs::Entity node) { return std::to_string(editor.node_id(node).value); }

  EditorFixture editor;
  // Declared after `editor`, since members are initialised in order of declaration and this one
  // calls into it.
  std::filesystem::path folder = editor.temp_folder() / "export";
  ecs::Entity value{};
  ecs::Entity combine{};
};

TEST_F(ExportOutputs, CtrlShiftEShowsExportingTwiceThenAsksAndWritesEveryRgbaOutputInNodeOrder) {
  make_source();
  output("untitled");
  const ecs::Entity gray = editor.add_node(NodeType::OutputGray{"gray"}, {0, 0});
  editor.add_edge(value, gray);
  output("untitled_0");
  output("albedo.final");
  ASSERT_TRUE(editor.settle());
  dialogs().answer_pick_folder(std::optional(folder));
  editor.clear_logs();

  press({keys::kLeftCtrl, keys::kLeftShift, keys::kE});
  // Two frames pass with the tool active and nothing asked; the third, below, opens the dialog and
  // writes.
  for (int frame = 1; frame <= 2; ++frame) {
    editor.step();
    EXPECT_EQ(editor.tool_state(), ToolState::ExportOutputs(true)) << frame;
    EXPECT_EQ(folder_dialogs(), 0u) << frame;
  }
  // The text written in the first frame's later pass shows from the second on.
  EXPECT_TRUE(shows_exporting());
  EXPECT_TRUE(entries(folder).empty());

  editor.step();
  EXPECT_EQ(folder_dialogs(), 1u);
  EXPECT_EQ(editor.tool_state(), ToolState::None);
  // Only what follows the last dot is replaced: "albedo.final" becomes albedo.png. The gray output
  // gives no file and an error line, yet the outputs after it are still written.
  EXPECT_EQ(entries(folder), (std::set<std::string>{"untitled.png", "untitled_0.png", "albedo.png"}));
  for (const char* name : {"untitled.png", "untitled_0.png", "albedo.png"}) {
    EXPECT_EQ(read_back(folder / name, 3, 2), kRed) << name;
  }
  EXPECT_EQ(lines(spdlog::level::info),
            (std::vector<std::string>{exported("untitled.png"), exported("untitled_0.png"), exported("albedo.png")}));
  EXPECT_EQ(lines(spdlog::level::err),
            (std::vector<std::string>{"could not get name of output node with ID: " + id_of(gray)}));
  EXPECT_TRUE(lines(spdlog::level::warn).empty());

  // The chord's keys are never released, yet none counts as held: E alone starts nothing.
  EXPECT_TRUE(editor.scan_input().pressed.empty());
  press({keys::kE});
  editor.step();
  EXPECT_EQ(editor.tool_state(), ToolState::None);

  // Ctrl+E writes into the remembered folder after its own two waiting frames, asking nothing.
  release({keys::kE, keys::kLeftShift, keys::kLeftCtrl});
  editor.step();
  empty_folder();
  press({keys::kLeftCtrl, keys::kE});
  editor.step();
  // Letting go of the keys after the first frame does not cancel the wait: the tool runs on its
  // own until the third frame.
  release({keys::kE, keys::kLeftCtrl});
  editor.step();
  EXPECT_EQ(editor.tool_state(), ToolState::ExportOutputs(false));
  EXPECT_TRUE(entries(folder).empty());
  editor.step();
  EXPECT_EQ(editor.tool_state(), ToolState::None);
  EXPECT_EQ(folder_dialogs(), 1u);
  EXPECT_EQ(entries(folder), (std::set<std::string>{"untitled.png", "untitled_0.png", "albedo.png"}));
}

TEST_F(ExportOutputs, ACancelledOrFailedDialogForgetsTheFolderSoCtrlEAsksAgain) {
  struct Case {
    const char* what;
    shell::DialogResult<std::filesystem::path> answer;
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {"cancelled", std::optional<std::filesystem::path>(), {}},
      // Would be the working folder.
      {"an empty path", std::optional<std::filesystem::path>(""), {}},
      {"failed", std::unexpected(std::string("no display")), {"Unable to get export directory: no display\n"}},
  };
  make_source();
  output("untitled");
  ASSERT_TRUE(editor.settle());
  const auto chord = [&](std::initializer_list<std::uint32_t> codes) {
    press(codes);
    editor.step();
    release(codes);
  };
  // Each case starts with a successful export, so there is a remembered folder for the bad answer
  // to clear; without it the later Ctrl+E would ask anyway.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs().answer_pick_folder(std::optional(folder));
    chord({keys::kLeftCtrl, keys::kLeftShift, keys::kE});
    editor.step(2);
    ASSERT_EQ(entries(folder), (std::set<std::string>{"untitled.png"}));
    empty_folder();

    dialogs().answer_pick_folder(c.answer);
    editor.clear_logs();
    chord({keys::kLeftCtrl, keys::kLeftShift, keys::kE});
    editor.step(2);
    EXPECT_EQ(editor.tool_state(), ToolState::None);
    EXPECT_TRUE(entries(folder).empty());
    EXPECT_EQ(lines(spdlog::level::info), (std::vector<std::string>{"cancelled file dialog"}));
    EXPECT_EQ(lines(spdlog::level::warn), c.warnings);

    // Ctrl+E: two waiting frames, then the folder tool with its own two, then the dialog.
    const std::size_t asked = folder_dialogs();
    dialogs().answer_pick_folder(std::optional(folder));
    chord({keys::kLeftCtrl, keys::kE});
    editor.step(2);
    EXPECT_EQ(editor.tool_state(), ToolState::ExportOutputs(true));
    // This is the fourth frame since the key press (one in the chord, two above) and it still
    // waits; the dialog opens in the fifth.
    editor.step();
    EXPECT_EQ(folder_dialogs(), asked);
    editor.step();
    EXPECT_EQ(folder_dialogs(), asked + 1);
    EXPECT_EQ(editor.tool_state(), ToolState::None);
    EXPECT_EQ(entries(folder), (std::set<std::string>{"untitled.png"}));
    empty_folder();
  }
}

// Escape during the waiting frames, or in the frame the export would act, returns to no tool:
// the runs before it stay counted, so the next export waits only for the missing ones.
TEST_F(ExportOutputs, EscapeCancelsAndTheNextExportWaitsOnlyForTheMissingRuns) {
  struct Case {
    const char* what;
    std::uint32_t escape_frame;  // counted from the key press, 1
    std::uint32_t waited;        // the runs counted when it is pressed
  };
  const Case cases[] = {{"second frame", 2, 1}, {"acting frame", 3, 2}};
  make_source();
  output("untitled");
  ASSERT_TRUE(editor.settle());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t asked = folder_dialogs();
    press({keys::kLeftCtrl, keys::kLeftShift, keys::kE});
    editor.step();
    release({keys::kE, keys::kLeftShift, keys::kLeftCtrl});
    // One frame has passed and the one with Escape is still to come, hence minus 2: nothing more
    // for frame 2, one extra step for frame 3.
    editor.step(static_cast<int>(c.escape_frame) - 2);
    press({keys::kEscape});
    editor.step();
    EXPECT_EQ(editor.tool_state(), ToolState::None);
    EXPECT_EQ(folder_dialogs(), asked);
    // Cancelling keeps the count: Escape in frame 2 leaves 1 run and in frame 3 it leaves 2, since
    // the frame with Escape adds none.
    EXPECT_EQ(editor.world().resource<WaitedFrame>()->get().frames, c.waited);
    release({keys::kEscape});
    editor.step();

    dialogs().answer_pick_folder(std::optional(folder));
    press({keys::kLeftCtrl, keys::kLeftShift, keys::kE});
    editor.step();
    // With 1 run kept, the loop goes round once and the dialog opens in the second frame; with 2
    // it is skipped, as the frame just stepped has already asked.
    for (std::uint32_t run = c.waited; run < kWaitFrames; ++run) {
      EXPECT_EQ(folder_dialogs(), asked);
      editor.step();
    }
    EXPECT_EQ(folder_dialogs(), asked + 1);
    EXPECT_EQ(editor.tool_state(), ToolState::None);
    EXPECT_EQ(entries(folder), (std::set<std::string>{"untitled.png"}));
    EXPECT_EQ(editor.world().resource<WaitedFrame>()->get().frames, 0u);
    release({keys::kE, keys::kLeftShift, keys::kLeftCtrl});
    editor.step();
    empty_folder();
  }
}

TEST_F(ExportOutputs, AnOutputBeingProcessedIsWaitedFor) {
  make_source();
  output("untitled");
  ASSERT_TRUE(editor.settle());
  // A new value: the output must be processed again before it is written.
  editor.main_graph()->write()->node_mut(editor.node_id(value)).value()->node_type = NodeType::Value{1.0f};
  // Called with no editor step in between, so the call itself has to wait for the new result.
  // Pixels of 127 would mean that the image of the old value 0.5 was written.
  write_outputs(folder, editor.main_graph());
  EXPECT_EQ(read_back(folder / "untitled.png", 3, 2), std::vector<Pixel>(6, Pixel{255, 0, 0, 255}));
}

// Waiting for an output that can never become clean (processing has stopped) fails at once.
TEST_F(ExportOutputs, AnOutputThatCanNeverBeCleanIsSkippedOnceProcessingHasStopped) {
  make_source();
  output("healthy");
  ASSERT_TRUE(editor.settle());
  // A node of 40000 x 40000 pixels cannot be processed here, which makes the processing stop. It
  // is added after the settle above, so the healthy output is already clean when that happens and
  // still gets its file.
  const ecs::Entity too_big = editor.add_node(
      tavrel_core::Node(NodeType::CombineRgba{}).with_resize_policy(ResizePolicy::specific_size({40000, 40000})),
      {0, 0});
  editor.add_edge(value, too_big);
  const ecs::Entity never = editor.add_node(NodeType::OutputRgba{"never"}, {0, 0});
  editor.add_edge(too_big, never);
  ASSERT_TRUE(editor.step_until([&] { return editor.main_graph()->read()->processing_stopped(); }));
  editor.clear_logs();

  write_outputs(folder, editor.main_graph());

  EXPECT_EQ(entries(folder), (std::set<std::string>{"healthy.png"}));
  EXPECT_EQ(lines(spdlog::level::err),
            (std::vector<std::string>{"Unable to get the size of the node: Error during node processing"}));
}

// Names are free text: only a plain file name is used, and never twice in one export.
TEST_F(ExportOutputs, OnlyPlainNamesAreWrittenEachFileOnceAndNothingOutsideTheFolder) {
  struct Case {
    std::string name;
    const char* file;  // written, or null: skipped
    bool duplicate;    // skipped as already written, else as unusable
  };
  const std::filesystem::path outside = editor.temp_folder() / "outside";
  std::filesystem::create_directory(outside);
  // The longest a file name can be with ".png".
  const std::string longest(255 - 4, 'l');
  // 251 letters and the 4 of ".png" make 255 bytes, the usual limit for one name, so a longer
  // temporary name derived from it would fail to open.
  const std::string longest_file = longest + ".png";
  // Order matters for the first two: both lose their ending and become albedo.png, and the one met
  // first gets the file. The name with the bytes c2 85 holds U+0085, a line break outside ASCII,
  // and is refused like "\n"; the accented letter further down is kept.
  const std::vector<Case> cases = {
      {"albedo.a", "albedo.png", false},
      {"albedo.b", nullptr, true},
      {"", nullptr, false},
      {".", nullptr, false},
      {"..", nullptr, false},
      {"../escaped", nullptr, false},
      {(outside / "absolute").string(), nullptr, false},
      {"sub/dir", nullptr, false},
      {"back\\slash", nullptr, false},
      {"line\nbreak", nullptr, false},
      {"next\xc2\x85line", nullptr, false},
      {"na\xc3\xafve name", "na\xc3\xafve name.png", false},
      {".hidden", ".hidden.png", false},
      {"height.final.v2", "height.final.png", false},
      {longest, longest_file.c_str(), false},
  };
  make_source();
  std::vector<ecs::Entity> nodes;
  for (const Case& c : cases) {
    nodes.push_back(output("placeholder"));
    // Renaming keeps any text, the empty one included (adding would make it "untitled").
    ASSERT_TRUE(editor.main_graph()->write()->set_name(editor.node_id(nodes.back()), c.name));
  }
  ASSERT_TRUE(editor.settle());
  editor.clear_logs();

  write_outputs(folder, editor.main_graph());

  std::set<std::string> written;
  std::vector<std::string> infos;
  std::vector<std::string> errors;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    if (cases[i].file) {
      written.insert(cases[i].file);
      infos.push_back(exported(cases[i].file));
    } else if (cases[i].duplicate) {
      errors.push_back("skipping output node with ID: " + id_of(nodes[i]) + ": \"" + (folder / "albedo.png").string() +
                       "\" was already written by this export");
    } else {
      errors.push_back("could not use the name of output node with ID: " + id_of(nodes[i]) + " as a file name");
    }
  }
  EXPECT_EQ(entries(folder), written);
  EXPECT_EQ(lines(spdlog::level::info), infos);
  EXPECT_EQ(lines(spdlog::level::err), errors);
  EXPECT_TRUE(entries(outside).empty());
  // The name "../escaped" would land beside the export folder, so that level is listed too.
  // Erasing "cache" does nothing if no such entry is there.
  std::set<std::string> around = entries(editor.temp_folder());
  around.erase("cache");
  EXPECT_EQ(around, (std::set<std::string>{"export", "outside"}));
}

TEST_F(ExportOutputs, AFolderRemovedAfterItWasChosenGivesAnErrorNamingTheFile) {
  make_source();
  output("untitled");
  ASSERT_TRUE(editor.settle());
  dialogs().answer_pick_folder(std::optional(folder));
  press({keys::kLeftCtrl, keys::kLeftShift, keys::kE});
  editor.step(3);
  release({keys::kLeftCtrl, keys::kLeftShift, keys::kE});
  editor.step();
  ASSERT_EQ(entries(folder), (std::set<std::string>{"untitled.png"}));
  std::filesystem::remove_all(folder);
  editor.clear_logs();

  press({keys::kLeftCtrl, keys::kE});
  editor.step(3);
  // A failed write still ends the tool, and the missing folder is not made again.
  EXPECT_EQ(editor.tool_state(), ToolState::None);
  EXPECT_EQ(lines(spdlog::level::err), (std::vector<std::string>{"cannot write " + (folder / "untitled.png").string() +
                                                                 ": No such file or directory"}));
  EXPECT_FALSE(std::filesystem::exists(folder));
}

// An existing file is replaced by a rename, never rewritten in place; a failed write leaves
// no temporary file behind.
TEST_F(ExportOutputs, ReplacesFilesByRenameAndLeavesNothingBehindOnFailure) {
  make_source();
  output("untitled");
  output("untitled_0");
  ASSERT_TRUE(editor.settle());
  std::ofstream(folder / "untitled.png") << "old";
  // Opened before the export on purpose: after a rename this stream still reads the replaced file,
  // while writing in place would put PNG bytes under it. The unnamed writer above is destroyed at
  // the end of its statement, so "old" is already in the file.
  std::ifstream old_file(folder / "untitled.png");
  std::filesystem::create_directory(folder / "untitled_0.png");
  editor.clear_logs();

  write_outputs(folder, editor.main_graph());

  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old_file), {}), "old");
  EXPECT_EQ(read_back(folder / "untitled.png", 3, 2), kRed);
  EXPECT_EQ(lines(spdlog::level::info), (std::vector<std::string>{exported("untitled.png")}));
  EXPECT_EQ(lines(spdlog::level::err),
            (std::vector<std::string>{"cannot write " + (folder / "untitled_0.png").string() + ": Is a directory"}));
  // Just the two target names: a temporary file left by either write, the failed one included,
  // would be a third entry.
  EXPECT_EQ(entries(folder), (std::set<std::string>{"untitled.png", "untitled_0.png"}));
  EXPECT_TRUE(std::filesystem::is_empty(folder / "untitled_0.png"));
}

}  // namespace
}  // namespace tavrel::export_outputs
