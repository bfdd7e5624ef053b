/*
 * Drives a whole editor with scripted keys, typed text and file dialog answers, then checks the
 * graph, the selection, the tool state and the undo stack. The tests enter the add tool through
 * enter_add_tool and then type a letter, which creates a node and passes on to the grab tool. A
 * click places what was created and Escape takes it away again. Input is only queued until step
 * runs a frame, so what is scripted before one step arrives together.
 */
#include "tavrel/add_tool.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/editor_fixture.hpp"
#include "tavrel/drag_drop.hpp"
#include "tavrel/mouse_interaction/active.hpp"
#include "tavrel/mouse_interaction/select.hpp"

namespace tavrel::add_tool {
namespace {

using mouse_interaction::active::Active;
using mouse_interaction::select::Selected;
using shell::MouseButton;
using tavrel_core::Node;
using tavrel_core::NodeId;
using tavrel_core::NodeType;
using test::EditorFixture;
namespace keys = test::keys;

// Shift+A as the real window sends it: the A key types "A" too.
void enter_add_tool(EditorFixture& editor) {
  editor.press_key(keys::kLeftShift);
  editor.press_key(keys::kA, U"A");
  editor.step();
  editor.release_key(keys::kA);
  editor.release_key(keys::kLeftShift);
  // ASSERT_EQ needs a function returning void, and a failure leaves only this helper; the calling
  // test goes on.
  ASSERT_EQ(editor.tool_state(), ToolState::Add);
}

// Returned by value, so a list kept by a test doesn't change with later frames.
std::vector<Node> graph_nodes(EditorFixture& editor) { return editor.main_graph()->read()->node_graph().nodes(); }

// A set makes the comparison independent of the order in which the query visits entities.
std::set<std::uint32_t> selected_nodes(EditorFixture& editor) {
  std::set<std::uint32_t> ids;
  for (auto [id] : editor.world().query<const shared::NodeIdComponent&, ecs::With<Selected>>()) ids.insert(id.id.value);
  return ids;
}

// The node must have an entity, as the lookup is dereferenced unchecked. Only x and y are
// returned; the depth is dropped.
ecs::Vec2 position(EditorFixture& editor, NodeId id) {
  return editor.world().get<ecs::Transform>(*editor.node_entity(id))->translation.truncate();
}

TEST(AddTool, TheTypedLettersOfAFrame) {
  struct Case {
    std::u32string typed;
    // The label word of the one node created; none: nothing created and the tool stays.
    std::optional<std::string> label;
  };
  // Upper and lower case choose the same node. Letters without a meaning are passed over, so "X1c"
  // gives a Combine, and the first that fits ends the reading, so "cs" gives a Combine and no
  // Separate.
  const std::vector<Case> cases = {
      {U"c", "Combine"},      {U"C", "Combine"},  {U"s", "Separate"},  {U"S", "Separate"},
      {U"o", "Output"},       {U"O", "Output"},   {U"v", "Value"},     {U"V", "Value"},
      {U"X1c", "Combine"},    {U"cs", "Combine"}, {U"", std::nullopt},  // the "A" of Shift+A alone
      {U"xyz", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
    // A new editor for each case: the node count below then covers this case alone, and the tool
    // is entered from the start.
    EditorFixture editor;
    enter_add_tool(editor);
    editor.headless().type(c.typed);
    editor.step();
    const std::vector<Node> nodes = graph_nodes(editor);
    if (!c.label) {
      EXPECT_TRUE(nodes.empty());
      EXPECT_EQ(editor.tool_state(), ToolState::Add);
      continue;
    }
    // Must stop the test on failure, since nodes[0] is read next.
    ASSERT_EQ(nodes.size(), 1u);
    const Node& node = nodes[0];
    EXPECT_EQ(sync_graph::label_word(node.node_type), *c.label);
    EXPECT_EQ(node.resize_policy, tavrel_core::ResizePolicy::MostPixels);
    EXPECT_EQ(node.resize_filter, tavrel_core::ResizeFilter::Triangle);
    // The cast gives null for other node types, so the default value is checked in the Value cases
    // only, and the name below in the Output cases only.
    if (const auto* value = node.node_type.as<NodeType::Value>()) {
      EXPECT_EQ(value->value, 1.0f);
    }
    if (const auto* output = node.node_type.as<NodeType::OutputRgba>()) {
      EXPECT_EQ(output->name, "untitled");
    }
    // The new node goes straight to being placed, and it is the sole selected one.
    EXPECT_EQ(editor.tool_state(), ToolState::Grab(GrabToolType::Node));
    EXPECT_EQ(selected_nodes(editor), std::set<std::uint32_t>{node.node_id.value});
  }
}

// The tool reads only what is typed after it was entered: not a letter typed just before
// Shift+A in the same frame.
TEST(AddTool, ALetterTypedBeforeShiftAChoosesNothing) {
  EditorFixture editor;
  // Typed before the helper's step, so "v" and Shift+A fall in one frame.
  editor.headless().type(U"v");
  enter_add_tool(editor);
  // The tool's first full frame: a "v" left over from the frame before would create its node here.
  editor.step();
  EXPECT_TRUE(graph_nodes(editor).empty());
  EXPECT_EQ(editor.tool_state(), ToolState::Add);
  // A letter typed now works, which shows that the tool was listening and had merely ignored the
  // old one.
  editor.headless().type(U"c");
  editor.step();
  ASSERT_EQ(graph_nodes(editor).size(), 1u);
  EXPECT_EQ(sync_graph::label_word(graph_nodes(editor)[0].node_type), "Combine");
}

TEST(AddTool, AddingAndPlacingIsOneUndoStepThatRedoRestoresInPlace) {
  EditorFixture editor;
  // Counted first and compared as a difference, so the test doesn't depend on what the fixture has
  // already put on the stack.
  const std::size_t steps = editor.manager().undo_stack.size();
  editor.cursor_to({100.0f, 50.0f});
  editor.step();
  enter_add_tool(editor);
  editor.headless().type(U"v");
  editor.step();
  ASSERT_EQ(graph_nodes(editor).size(), 1u);
  const NodeId id = graph_nodes(editor)[0].node_id;
  // The node hangs at the cursor and follows it without a drag; a plain click drops it.
  editor.click(MouseButton::Left, {-200.0f, 120.0f});
  EXPECT_EQ(editor.tool_state(), ToolState::None);
  EXPECT_EQ(position(editor, id), (ecs::Vec2{-200.0f, 120.0f}));
  // Nothing of the hanging may be left on the node once it is placed.
  EXPECT_FALSE(editor.world().has<drag_drop::Dragged>(*editor.node_entity(id)));
  EXPECT_FALSE(editor.world().has<ecs::Parent>(*editor.node_entity(id)));
  // The drop was no click: the new node stays selected.
  editor.step();
  EXPECT_EQ(selected_nodes(editor), std::set<std::uint32_t>{id.value});
  // Creating the node and moving it to its place are one step together, so a single undo takes
  // back both.
  ASSERT_EQ(editor.manager().undo_stack.size(), steps + 1);

  ASSERT_TRUE(editor.undo_step());
  EXPECT_FALSE(editor.node_entity(id));
  EXPECT_TRUE(graph_nodes(editor).empty());
  ASSERT_TRUE(editor.redo_step());
  ASSERT_TRUE(editor.node_entity(id));
  // Redo puts the node where it was dropped, not at {100, 50}, where the cursor was when it was
  // created.
  EXPECT_EQ(position(editor, id), (ecs::Vec2{-200.0f, 120.0f}));
}

TEST(AddTool, ThreeImagesHangInAColumnBelowTheCursorAndGoInOneUndo) {
  EditorFixture editor;
  const std::size_t steps = editor.manager().undo_stack.size();
  editor.cursor_to({50.0f, 300.0f});
  editor.step();
  enter_add_tool(editor);
  // Out of alphabetical order and with one upper-case ending, so a list that was sorted or
  // filtered by exact case would fail the path checks below.
  const std::vector<std::filesystem::path> files = {"/pictures/b.png", "/pictures/a.JPG", "/pictures/c.tiff"};
  // The answer has to be waiting before the step, because the dialog is asked for and answered
  // within that frame.
  editor.headless().dialogs().answer_open_files(files);
  editor.headless().type(U"i");
  editor.step();

  ASSERT_EQ(editor.headless().dialogs().requests().size(), 1u);
  // Null if the request was of another kind, which the assertion catches before the filter is
  // read.
  const auto* request = std::get_if<shell::ScriptedDialogs::OpenFiles>(&editor.headless().dialogs().requests()[0]);
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->filter, (shell::FileFilter{"Image", {"bmp", "gif", "jpg", "jpeg", "png", "tga", "tiff"}}));

  const std::vector<Node> nodes = graph_nodes(editor);
  ASSERT_EQ(nodes.size(), 3u);
  std::set<std::uint32_t> ids;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const auto* image = nodes[i].node_type.as<NodeType::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->path, files[i]);  // dialog order
    ids.insert(nodes[i].node_id.value);
  }
  EXPECT_EQ(selected_nodes(editor), ids);
  editor.click(MouseButton::Left, {50.0f, 300.0f});
  // Collected without regard to which image has which height; only the set of heights is checked.
  // A multiset also keeps two nodes at the same height apart, so an overlap would show.
  std::multiset<float> column;
  for (const Node& node : nodes) {
    EXPECT_EQ(position(editor, node.node_id).x, 50.0f);
    column.insert(position(editor, node.node_id).y);
  }
  // The first image is at the cursor's y and each next one 204 lower: 300, 300 - 204 = 96, 96 -
  // 204 = -108.
  EXPECT_EQ(column, (std::multiset<float>{300.0f, 96.0f, -108.0f}));
  // Three nodes created and placed still make one step.
  ASSERT_EQ(editor.manager().undo_stack.size(), steps + 1);
  ASSERT_TRUE(editor.undo_step());
  EXPECT_TRUE(graph_nodes(editor).empty());
}

