/*
 * Runs the selection commands through a table of cases handed to `test::run_marker_cases`. A row
 * lists the nodes selected at the start, the active one, a function that builds the commands from
 * the node ids, then the expected selection, active node and text of the recorded step. Rows in
 * which a command does nothing expect an empty text. The last, optional field lists messages the
 * row expects besides.
 */
#include "tavrel/mouse_interaction/select.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "mouse_interaction/marker_cases.hpp"

namespace tavrel::mouse_interaction::select {
namespace {

using active::MakeNodeActive;
using test::commands;
using test::kUnknown;
using test::Nodes;

TEST(SelectionCommands, SetExactlyTheWantedMarkersAsOneStep) {
  // Expected when B is deselected while no node is active: the attempt to end its active state
  // finds nothing, yet the deselection still goes through and is recorded.
  const char* const no_active = "could not find an active node to make not active";
  // Expected when B is deselected while A is active: A stays active, and the recorded step holds
  // the deselection alone.
  const char* const other_active = "tried making a not active node not active";
  test::run_marker_cases({
      {"replace with a new list",
       {'A', 'B'},
       'A',
       [](const Nodes& n) {
         // From {A, B} to {B, C}: C is added and A removed, while B is in both lists and gets no
         // command. The additions come before the removals in the text. A stays active although it
         // is no longer selected, so the two markers are independent here.
         return commands(std::make_unique<ReplaceSelection>(std::vector{n.b, n.c}));
       },
       {'B', 'C'},
       'A',
       "[SelectNodeOnly({C}), DeselectNodeOnly({A})]"},
      {"replace with the same list",
       {'A', 'B'},
       'A',
       [](const Nodes& n) {
         // The ids come in another order than the case names them, but the set is the same, so no
         // change may be recorded.
         return commands(std::make_unique<ReplaceSelection>(std::vector{n.b, n.a}));
       },
       {'A', 'B'},
       'A',
       ""},
      {"replace with an empty list",
       {'A', 'B'},
       'A',
       [](const Nodes&) { return commands(std::make_unique<ReplaceSelection>(std::vector<tavrel_core::NodeId>{})); },
       {},
       'A',
       "[DeselectNodeOnly({B}), DeselectNodeOnly({A})]"},
      {"replace ignores unknown ids",
       {'A'},
       {},
       [](const Nodes& n) {
         // The unknown id is dropped without spoiling the rest of the list: C is still selected,
         // and A goes because the list lacks it.
         return commands(std::make_unique<ReplaceSelection>(std::vector{kUnknown, n.c}));
       },
       {'C'},
       {},
       "[SelectNodeOnly({C}), DeselectNodeOnly({A})]"},
      {"select an unknown id",
       {},
       {},
       [](const Nodes&) { return commands(std::make_unique<SelectNode>(kUnknown)); },
       {},
       {},
       ""},
      {"select a selected node",
       {'B'},
       {},
       [](const Nodes& n) { return commands(std::make_unique<SelectNode>(n.b)); },
       {'B'},
       {},
       ""},
      {"deselect all leaves the active node",
       {'A', 'B'},
       'A',
       [](const Nodes&) { return commands(std::make_unique<DeselectAll>()); },
       {},
       'A',
       "[DeselectNodeOnly({B}), DeselectNodeOnly({A})]"},
      {"deselect the active node",
       {'A'},
       'A',
       [](const Nodes& n) { return commands(std::make_unique<DeselectNode>(n.a)); },
       {},
       {},
       "[MakeNodeNotActiveOnly({A}), DeselectNodeOnly({A})]"},
      {"deselect a node while another is active",
       {'A', 'B'},
       'A',
       [](const Nodes& n) { return commands(std::make_unique<DeselectNode>(n.b)); },
       {'A'},
       'A',
       "DeselectNodeOnly({B})",
       {other_active}},
      {"deselect a node while none is active",
       {'B'},
       {},
       [](const Nodes& n) { return commands(std::make_unique<DeselectNode>(n.b)); },
       {},
       {},
       "DeselectNodeOnly({B})",
       {no_active}},
      {"deselect an unselected node",
       {'A'},
       'A',
       [](const Nodes& n) { return commands(std::make_unique<DeselectNode>(n.b)); },
       {'A'},
       'A',
       ""},
      {"a stored deselect that finds nothing stays stored",
       {},
       {},
       [](const Nodes&) { return commands(std::make_unique<DeselectNodeOnly>(kUnknown)); },
       {},
       {},
       "DeselectNodeOnly(NodeId(99))",
       {"failed to deselect a node"}},
      {"a click on B while A is active",
       {'A'},
       'A',
       [](const Nodes& n) {
         // The order matters for the recorded text: the selection changes from A to B first, then
         // the active marker moves. Both commands end up in one list of four steps, so a single
         // undo covers the whole click.
         return commands(std::make_unique<ReplaceSelection>(std::vector{n.b}), std::make_unique<MakeNodeActive>(n.b));
       },
       {'B'},
       'B',
       "[SelectNodeOnly({B}), DeselectNodeOnly({A}), MakeNodeNotActiveOnly({A}), MakeNodeActiveOnly({B})]"},
  });
}

}  // namespace
}  // namespace tavrel::mouse_interaction::select
