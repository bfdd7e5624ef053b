/*
 * Runs a table of cases against one editor with three nodes, resetting the undo manager, markers
 * and logs before each row. The commands are applied, the result is compared with the row, and a
 * stored step is undone to compare with the starting markers. Rows name nodes by letter, and the
 * real ids are filled in once the nodes exist.
 */
#pragma once
// The selection and activation commands as one kind of table: three Value nodes A, B and C
// with markers set before, commands queued and closed by a checkpoint, then the markers, the
// stored step (by debug text, "{A}" standing for A's id) and the warnings; a stored step is
// undone and must give back the markers exactly.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <spdlog/common.h>

#include "support/editor_fixture.hpp"
#include "tavrel/mouse_interaction/active.hpp"
#include "tavrel/mouse_interaction/select.hpp"

namespace tavrel::mouse_interaction::test {

struct Nodes {
  tavrel_core::NodeId a, b, c;
};
// Node names, 'A' to 'C'.
using Names = std::set<char>;

// The letters must be 'A' to 'C', as they are turned straight into an index.
struct MarkerCase {
  const char* name;
  Names selected_before;
  std::optional<char> active_before;
  // A function and not a ready list, because the ids are known only after the runner has added the
  // nodes, and commands are used up when applied.
  std::function<std::vector<undo::UndoCommandBox>(const Nodes&)> commands;
  Names selected_after;
  std::optional<char> active_after;
  // Empty: nothing stored.
  std::string stored;
  // Compared whole and in order; rows that expect none can leave it out.
  std::vector<std::string> warnings = {};
};

inline const tavrel_core::NodeId kUnknown{99};

inline void run_marker_cases(const std::vector<MarkerCase>& cases) {
  tavrel::test::EditorFixture editor;
  std::vector<ecs::Entity> entities;
  for (int i = 0; i < 3; ++i) {
    entities.push_back(editor.add_node(tavrel_core::NodeType::Value{1.0f}, {300.0f * static_cast<float>(i), 0.0f}));
  }
  const Nodes ids{editor.node_id(entities[0]), editor.node_id(entities[1]), editor.node_id(entities[2])};
  ecs::World& world = editor.world();
  // 'A' gives index 0 and 'C' index 2; nothing checks for other letters.
  auto entity = [&](char name) { return entities[static_cast<std::size_t>(name - 'A')]; };

  // Both markers are removed from each node first, so a row starts from exactly what it names,
  // whatever the previous one left.
  auto set_markers = [&](const Names& selected, std::optional<char> active) {
    for (char name : {'A', 'B', 'C'}) {
      world.remove<select::Selected>(entity(name));
      world.remove<active::Active>(entity(name));
      if (selected.contains(name)) world.insert(entity(name), select::Selected{});
      // An empty optional equals no letter, so no node becomes active then.
      if (active == name) world.insert(entity(name), active::Active{});
    }
  };
  auto selected_now = [&] {
    Names names;
    for (char name : {'A', 'B', 'C'}) {
      if (world.has<select::Selected>(entity(name))) names.insert(name);
    }
    return names;
  };
  auto active_now = [&]() -> std::optional<char> {
    std::optional<char> found;
    for (char name : {'A', 'B', 'C'}) {
      if (world.has<active::Active>(entity(name))) found = name;
    }
    return found;
  };
  // Replaces every placeholder, searching from the start each time. This ends because the text of
  // an id contains no placeholder itself.
  auto with_ids = [&](std::string text) {
    const std::pair<const char*, tavrel_core::NodeId> names[] = {{"{A}", ids.a}, {"{B}", ids.b}, {"{C}", ids.c}};
    for (const auto& [placeholder, id] : names) {
      for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder)) {
        text.replace(at, 3, debug_text(id));
      }
    }
    return text;
  };

  for (const MarkerCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new manager drops the steps of earlier rows and of adding the nodes, so the stack size
    // below counts this row alone.
    editor.manager() = undo::UndoCommandManager{};
    set_markers(c.selected_before, c.active_before);
    editor.clear_logs();
    editor.apply(c.commands(ids));

    EXPECT_EQ(selected_now(), c.selected_after);
    EXPECT_EQ(active_now(), c.active_after);
    std::vector<std::string> warnings;
    for (const auto& line : editor.logs()) {
      // Lower levels are ignored, so ordinary log lines do not break a row.
      if (line.level >= spdlog::level::warn) warnings.push_back(line.text);
    }
    EXPECT_EQ(warnings, c.warnings);
    const undo::UndoCommandManager& m = editor.manager();
    EXPECT_TRUE(m.unsaved_commands.empty());
    if (c.stored.empty()) {
      EXPECT_TRUE(m.undo_stack.empty());
      // Without a stored step there is nothing to undo, and the comparison after undo does not
      // apply.
      continue;
    }
    ASSERT_EQ(m.undo_stack.size(), 1u);
    EXPECT_EQ(m.undo_stack.back()->debug_text(), with_ids(c.stored));
    ASSERT_TRUE(editor.undo_step());
    EXPECT_EQ(selected_now(), c.selected_before);
    EXPECT_EQ(active_now(), c.active_before);
  }
}

// Command pointers can only be moved, which an initializer list does not allow, so they are pushed
// one by one. The fold over the comma keeps the order of the arguments.
template <class... C>
std::vector<undo::UndoCommandBox> commands(std::unique_ptr<C>... command) {
  std::vector<undo::UndoCommandBox> list;
  (list.push_back(std::move(command)), ...);
  return list;
}

}  // namespace tavrel::mouse_interaction::test