TEST(AddTool, ACancelledDialogKeepsTheToolAndALaterLetterStillWorks) {
  EditorFixture editor;
  enter_add_tool(editor);
  // An empty optional stands for a cancelled dialog, which differs from an error: the tool stays
  // and goes on with the letters that follow.
  editor.headless().dialogs().answer_open_files(std::optional<std::vector<std::filesystem::path>>{});
  editor.headless().dialogs().answer_open_files(std::optional<std::vector<std::filesystem::path>>{});
  // Cancelled, then "o" in the same frame.
  editor.headless().type(U"io");
  editor.step();
  ASSERT_EQ(graph_nodes(editor).size(), 1u);
  EXPECT_TRUE(graph_nodes(editor)[0].node_type.is<NodeType::OutputRgba>());

  // The cancelled dialog on its own: with no further letter in the frame the tool must still be
  // Add afterwards, and a letter of a later frame must still count.
  EditorFixture alone;
  enter_add_tool(alone);
  alone.headless().dialogs().answer_open_files(std::optional<std::vector<std::filesystem::path>>{});
  alone.headless().type(U"i");
  alone.step();
  EXPECT_EQ(alone.tool_state(), ToolState::Add);
  EXPECT_TRUE(graph_nodes(alone).empty());
  alone.headless().type(U"s");
  alone.step();
  ASSERT_EQ(graph_nodes(alone).size(), 1u);
  EXPECT_TRUE(graph_nodes(alone)[0].node_type.is<NodeType::SeparateRgba>());
}

