/*
 * Checks how nodes of the core graph appear as entity trees in the editor's world, how state
 * changes and removals in the core are carried over, and how edges between slots are placed. The
 * tests that need an editor build their own, typically spawn nodes, change the core graph or the
 * world, run a frame with step() and compare entities and log lines with written-out values. A
 * change made only in the core shows in the world after a step, so the order is change, step,
 * look. Tests of one id's log lines clear the log before the step under test.
 */
#include "tavrel/sync_graph.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <spdlog/common.h>

#include "ecs/hierarchy.hpp"
#include "shell/sprite.hpp"
#include "shell/text.hpp"
#include "support/editor_fixture.hpp"
#include "tavrel/drag_drop.hpp"
#include "tavrel/hoverable.hpp"

namespace tavrel::sync_graph {
namespace {

using shared::NodeIdComponent;
using shared::NodeStateComponent;
using shared::SlotTypeComponent;
using tavrel_core::NodeState;
using tavrel_core::NodeType;
using tavrel_core::Side;
using tavrel_core::SlotType;
using test::EditorFixture;
using thumbnail::Thumbnail;
using thumbnail::ThumbnailState;

// One expected child slot. x and y are relative to the node, not to the world: the nodes below
// stand at (100, -50), and the slots are still expected at x 81 or -81. There is no slot id here
// because the test derives it from the order of the rows.
struct ExpectedSlot {
  Side side;
  float x;
  float y;
  SlotType type;
};

// Spawns one node of each listed kind and checks the fixed order of its children: label at index
// 0, thumbnail at 1, slots from 2 on, inputs before outputs. Code that finds a child by its index,
// such as thumbnail_image in the thumbnail tests, breaks when this order changes.
TEST(SyncGraph, EachKindSpawnsItsTree) {
  struct Case {
    NodeType kind;
    const char* label;
    std::vector<ExpectedSlot> slots;
  };
  // The slot positions fit the sizes checked below. A node is 192 wide and a slot 30, so with both
  // centred on their positions 192 / 2 - 30 / 2 = 81 puts the slot flush with the node's side. The
  // rows step down by 34 from 49: 15, -19, -53.
  const Case cases[] = {
      {NodeType::Value{0.5f}, "Value", {{Side::Output, 81, 49, SlotType::Gray}}},
      {NodeType::CombineRgba{},
       "Combine",
       {{Side::Input, -81, 49, SlotType::Gray},
        {Side::Input, -81, 15, SlotType::Gray},
        {Side::Input, -81, -19, SlotType::Gray},
        {Side::Input, -81, -53, SlotType::Gray},
        {Side::Output, 81, 49, SlotType::Rgba}}},
      {NodeType::SeparateRgba{},
       "Separate",
       {{Side::Input, -81, 49, SlotType::Rgba},
        {Side::Output, 81, 49, SlotType::Gray},
        {Side::Output, 81, 15, SlotType::Gray},
        {Side::Output, 81, -19, SlotType::Gray},
        {Side::Output, 81, -53, SlotType::Gray}}},
      {NodeType::OutputRgba{"whatever"}, "Output", {{Side::Input, -81, 49, SlotType::Rgba}}},
      {NodeType::Image{"missing.png"}, "Image", {{Side::Output, 81, 49, SlotType::Rgba}}},
      {NodeType::Mix{}, "Unnamed", {}},  // slots not checked
  };
  // One editor serves the whole table, so the nodes accumulate at the same spot and no check below
  // may assume that its node is the only one.
  EditorFixture editor;
  for (const Case& c : cases) {
    const std::string kind = display_text(c.kind);
    SCOPED_TRACE(kind);
    const ecs::Entity node = editor.spawn_node(c.kind, {100, -50});
    ecs::World& w = editor.world();
    const auto* at = w.get<ecs::Transform>(node);
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(at->translation.x, 100.0f);
    EXPECT_EQ(at->translation.y, -50.0f);
    // Only the range of z is fixed. The upper bound is the z that EdgeGeometry below expects for
    // edges, so a node stays under the edges' layer.
    EXPECT_GE(at->translation.z, 0.0f);
    EXPECT_LT(at->translation.z, 9.0f);
    EXPECT_EQ(w.get<shell::Sprite>(node)->custom_size, (shell::Vec2{192, 192}));
    EXPECT_EQ(w.get<shell::Sprite>(node)->color, shell::Color::rgb(0.5f, 0.5f, 1.0f));
    EXPECT_EQ(w.get<NodeStateComponent>(node)->state, NodeState::Dirty);
    EXPECT_EQ(*w.get<ThumbnailState>(node), ThumbnailState::Waiting);
    EXPECT_TRUE(w.has<hoverable::Hovered>(node) && w.has<hoverable::Hoverable>(node) &&
                w.has<drag_drop::Draggable>(node));

    const std::vector<ecs::Entity> children = editor.children(node);
    // Stops the test when the label or the thumbnail is absent, as the next lines index both.
    ASSERT_GE(children.size(), 2u);
    const auto* label = w.get<shell::Text2d>(children[0]);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->sections.at(0).value, c.label);
    EXPECT_EQ(label->sections[0].style.font_size, 30.0f);
    EXPECT_FALSE(label->sections[0].style.font.is_default());
    EXPECT_EQ(w.get<ecs::Transform>(children[0])->translation, (ecs::Vec3{0, 81, 0.0001f}));
    EXPECT_TRUE(w.has<Thumbnail>(children[1]));
    EXPECT_EQ(w.get<shell::Sprite>(children[1])->custom_size, (shell::Vec2{128, 128}));
    // The depths are relative to the node and compared exactly. The label's 0.0001 is larger than
    // the 0.0000596 shared by thumbnail and slots, so the label keeps the higher z.
    EXPECT_EQ(w.get<ecs::Transform>(children[1])->translation, (ecs::Vec3{0, 0, 5.9604645e-05f}));
    if (c.slots.empty()) continue;

    // An exact count, so a surplus child fails as well as a missing one.
    ASSERT_EQ(children.size(), 2 + c.slots.size());
    std::uint32_t per_side[2] = {0, 0};
    for (std::size_t i = 0; i < c.slots.size(); ++i) {
      const ecs::Entity slot = children[2 + i];
      const ExpectedSlot& e = c.slots[i];
      // Slot ids count from 0 separately on each side. For Separate the one input gets 0 and the
      // four outputs get 0, 1, 2 and 3, although they are the children at 2 and at 3 to 6. The
      // index needs the two sides to convert to 0 and 1.
      const std::uint32_t slot_id = per_side[static_cast<int>(e.side)]++;
      EXPECT_EQ(*w.get<Slot>(slot), (Slot{editor.node_id(node), e.side, tavrel_core::SlotId{slot_id}}));
      EXPECT_EQ(w.get<SlotTypeComponent>(slot)->slot_type, e.type);
      EXPECT_EQ(w.get<ecs::Transform>(slot)->translation, (ecs::Vec3{e.x, e.y, 5.9604645e-05f}));
      EXPECT_EQ(w.get<shell::Sprite>(slot)->custom_size, (shell::Vec2{30, 30}));
      EXPECT_TRUE(w.has<hoverable::Hoverable>(slot) && w.has<drag_drop::Draggable>(slot));
      // A slot starts without Hovered, whereas the node above has it from the start.
      EXPECT_FALSE(w.has<hoverable::Hovered>(slot));
    }
  }
}

// An edge is a bar centred between its two ends, as long as their distance and turned about z. The
// expected angle is that of the vector from the end back to the start: for (0, 0) to (30, 40) this
// is (-30, -40) with length 50, so its cosine is -0.6 and its y is negative, hence -acos(-0.6).
TEST(SyncGraph, EdgeGeometry) {
  const float pi = std::numbers::pi_v<float>;
  struct Case {
    const char* name;
    ecs::Vec2 start;
    ecs::Vec2 end;
    ecs::Vec2 mid;
    float length;
    float angle;  // about z
  };
  // The last two rows cover a length of 0, where dividing by it would give NaN. 1e-30 squared is
  // 1e-60, far below the smallest float, so the length comes out as 0 although the ends differ.
  // Both rows expect no rotation, while the middle is still the true one.
  const Case cases[] = {
      {"left to right", {0, 0}, {100, 0}, {50, 0}, 100, pi},
      {"right to left", {100, 0}, {0, 0}, {50, 0}, 100, 0},
      {"vertical", {10, 0}, {10, 40}, {10, 20}, 40, -pi / 2},
      {"diagonal with negative y", {0, 0}, {30, 40}, {15, 20}, 50, -std::acos(-0.6f)},
      {"zero length", {7, 7}, {7, 7}, {7, 7}, 0, 0},
      {"length whose square underflows", {0, 0}, {1e-30f, 0}, {5e-31f, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EdgeGeometry g = edge_geometry(c.start, c.end);
    EXPECT_FLOAT_EQ(g.transform.translation.x, c.mid.x);
    EXPECT_FLOAT_EQ(g.transform.translation.y, c.mid.y);
    EXPECT_EQ(g.transform.translation.z, 9.0f);
    EXPECT_FLOAT_EQ(g.size.x, c.length);
    EXPECT_EQ(g.size.y, 5.0f);
    // Only z and w are compared, which for a turn about z are sin(a / 2) and cos(a / 2). The sign
    // counts: q and -q are the same rotation, yet an angle of -pi in the first row would give z =
    // -1 instead of 1 and fail.
    const ecs::Quat expected = ecs::Quat::from_rotation_z(c.angle);
    const ecs::Quat& q = g.transform.rotation;
    EXPECT_FALSE(std::isnan(q.z) || std::isnan(q.w));
    EXPECT_NEAR(q.z, expected.z, 1e-6);
    EXPECT_NEAR(q.w, expected.w, 1e-6);
    EXPECT_EQ(g.transform.scale, (ecs::Vec3{1, 1, 1}));
  }
}

TEST(SyncGraph, DebugTextsOfSlotAndEdge) {
  const Slot output{tavrel_core::NodeId{3}, Side::Output, tavrel_core::SlotId{0}};
  const Slot input{tavrel_core::NodeId{4}, Side::Input, tavrel_core::SlotId{2}};
  EXPECT_EQ(debug_text(output), "Slot { node_id: NodeId(3), side: Output, slot_id: SlotId(0) }");
  // The edge text nests the texts of its points and slots, so the expectation is built from their
  // own debug texts. Only the field names, their order and the punctuation are fixed here.
  EXPECT_EQ(debug_text(Edge{{1, 2}, {3, 4}, output, input}),
            "Edge { start: " + ecs::debug_text(ecs::Vec2{1, 2}) + ", end: " + ecs::debug_text(ecs::Vec2{3, 4}) +
                ", output_slot: " + debug_text(output) + ", input_slot: " + debug_text(input) + " }");
}

// The lines one changed id writes.
std::vector<std::string> lines_for(const EditorFixture& editor, tavrel_core::NodeId id) {
  // A block runs from this exact line to the next line that is just a closing brace. Blocks of the
  // same id are appended one after another, so an id reported twice gives a longer list and fails
  // the comparisons below.
  const std::string opening = debug_text(id) + " changed {";
  std::vector<std::string> out;
  bool inside = false;
  for (const auto& text : editor.log_texts()) {
    if (text == opening) inside = true;
    // The line is stored before the test for the end, so the closing brace is part of the result.
    if (inside) out.push_back(text);
    if (inside && text == "}") inside = false;
  }
  return out;
}

// The world's side is set by hand to `from` and `thumbnail_before`, the core's side is moved
// through `core_states`, and one frame has to bring them together. A node that ends Clean gets a
// Missing thumbnail, one that ends Dirty gets a Waiting one.
TEST(SyncGraph, StateChangesAreMirroredWithTheirThumbnailStates) {
  struct Case {
    NodeState from;
    ThumbnailState thumbnail_before;
    // Set in the core between two frames; the frame sees the last.
    std::vector<NodeState> core_states;
    ThumbnailState thumbnail_after;
  };
  // The third row starts and ends Clean, yet it must be reported and must lose its Present
  // thumbnail. The sync may therefore not skip an id because its state looks unchanged.
  const Case cases[] = {
      {NodeState::Dirty, ThumbnailState::Waiting, {NodeState::Processing}, ThumbnailState::Waiting},
      {NodeState::Processing,
       ThumbnailState::Waiting,
       {NodeState::Processing, NodeState::Clean},
       ThumbnailState::Missing},
      {NodeState::Clean, ThumbnailState::Present, {NodeState::Processing, NodeState::Clean}, ThumbnailState::Missing},
      {NodeState::Clean, ThumbnailState::Present, {NodeState::Clean, NodeState::Dirty}, ThumbnailState::Waiting},
  };
  for (const Case& c : cases) {
    const NodeState to = c.core_states.back();
    SCOPED_TRACE(debug_text(c.from) + " to " + debug_text(to));
    EditorFixture editor;
    // A graph the engine leaves alone, so only the test changes states.
    editor.main_graph()->write()->auto_update = false;
    const ecs::Entity node = editor.spawn_node(NodeType::Value{1.0f}, {0, 0});
    const tavrel_core::NodeId id = editor.node_id(node);
    editor.step();  // reports the addition
    // A new node is reported once as Dirty to Dirty. Taking that report out of the way first
    // leaves only the changes made below for the frame under test.
    ASSERT_EQ(lines_for(editor, id),
              (std::vector<std::string>{debug_text(id) + " changed {", "State changed from Dirty to Dirty", "}"}));
    // Only the component gets `from`; the core keeps its own state. The logged old state therefore
    // has to come from the component: in the third row the core goes from Dirty through Processing
    // to Clean, but the line must say from Clean to Clean.
    editor.world().get_mut<NodeStateComponent>(node)->set({c.from});
    editor.world().get_mut<ThumbnailState>(node)->set(c.thumbnail_before);
    for (NodeState state : c.core_states) ASSERT_TRUE(editor.main_graph()->write()->set_state(id, state));
    editor.clear_logs();
    editor.step();
    EXPECT_EQ(lines_for(editor, id),
              (std::vector<std::string>{debug_text(id) + " changed {",
                                        "State changed from " + debug_text(c.from) + " to " + debug_text(to), "}"}));
    EXPECT_EQ(editor.node_state(node), to);
    // Never processed, the node has no data, so the thumbnail system leaves Missing as it is.
    EXPECT_EQ(editor.thumbnail_state(node), c.thumbnail_after);
  }
}

// Three ways to fail: no file, a .png with the wrong content, and an extension that is not known.
// The last two files hold the same text but give different reasons, so the file name takes part in
// the decision.
TEST(SyncGraph, AnImageThatCannotBeReadIsCleanWithOneWarningNamingTheFile) {
  EditorFixture editor;
  const std::filesystem::path folder = editor.temp_folder();
  // The unnamed stream closes at the end of its statement, so the file is complete on disk before
  // a node asks for it.
  std::ofstream(folder / "damaged.png") << "not a picture";
  std::ofstream(folder / "notes.txt") << "not a picture";
  const struct {
    const char* name;
    const char* why;
  } cases[] = {
      {"missing.png", "No such file or directory"},
      {"damaged.png", "not a PNG file"},
      {"notes.txt", "unknown image format"},
  };
  std::vector<ecs::Entity> nodes;
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    nodes.push_back(editor.add_node(NodeType::Image{folder / c.name}, {0, 0}));
    expected.push_back(fmt::format("Image node {} shows a placeholder: cannot read {}: {}",
                                   editor.node_id(nodes.back()).value, (folder / c.name).string(), c.why));
  }
  ASSERT_TRUE(editor.settle());
  // A few frames beyond settling, so a warning repeated in later frames would show up as a surplus
  // line.
  editor.step(3);
  std::vector<std::string> warnings;
  for (const auto& line : editor.logs()) {
    if (line.level == spdlog::level::warn) warnings.push_back(line.text);
  }
  // Both lists are sorted because the order in which the nodes warn is not part of the check.
  // Comparing the whole lists still catches a duplicate.
  std::sort(warnings.begin(), warnings.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(warnings, expected);
  for (const ecs::Entity node : nodes) EXPECT_EQ(editor.node_state(node), NodeState::Clean);
}

// Removal starts in the core here and the frame does the rest. The first step uses up the report
// of the addition, so the block read at the end holds just the removal.
TEST(SyncGraph, ANodeGoneFromTheGraphLosesItsTreeThatFrame) {
  EditorFixture editor;
  const ecs::Entity node = editor.spawn_node(NodeType::CombineRgba{}, {0, 0});
  const tavrel_core::NodeId id = editor.node_id(node);
  // Read while the node is alive, since the child entities are needed after their parent has gone.
  const std::vector<ecs::Entity> tree = editor.children(node);
  editor.step();
  ASSERT_TRUE(editor.main_graph()->write()->remove_node(id));
  editor.clear_logs();
  editor.step();
  EXPECT_EQ(lines_for(editor, id), (std::vector<std::string>{debug_text(id) + " changed {", "Removing the node", "}"}));
  EXPECT_FALSE(editor.world().is_alive(node));
  for (ecs::Entity child : tree) EXPECT_FALSE(editor.world().is_alive(child));
}

// remove_gui_node needs no frame and works on both sides: the entities and the core's node are
// gone when it returns. The id still counts as changed, so the next frame must cope with an id
// that has neither node nor entity, and writes no removal line for it.
TEST(SyncGraph, RemoveGuiNodeTakesTheTreeAtOnceAndTheNextFrameOnlyBracketsTheId) {
  EditorFixture editor;
  const ecs::Entity node = editor.spawn_node(NodeType::Value{1.0f}, {0, 0});
  const tavrel_core::NodeId id = editor.node_id(node);
  const std::vector<ecs::Entity> tree = editor.children(node);
  editor.step();
  remove_gui_node(editor.world(), id);
  EXPECT_FALSE(editor.world().is_alive(node));
  for (ecs::Entity child : tree) EXPECT_FALSE(editor.world().is_alive(child));
  EXPECT_FALSE(editor.main_graph()->read()->has_node(id));
  editor.clear_logs();
  editor.step();
  EXPECT_EQ(lines_for(editor, id), (std::vector<std::string>{debug_text(id) + " changed {", "}"}));
}

// Covers both ways out of the index: `removed` leaves through remove_gui_node, `dropped` through
// the core and a frame.
TEST(SyncGraph, EachNodeEntityIsFoundByItsIdUntilItGoes) {
  EditorFixture editor;
  const ecs::Entity removed = editor.spawn_node(NodeType::Value{1.0f}, {0, 0});
  const ecs::Entity dropped = editor.spawn_node(NodeType::Value{2.0f}, {300, 0});
  const tavrel_core::NodeId removed_id = editor.node_id(removed);
  const tavrel_core::NodeId dropped_id = editor.node_id(dropped);
  EXPECT_EQ(node_entity(editor.world(), removed_id), removed);
  EXPECT_EQ(node_entity(editor.world(), dropped_id), dropped);
  // An unknown id gets a normal empty answer here, unlike in remove_gui_node, which stops on the
  // same id in the next test.
  EXPECT_EQ(node_entity(editor.world(), tavrel_core::NodeId{999}), std::nullopt);
  editor.step();
  remove_gui_node(editor.world(), removed_id);
  ASSERT_TRUE(editor.main_graph()->write()->remove_node(dropped_id));
  editor.step();
  EXPECT_EQ(node_entity(editor.world(), removed_id), std::nullopt);
  EXPECT_EQ(node_entity(editor.world(), dropped_id), std::nullopt);
  // The lookups above could also come back empty with stale entries left behind, so the map itself
  // is checked.
  EXPECT_TRUE(editor.world().resource<NodeEntities>()->get().entities.empty());
}

// Two preconditions: spawn_gui_node must not get an id that already has an entity, and
// remove_gui_node must get an id that exists. In the tests the stop arrives as a FatalCalled
// exception, so both can be tried in one process.
TEST(SyncGraph, BrokenInvariantsOfSpawnAndRemoveStopTheProgram) {
  EditorFixture editor;
  const ecs::Entity node = editor.spawn_node(NodeType::Value{1.0f}, {0, 0});
  tavrel_core::Node twin(NodeType::Value{2.0f});
  // Takes over the id of the spawned node to force the clash.
  twin.node_id = editor.node_id(node);
  EXPECT_THROW(spawn_gui_node(editor.world(), twin, 0, 0), test::FatalCalled);
  EXPECT_THROW(remove_gui_node(editor.world(), tavrel_core::NodeId{999}), test::FatalCalled);
}

TEST(SyncGraph, SetupRegistersTheMainGraph) {
  EditorFixture editor;
  const auto graph = editor.main_graph();
  ASSERT_NE(graph, nullptr);
  EXPECT_TRUE(graph->read()->auto_update);
  EXPECT_TRUE(graph->read()->keep_outputs);
  // Graph and processor must hold the same buffer queue, not one each.
  EXPECT_EQ(graph->read()->add_buffer_queue(), editor.processor()->add_buffer_queue());
}

}  // namespace
}  // namespace tavrel::sync_graph
