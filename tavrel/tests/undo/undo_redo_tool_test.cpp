/*
 * Presses the real key chords for undo and redo and follows the steps as they move between the two
 * stacks. Each command writes its name to a journal with a plus when applied and a minus when
 * reverted, and the tests take the journal out piece by piece. Also covered are empty stacks,
 * commands left without a checkpoint, and the hint shown for the keys.
 */
#include "tavrel/undo/undo_redo_tool.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "support/editor_fixture.hpp"

namespace tavrel::undo {
namespace {

using test::EditorFixture;
namespace keys = test::keys;

// A stored command that writes what it does into a shared journal.
class Note final : public UndoCommand {
 public:
  Note(std::string name, std::shared_ptr<std::vector<std::string>> journal)
      : name_(std::move(name)), journal_(std::move(journal)) {}
  std::string debug_text() const override { return name_; }
  UndoCommandType command_type() const override { return UndoCommandType::Command; }
  void forward(ecs::World&, UndoCommandManager&) override { journal_->push_back("+" + name_); }
  void backward(ecs::World&, UndoCommandManager&) override { journal_->push_back("-" + name_); }

 private:
  std::string name_;
  std::shared_ptr<std::vector<std::string>> journal_;
};

class UndoRedoTool : public ::testing::Test {
 protected:
  // One undo step of the named commands.
  void step_of(std::initializer_list<const char*> names) {
    // The notes and the checkpoint are queued together, so one frame both applies them and stores
    // them as a step.
    for (const char* name : names) editor.queue(std::make_unique<Note>(name, journal));
    editor.queue(std::make_unique<Checkpoint>());
    editor.step();
  }
  // The keys pressed together in one frame and released in the next.
  void chord(std::initializer_list<std::uint32_t> codes) {
    for (std::uint32_t code : codes) editor.press_key(code);
    editor.step();
    // The chord must not leave a tool switched on once its frame is over.
    EXPECT_EQ(editor.tool_state(), ToolState::None);
    for (std::uint32_t code : codes) editor.release_key(code);
    // A frame of its own for the release, so that the next chord with the same keys counts as a
    // new press.
    editor.step();
  }
  void undo() { chord({keys::kLeftCtrl, keys::kZ}); }
  void redo() { chord({keys::kLeftCtrl, keys::kLeftShift, keys::kZ}); }
  std::vector<std::string> stack(const std::vector<UndoCommandBox>& entries) {
    std::vector<std::string> texts;
    for (const auto& entry : entries) texts.push_back(entry->debug_text());
    return texts;
  }
  // Returns the entries since the last call and empties the journal. The vector object stays the
  // same, so notes already stored keep writing to it.
  std::vector<std::string> taken() { return std::exchange(*journal, {}); }

  EditorFixture editor;
  std::shared_ptr<std::vector<std::string>> journal = std::make_shared<std::vector<std::string>>();
};

TEST_F(UndoRedoTool, StepsWalkBetweenTheStacks) {
  step_of({"S1"});
  step_of({"S2"});
  step_of({"A", "B", "C"});
  taken();
  editor.clear_logs();

  // The batch reverts from its last command to its first; the redo further down applies it in the
  // original order again.
  undo();
  EXPECT_EQ(taken(), (std::vector<std::string>{"-C", "-B", "-A"}));
  // Takes back S2 and applies it again, which leaves S1 and S2 stored and the batch still waiting
  // for redo.
  undo();
  redo();
  EXPECT_EQ(taken(), (std::vector<std::string>{"-S2", "+S2"}));
  EXPECT_EQ(stack(editor.manager().undo_stack), (std::vector<std::string>{"S1", "S2"}));
  EXPECT_EQ(stack(editor.manager().redo_stack), (std::vector<std::string>{"[A, B, C]"}));
  redo();
  EXPECT_EQ(taken(), (std::vector<std::string>{"+A", "+B", "+C"}));
  EXPECT_TRUE(editor.logs().empty());

  // A new action empties the redo stack; redo then does nothing.
  undo();
  step_of({"N"});
  EXPECT_TRUE(editor.manager().redo_stack.empty());
  taken();
  redo();
  EXPECT_TRUE(taken().empty());
}

TEST_F(UndoRedoTool, NothingToUndoOrRedoDoesNothing) {
  editor.clear_logs();
  undo();
  redo();
  EXPECT_TRUE(taken().empty());
  EXPECT_TRUE(editor.logs().empty());
  EXPECT_TRUE(editor.manager().undo_stack.empty());
  EXPECT_TRUE(editor.manager().redo_stack.empty());
}

TEST_F(UndoRedoTool, UnsavedCommandsAreRevertedAndReportedFirst) {
  struct Case {
    bool undo;
    const char* message;
    std::vector<std::string> journal;
  };
  const Case cases[] = {
      {true, "executed undo while there were unsaved commands", {"-U2", "-U1", "-S"}},
      {false, "executed redo while there were unsaved commands", {"-U2", "-U1", "+S"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    step_of({"S"});
    if (!c.undo) undo();
    editor.queue(std::make_unique<Note>("U1", journal));
    editor.queue(std::make_unique<Note>("U2", journal));
    // Without a checkpoint this frame applies U1 and U2 but leaves both unsaved.
    editor.step();
    taken();
    editor.clear_logs();
    if (c.undo) {
      undo();
    } else {
      // The unsaved commands emptied the redo stack when they were applied.
      EXPECT_TRUE(editor.manager().redo_stack.empty());
      // Put back by hand, as redo would otherwise have no step to apply after reverting U2 and U1.
      editor.manager().redo_stack.push_back(std::make_unique<Note>("S", journal));
      redo();
    }
    EXPECT_EQ(taken(), c.journal);
    // Two lines with the same text for the two unsaved commands.
    ASSERT_EQ(editor.logs().size(), 2u);
    for (const auto& line : editor.logs()) {
      EXPECT_EQ(line.level, spdlog::level::err);
      EXPECT_EQ(line.text, c.message);
    }
    EXPECT_TRUE(editor.manager().unsaved_commands.empty());
    // Both cases share the fixture's editor, so the steps of one must not reach the next.
    editor.manager().undo_stack.clear();
    editor.manager().redo_stack.clear();
  }
}

TEST_F(UndoRedoTool, ItsHintIsListedOnce) {
  const auto& lines = editor.world().resource<instruction::ToolList>()->get().lines;
  // One line serves both directions, as redo is the undo chord with Shift added.
  EXPECT_EQ(lines.count("Ctrl (Shift) Z: Undo & Redo"), 1u);
}

}  // namespace
}  // namespace tavrel::undo