TEST(AddTool, AFailingDialogEndsTheToolWithAnError) {
  EditorFixture editor;
  enter_add_tool(editor);
  editor.headless().dialogs().answer_open_files(std::unexpected(std::string("zenity is missing")));
  // Unlike after a cancel, the "c" behind the failed "i" is dropped: the error ends the tool
  // before it is reached, so no node appears.
  editor.headless().type(U"ic");
  editor.step();
  EXPECT_EQ(editor.tool_state(), ToolState::None);
  // The log gets a general message, without the text the dialog gave as its reason.
  EXPECT_TRUE(editor.logged("could not open file dialog"));
  EXPECT_FALSE(editor.logged("zenity is missing"));
  EXPECT_TRUE(graph_nodes(editor).empty());
}

TEST(AddTool, EscapeWhilePlacingRemovesTheNewNodesAndBringsBackTheSelection) {
  EditorFixture editor;
  const ecs::Entity before = editor.add_node(NodeType::Value{0.5f}, {-300.0f, 0.0f});
  // Clicking makes this node both selected and active, the state that Escape has to bring back.
  editor.click(MouseButton::Left, {-300.0f, 0.0f});
  ASSERT_TRUE(editor.world().has<Active>(before));
  // Taken after the click, so a step made by selecting isn't counted against the cancelled add.
  const std::size_t steps = editor.manager().undo_stack.size();

  editor.cursor_to({200.0f, 0.0f});
  editor.step();
  enter_add_tool(editor);
  editor.headless().dialogs().answer_open_files(
      std::vector<std::filesystem::path>{"/pictures/a.png", "/pictures/b.png"});
  editor.headless().type(U"i");
  editor.step();
  // The old node and the two images, which are in the graph already while they are being placed.
  ASSERT_EQ(graph_nodes(editor).size(), 3u);
  editor.tap_key(keys::kEscape);

  EXPECT_EQ(editor.tool_state(), ToolState::None);
  ASSERT_EQ(graph_nodes(editor).size(), 1u);
  // The graph alone would not show a leftover entity, so the entities with a node id are counted
  // too.
  EXPECT_EQ(editor.world().query<const shared::NodeIdComponent&>().count(), 1u);
  EXPECT_TRUE(editor.world().has<Selected>(before));
  EXPECT_TRUE(editor.world().has<Active>(before));
  // The cancelled add leaves no step, so the next undo reaches what came before it.
  EXPECT_EQ(editor.manager().undo_stack.size(), steps);
}

}  // namespace
}  // namespace tavrel::add_tool
