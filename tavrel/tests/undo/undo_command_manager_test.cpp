/*
 * Puts commands in the manager's queue, runs a frame and checks what was applied, in which order,
 * and where the commands ended up. The queue is worked off from the front: plain commands are
 * applied and kept as unsaved, a checkpoint turns the unsaved ones into one undo step, a cancel
 * reverts them, and transient commands run without being kept. The commands write to a shared log,
 * so the order of their calls can be compared as a list of strings. The last test adds systems
 * that queue commands from different passes of a frame.
 */
#include "tavrel/undo/undo_command_manager.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ecs/system.hpp"
#include "support/editor_fixture.hpp"
#include "tavrel/tool_state.hpp"

namespace tavrel::undo {
namespace {

using test::EditorFixture;
using Log = std::shared_ptr<std::vector<std::string>>;

// Writes "name+" when applied and "name-" when reverted; a transient one puts its children
// at the front of the queue.
class Recording final : public UndoCommand {
 public:
  // Children are given by name only and built anew as plain commands in each forward, so they have
  // no children of their own.
  Recording(std::string name, Log log, UndoCommandType type = UndoCommandType::Command,
            std::vector<std::string> children = {})
      : name_(std::move(name)), log_(std::move(log)), type_(type), children_(std::move(children)) {}
  std::string debug_text() const override { return name_; }
  UndoCommandType command_type() const override { return type_; }
  // The own name is logged first, then the children go in front of whatever still waits. With C1,
  // T and C2 queued, T runs while C2 waits, and the queue becomes A, B, C2.
  void forward(ecs::World&, UndoCommandManager& manager) override {
    log_->push_back(name_ + "+");
    std::vector<UndoCommandBox> children;
    for (const auto& child : children_) children.push_back(std::make_unique<Recording>(child, log_));
    if (!children.empty()) manager.push_front_vec(std::move(children));
  }
  void backward(ecs::World&, UndoCommandManager&) override { log_->push_back(name_ + "-"); }

