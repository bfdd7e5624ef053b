/*
 * Runs the activation commands through the shared marker table and checks the markers, the stored
 * undo step and the warnings. A command that changes something breaks down into smaller "Only"
 * steps, and those are what is stored and later undone. The last test sets up two active nodes by
 * hand and expects a fatal stop.
 */
#include "tavrel/mouse_interaction/active.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "mouse_interaction/marker_cases.hpp"
#include "support/editor_fixture.hpp"

namespace tavrel::mouse_interaction::active {
namespace {

using test::commands;
using test::kUnknown;
using test::Nodes;

// Each row gives the selected and active nodes before, the commands, the same two after, the
// stored step and the warnings. Several steps are stored as a bracketed list and a single one
// without brackets. The old active node is released before the new one is marked, so no step in
// between has two. The unknown id still releases A and is stored with its failed activation, so
// undoing that row must make A active again.
TEST(ActivationCommands, KeepOneActiveNodeAndStoreTheirSteps) {
  test::run_marker_cases({
      {"activate with no active node",
       {},
       {},
       [](const Nodes& n) { return commands(std::make_unique<MakeNodeActive>(n.b)); },
       {'B'},
       'B',
       "[SelectNodeOnly({B}), MakeNodeActiveOnly({B})]"},
      {"activate the active node",
       {'A'},
       'A',
       [](const Nodes& n) { return commands(std::make_unique<MakeNodeActive>(n.a)); },
       {'A'},
       'A',
       ""},
      {"activate the active node that was deselected: not selected again",
       {},
       'A',
       [](const Nodes& n) { return commands(std::make_unique<MakeNodeActive>(n.a)); },
       {},
       'A',
       ""},
      {"activate another node: the old one stays selected",
       {'A'},
       'A',
       [](const Nodes& n) { return commands(std::make_unique<MakeNodeActive>(n.b)); },
       {'A', 'B'},
       'B',
       "[MakeNodeNotActiveOnly({A}), SelectNodeOnly({B}), MakeNodeActiveOnly({B})]"},
      {"activate an unknown id",
       {'A'},
       'A',
       [](const Nodes&) { return commands(std::make_unique<MakeNodeActive>(kUnknown)); },
       {'A'},
       {},
       "[MakeNodeNotActiveOnly({A}), MakeNodeActiveOnly(NodeId(99))]",
       {"failed to make a node active"}},
      {"not active: the active node",
       {'A'},
       'A',
       [](const Nodes& n) { return commands(std::make_unique<MakeNodeNotActive>(n.a)); },
       {'A'},
       {},
       "MakeNodeNotActiveOnly({A})"},
      {"not active: another node is active",
       {'A'},
       'A',
       [](const Nodes& n) { return commands(std::make_unique<MakeNodeNotActive>(n.b)); },
       {'A'},
       'A',
       "",
       {"tried making a not active node not active"}},
      {"not active: no node is active",
       {'A'},
       {},
       [](const Nodes& n) { return commands(std::make_unique<MakeNodeNotActive>(n.a)); },
       {'A'},
       {},
       "",
       {"could not find an active node to make not active"}},
      {"nothing active: the active node",
       {'B'},
       'C',
       [](const Nodes&) { return commands(std::make_unique<MakeNothingActive>()); },
       {'B'},
       {},
       "MakeNodeNotActiveOnly({C})"},
      {"nothing active: none is",
       {'B'},
       {},
       [](const Nodes&) { return commands(std::make_unique<MakeNothingActive>()); },
       {'B'},
       {},
       ""},
  });
}

TEST(ActivationCommands, ASecondActiveNodeStopsTheProgram) {
  tavrel::test::EditorFixture editor;
  const ecs::Entity a = editor.add_node(tavrel_core::NodeType::Value{1.0f}, {0.0f, 0.0f});
  const ecs::Entity b = editor.add_node(tavrel_core::NodeType::Value{1.0f}, {300.0f, 0.0f});
  // The markers are inserted directly, since going through the commands would release the first
  // node before marking the second.
  editor.world().insert(a, Active{});
  editor.world().insert(b, Active{});
  // The target is already active, which on its own would be a quiet no-op; the second marker must
  // still stop it.
  MakeNodeActive command(editor.node_id(a));
  try {
    // Called directly and not through the queue, so that the exception arrives here and the queue
    // shows only what this command added.
    command.forward(editor.world(), editor.manager());
    FAIL() << "no stop";
  } catch (const tavrel::test::FatalCalled& e) {
    EXPECT_STREQ(e.what(), "there is more than one active node");
  }
  // The check must come before any step is queued, so nothing half done is left behind.
  EXPECT_TRUE(editor.manager().command_queue.empty());
}

}  // namespace
}  // namespace tavrel::mouse_interaction::active
