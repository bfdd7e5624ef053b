#include "tavrel/thumbnail.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/asset_server.hpp"
#include "shell/sprite.hpp"
#include "support/editor_fixture.hpp"

namespace tavrel::thumbnail {
namespace {

using tavrel_core::NodeState;
using tavrel_core::NodeType;
using tavrel_core::SlotId;
using test::EditorFixture;

// The image the node's thumbnail sprite shows; none while it shows the default.
const shell::Image* thumbnail_image(EditorFixture& editor, ecs::Entity node) {
  // The thumbnail is the second child of a node, after the label. A node without that child gives
  // null, the same as one that shows the default image.
  const std::vector<ecs::Entity> children = editor.children(node);
  if (children.size() < 2) return nullptr;
  const auto* sprite = editor.world().get<shell::Sprite>(children[1]);
  if (sprite == nullptr || sprite->image.is_default()) return nullptr;
  return editor.world().resource<shell::AssetServer>()->get().images().get(sprite->image);
}

// Present alone is not enough: a thumbnail graph still attached to the node means that another
// picture is on its way.
bool present(EditorFixture& editor, ecs::Entity node) {
  return editor.thumbnail_state(node) == ThumbnailState::Present &&
         !editor.world().has<shared::LiveGraphComponent>(node);
}

// Gives `lines.size()` when the text is absent. A caller that compares two positions must first
// check both against the size, or a missing second line would count as coming later.
std::size_t index_of(const std::vector<std::string>& lines, const std::string& text) {
  return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), text) - lines.begin());
}

TEST(Thumbnail, AValueNodeGetsAFlatLinearThumbnail) {
  EditorFixture editor;
  const ecs::Entity node = editor.spawn_node(NodeType::Value{1.0f}, {0, 0});
  const std::string id = std::to_string(editor.node_id(node).value);
  ASSERT_TRUE(editor.step_until([&] { return present(editor, node); }));

  const shell::Image* image = thumbnail_image(editor, node);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 128u);
  EXPECT_EQ(image->height, 128u);
  EXPECT_EQ(image->color_space, shell::ColorSpace::Linear);
  ASSERT_EQ(image->rgba.size(), 128u * 128u * 4u);
  // The value 1.0 becomes 255 in every byte, alpha included, over 128 * 128 * 4 = 65536 bytes.
  EXPECT_TRUE(std::all_of(image->rgba.begin(), image->rgba.end(), [](std::uint8_t b) { return b == 255; }));

  const auto lines = editor.log_texts();
  const std::size_t created = index_of(lines, "Created thumbnail processor for " + id);
  const std::size_t got = index_of(lines, "Got new thumbnail for " + id);
  EXPECT_LT(created, lines.size());
  EXPECT_LT(got, lines.size());
  EXPECT_LT(created, got);
}

TEST(Thumbnail, ACleanNodeWithoutDataInSlotZeroStaysMissing) {
  EditorFixture editor;
  // Held back until the Write node is connected: computed unconnected first, it would be
  // reported twice.
  editor.main_graph()->write()->auto_update = false;
  const ecs::Entity value = editor.spawn_node(NodeType::Value{1.0f}, {0, 0});
  const ecs::Entity write = editor.spawn_node(NodeType::Write{editor.temp_folder() / "written.png"}, {300, 0});
  const tavrel_core::NodeId write_id = editor.node_id(write);
  {
    auto graph = editor.main_graph()->write();
    ASSERT_TRUE(graph->connect(editor.node_id(value), write_id, SlotId{0}, SlotId{0}));
    graph->auto_update = true;
  }
  const std::string failed = "Failed to create thumbnail processor for " + std::to_string(write_id.value);
  ASSERT_TRUE(editor.step_until([&] { return editor.logged(failed); }));
  EXPECT_EQ(editor.node_state(write), NodeState::Clean);
  EXPECT_EQ(editor.thumbnail_state(write), ThumbnailState::Missing);
  ASSERT_TRUE(editor.step_until([&] { return present(editor, value); }));
  editor.step(3);
  EXPECT_EQ(editor.thumbnail_state(write), ThumbnailState::Missing);
  const std::vector<std::string> lines = editor.log_texts();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), failed), 1);
  EXPECT_FALSE(editor.logged("Created thumbnail processor for " + std::to_string(write_id.value)));
}