 private:
  std::string name_;
  Log log_;
  UndoCommandType type_;
  std::vector<std::string> children_;
};

UndoCommandBox command(const std::string& name, const Log& log) { return std::make_unique<Recording>(name, log); }

std::vector<std::string> texts(const auto& commands) {
  std::vector<std::string> out;
  for (const auto& c : commands) out.push_back(c->debug_text());
  return out;
}

// Each scenario starts with one step "U" on the undo stack and one "R" on the redo stack,
// queues its commands and runs one frame.
struct Scenario {
  const char* name;
  // Fills the queue of a prepared manager; nothing runs until the frame.
  std::function<void(UndoCommandManager&, const Log&)> queue;
  std::vector<std::string> log;
  std::vector<std::string> undo_stack;
  std::vector<std::string> unsaved;
  // Whether "R" is still there afterwards. Applying a plain command drops the redo stack, even
  // when a cancel reverts that command in the same frame. Transient commands, and a checkpoint or
  // cancel with nothing unsaved, leave it alone.
  bool redo_kept;
  // What reverting the top undo step writes; empty: not checked.
  std::vector<std::string> top_backward = {};
};

TEST(UndoCommandManager, QueueScenarios) {
  const Scenario scenarios[] = {
      {"an expansion runs right after its command",
       [](UndoCommandManager& m, const Log& log) {
         // T is missing from the unsaved commands, but its children are there, at the place where
         // they ran. Undo therefore deals with A and B and has nothing to revert for T itself.
         m.push_back(command("C1", log));
         m.push_back(
             std::make_unique<Recording>("T", log, UndoCommandType::Transient, std::vector<std::string>{"A", "B"}));
         m.push_back(command("C2", log));
       },
       {"C1+", "T+", "A+", "B+", "C2+"},
       {"U"},
       {"C1", "A", "B", "C2"},
       false},
      {"a checkpoint over nothing makes no step",
       [](UndoCommandManager& m, const Log&) { m.push_back(std::make_unique<Checkpoint>()); },
       {},
       {"U"},
       {},
       true},
      {"a checkpoint over one command stores the command itself",
       [](UndoCommandManager& m, const Log& log) {
         // A single command is stored without a batch around it, so its text is C1 and not [C1].
         m.push_back(command("C1", log));
         m.push_back(std::make_unique<Checkpoint>());
       },
       {"C1+"},
       {"U", "C1"},
       {},
       false,
       {"C1-"}},
      {"a checkpoint over three commands stores one batch that reverts in reverse",
       [](UndoCommandManager& m, const Log& log) {
         for (const char* name : {"C1", "C2", "C3"}) m.push_back(command(name, log));
         m.push_back(std::make_unique<Checkpoint>());
       },
       {"C1+", "C2+", "C3+"},
       {"U", "[C1, C2, C3]"},
       {},
       false,
       {"C3-", "C2-", "C1-"}},
      {"a second checkpoint in a row adds nothing",
       [](UndoCommandManager& m, const Log& log) {
         // The first checkpoint empties the unsaved list, so the second one meets the same
         // situation as a checkpoint over nothing.
         m.push_back(command("C1", log));
         m.push_back(std::make_unique<Checkpoint>());
         m.push_back(std::make_unique<Checkpoint>());
       },
       {"C1+"},
       {"U", "C1"},
       {},
       false},
      {"commands after a checkpoint wait for the next one",
       [](UndoCommandManager& m, const Log& log) {
         // C2 is applied but belongs to no undo step yet.
         m.push_back(command("C1", log));
         m.push_back(std::make_unique<Checkpoint>());
         m.push_back(command("C2", log));
       },
       {"C1+", "C2+"},
       {"U", "C1"},
       {"C2"},
       false},
      {"a cancel reverts the unsaved commands newest first and stores nothing",
       [](UndoCommandManager& m, const Log& log) {
         for (const char* name : {"C1", "C2", "C3"}) m.push_back(command(name, log));
         m.push_back(std::make_unique<UndoCancel>());
       },
       {"C1+", "C2+", "C3+", "C3-", "C2-", "C1-"},
       {"U"},
       {},
       false},
      {"a cancel with nothing unsaved does nothing",
       [](UndoCommandManager& m, const Log&) { m.push_back(std::make_unique<UndoCancel>()); },
       {},
       {"U"},
       {},
       true},
      {"a transient command keeps the redo stack",
       [](UndoCommandManager& m, const Log& log) {
         m.push_back(std::make_unique<Recording>("T", log, UndoCommandType::Transient));
       },
       {"T+"},
       {"U"},
       {},
       true},
  };
  EditorFixture editor;
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    auto log = std::make_shared<std::vector<std::string>>();
    UndoCommandManager& start = editor.manager();
    // The editor is shared by the scenarios, so the manager starts afresh; otherwise the stacks
    // and unsaved commands of the previous row would carry over. "U" and "R" are pushed without
    // being run, so the log is still empty when the frame starts.
    start = UndoCommandManager{};
    start.undo_stack.push_back(command("U", log));
    start.redo_stack.push_back(command("R", log));
    s.queue(start, log);
    editor.step();

    UndoCommandManager& m = editor.manager();
    EXPECT_EQ(*log, s.log);
    EXPECT_TRUE(m.command_queue.empty());
    EXPECT_EQ(texts(m.undo_stack), s.undo_stack);
    EXPECT_EQ(texts(m.unsaved_commands), s.unsaved);
    EXPECT_EQ(m.redo_stack.size(), s.redo_kept ? 1u : 0u);
    if (!s.top_backward.empty()) {
      // The log is cleared to hold only the reverts. The step is then reverted directly, not
      // through the queue.
      log->clear();
      m.undo_stack.back()->backward(editor.world(), m);
      EXPECT_EQ(*log, s.top_backward);
    }
  }
}

// A batch tests a member right before running it, not all members up front. C1 has therefore been
// applied when T stops the batch, and it is not reverted.
TEST(UndoCommandManager, ABatchMemberThatIsNotACommandStopsTheProgram) {
  EditorFixture editor;
  auto log = std::make_shared<std::vector<std::string>>();
  std::vector<UndoCommandBox> members;
  members.push_back(command("C1", log));
  members.push_back(std::make_unique<Recording>("T", log, UndoCommandType::Transient));
  UndoBatch batch(std::move(members));
  try {
    batch.forward(editor.world(), editor.manager());
    FAIL() << "no stop";
  } catch (const test::FatalCalled& e) {
    // The text quotes the asserted expression, so renaming its variable or changing the condition
    // in the batch has to be followed here.
    EXPECT_STREQ(e.what(), "assertion failed: command.command_type() == UndoCommandType::Command");
  }
  EXPECT_EQ(*log, (std::vector<std::string>{"C1+"}));  // tested just before it would run
}

// Frame facts the commands rely on: one application per frame, in the first pass of the
// update stage, also when the tool state changes; what a later pass queues waits a frame.
TEST(UndoCommandManager, CommandsAreAppliedOncePerFrameAndLaterPassesWaitAFrame) {
  EditorFixture editor;
  // Log and counter are shared pointers because the systems keep copies of them and must write to
  // the same objects the test reads.
  auto log = std::make_shared<std::vector<std::string>>();
  auto frame = std::make_shared<int>(0);
  ecs::App& app = editor.headless().app();
  // Every frame: one command named after the frame; on frame 2 the tool changes to Add.
  app.add_system(ecs::system([log, frame](ecs::ResMut<UndoCommandManager> m, ecs::State<ToolState> state) {
    ++*frame;
    m.get_mut().push_back(command(fmt::format("F{}", *frame), log));
    // The change takes effect in a later pass of this frame, after F2 has been applied.
    if (*frame == 2) (void)state.replace(ToolState::Add);
  }));
  // Entering Add comes after this frame's application, so the command queued here on frame 2 is
  // applied on frame 3.
  app.add_system(ecs::system([log](ecs::ResMut<UndoCommandManager> m) {
                   m.get_mut().push_back(command("enter", log));
                 }).on_enter(ToolState::Add));
  app.add_system(ecs::system([log](ecs::ResMut<UndoCommandManager> m) {
                   m.get_mut().push_back(command("update", log));
                 }).on_update(ToolState::Add));

  editor.step();
  EXPECT_EQ(*log, (std::vector<std::string>{"F1+"}));
  editor.step();  // F2 is applied in the first pass; Add is entered and updated in later ones
  ASSERT_EQ(*editor.headless().state<ToolState>(), ToolState::Add);
  EXPECT_EQ(*log, (std::vector<std::string>{"F1+", "F2+"}));
  // On frame 3 "enter" and the first "update" are left over from frame 2 and stand before F3. Add
  // is now active from the first pass on, so its update system queues before the commands are
  // applied, and the second "update+" falls in the same frame.
  editor.step();
  EXPECT_EQ(*log, (std::vector<std::string>{"F1+", "F2+", "enter+", "update+", "F3+", "update+"}));
}

}  // namespace
}  // namespace tavrel::undo