TEST(Thumbnail, TwoNodesCleanInOneFrameGetTwoThumbnails) {
  EditorFixture editor;
  // Held back until the editor has seen both nodes dirty.
  editor.main_graph()->write()->auto_update = false;
  const ecs::Entity bright = editor.spawn_node(NodeType::Value{1.0f}, {0, 0});
  const ecs::Entity dark = editor.spawn_node(NodeType::Value{0.0f}, {300, 0});
  editor.step();
  editor.main_graph()->write()->auto_update = true;
  // Both clean in the core before the editor looks again, so one frame reports both.
  for (ecs::Entity node : {bright, dark}) {
    ASSERT_TRUE(tavrel_core::LiveGraph::await_clean_read(editor.main_graph(), editor.node_id(node)));
  }
  editor.clear_logs();
  // Exactly one step, after the logs were cleared: both "Created" lines have to come from this
  // frame, so handling one node per frame would fail here.
  editor.step();
  for (ecs::Entity node : {bright, dark}) {
    EXPECT_TRUE(editor.logged("Created thumbnail processor for " + std::to_string(editor.node_id(node).value)));
  }
  ASSERT_TRUE(editor.step_until([&] { return present(editor, bright) && present(editor, dark); }));
  ASSERT_NE(thumbnail_image(editor, bright), nullptr);
  ASSERT_NE(thumbnail_image(editor, dark), nullptr);
  // The two values differ so that pictures given to the wrong node would show: 1.0 gives 255 and
  // 0.0 gives 0.
  EXPECT_EQ(thumbnail_image(editor, bright)->rgba[0], 255);
  EXPECT_EQ(thumbnail_image(editor, dark)->rgba[0], 0);
}

TEST(Thumbnail, ANodeChangedWhileItsThumbnailRunsEndsWithItsCurrentData) {
  EditorFixture editor;
  const ecs::Entity node = editor.spawn_node(NodeType::Value{1.0f}, {0, 0});
  const tavrel_core::NodeId id = editor.node_id(node);
  // Stops while the first thumbnail is being made, since the component that holds its graph exists
  // only during that time.
  ASSERT_TRUE(editor.step_until([&] { return editor.thumbnail_state(node) == ThumbnailState::Processing; }));
  // Between two frames: the first thumbnail graph finishes, and the node changes and is clean
  // again, so one frame both reports the node clean and finds the old thumbnail done.
  const tavrel_core::SharedLiveGraph first = editor.world().get<shared::LiveGraphComponent>(node)->graph;
  const tavrel_core::NodeId out = first->read()->output_ids().front();
  ASSERT_TRUE(tavrel_core::LiveGraph::await_clean_read(first, out));
  {
    // The write access ends with this block. It must be gone before the wait below, because the
    // engine needs the graph to process the changed node.
    auto graph = editor.main_graph()->write();
    auto changed = graph->node_mut(id);
    ASSERT_TRUE(changed);
    (*changed)->node_type.as<NodeType::Value>()->value = 0.0f;
  }
  ASSERT_TRUE(tavrel_core::LiveGraph::await_clean_read(editor.main_graph(), id));
  // The thumbnail is read with a try-lock, so the frame that sees the old picture is not
  // known; what matters is that the node ends with a picture of its current data.
  ASSERT_TRUE(editor.step_until([&] {
    // `present` has to be asked first: until there is a picture `thumbnail_image` can be null, and
    // the `&&` keeps it from being read. The first picture has 255 here, so 0 tells the new one
    // from the old.
    return present(editor, node) && thumbnail_image(editor, node)->rgba[0] == 0;
  }));
  // Alpha is still 255, so the picture is opaque black and not just a buffer of zeros.
  EXPECT_EQ(thumbnail_image(editor, node)->rgba[3], 255);
}

TEST(Thumbnail, DebugTexts) {
  EXPECT_EQ(debug_text(ThumbnailState::Waiting), "Waiting");
  EXPECT_EQ(debug_text(ThumbnailState::Present), "Present");
}

}  // namespace
}  // namespace tavrel::thumbnail
