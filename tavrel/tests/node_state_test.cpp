/*
 * Drives the editor frame by frame through EditorFixture and checks the two child sprites that
 * show a node's condition: the badge, marked StateImage, for its NodeState, and the veil, marked
 * thumbnail_state::StateImage, for its ThumbnailState. The expected image ids come from the two
 * StateImages resources, the actual ones from the Sprite components or the draw list. A test
 * spawns a node, lets at least one frame run so that the children are there, and then compares.
 */
#include "tavrel/node_state.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "support/editor_fixture.hpp"
#include "tavrel/sync_graph.hpp"
#include "tavrel/thumbnail_state.hpp"

namespace tavrel::node_state {
namespace {

using tavrel_core::NodeState;
using test::EditorFixture;
using thumbnail::ThumbnailState;

// The one child of `node` that carries `Marker`.
template <class Marker>
std::optional<ecs::Entity> child_with(EditorFixture& editor, ecs::Entity node) {
  std::optional<ecs::Entity> found;
  for (ecs::Entity child : editor.children(node)) {
    if (!editor.world().has<Marker>(child)) continue;
    // A second match gives nullopt as well, so the callers' ASSERT_TRUE fails on a duplicate image
    // just as on a missing one.
    if (found) return std::nullopt;
    found = child;
  }
  return found;
}

// The component pointer is used unchecked, so `e` must be alive and carry a Sprite.
std::uint64_t image_of(EditorFixture& editor, ecs::Entity e) {
  return editor.world().get<shell::Sprite>(e)->image.id();
}

TEST(NodeState, BadgeAndThumbnailStateImageFollowTheNodeUntilItGoes) {
  EditorFixture editor;
  const auto& badges = editor.world().resource<StateImages>()->get();
  const auto& veils = editor.world().resource<thumbnail_state::StateImages>()->get();
  // Every state has an image of its own, and all of them loaded.
  std::set<std::uint64_t> ids;
  for (const auto& h : badges.images) ids.insert(h.id());
  for (const auto& h : veils.images) ids.insert(h.id());
  // The set drops repeated ids, so two states sharing an image would lower the count.
  EXPECT_EQ(ids.size(), 10u);
  for (std::uint64_t id : ids) {
    EXPECT_NE(editor.world().resource<shell::AssetServer>()->get().images().get(id), nullptr);
  }

  const ecs::Entity node = editor.spawn_node(tavrel_core::NodeType::Value{0.25f}, {0.0f, 0.0f});
  editor.step();
  const auto badge = child_with<StateImage>(editor, node);
  const auto veil = child_with<thumbnail_state::StateImage>(editor, node);
  ASSERT_TRUE(badge && veil);
  // Measured from the sprites' centres, the 30 wide badge spans x 34 to 64 and y -94 to -64: its
  // right edge lines up with that of the 128 wide veil (64), and its top meets the veil's bottom
  // (-64).
  EXPECT_EQ(editor.world().get<ecs::Transform>(*badge)->translation, (ecs::Vec3{49.0f, -79.0f, 0.1f}));
  EXPECT_EQ(editor.world().get<shell::Sprite>(*badge)->custom_size, (shell::Vec2{30.0f, 30.0f}));
  EXPECT_EQ(editor.world().get<ecs::Transform>(*veil)->translation, (ecs::Vec3{0.0f, 0.0f, 0.1f}));
  EXPECT_EQ(editor.world().get<shell::Sprite>(*veil)->custom_size, (shell::Vec2{128.0f, 128.0f}));
  EXPECT_TRUE(editor.logged("Adding state image"));

  // Whatever states the engine goes through, the images show the ones the entity holds.
  ASSERT_TRUE(editor.step_until([&] { return editor.thumbnail_state(node) == ThumbnailState::Present; }));
  // The wait ends as soon as the component says Present; one more frame lets the sprites catch up
  // with it.
  editor.step();
  EXPECT_EQ(image_of(editor, *badge), badges.of(NodeState::Clean).id());
  EXPECT_EQ(image_of(editor, *veil), veils.of(ThumbnailState::Present).id());
  EXPECT_EQ(editor.node_state(node), NodeState::Clean);

  // No frame runs between the removal and the checks, so the call itself has to take both children
  // along.
  sync_graph::remove_gui_node(editor.world(), editor.node_id(node));
  EXPECT_FALSE(editor.world().is_alive(*badge));
  EXPECT_FALSE(editor.world().is_alive(*veil));
}

TEST(NodeState, ANewNodeShowsDirtyAndWaitingFromTheNextFrame) {
  EditorFixture editor;
  // Held back, so the node stays dirty.
  editor.main_graph()->write()->auto_update = false;
  // Spawned after the switch is off; in the other order the engine could already have begun on the
  // node.
  const ecs::Entity node = editor.spawn_node(tavrel_core::NodeType::Value{0.25f}, {0.0f, 0.0f});
  editor.step();
  const auto badge = child_with<StateImage>(editor, node);
  const auto veil = child_with<thumbnail_state::StateImage>(editor, node);
  ASSERT_TRUE(badge && veil);
  EXPECT_EQ(image_of(editor, *badge), editor.world().resource<StateImages>()->get().of(NodeState::Dirty).id());
  EXPECT_EQ(image_of(editor, *veil),
            editor.world().resource<thumbnail_state::StateImages>()->get().of(ThumbnailState::Waiting).id());
}

// Frames that show nothing new are not presented on a window; the first one that does is.
TEST(NodeState, AStateChangeAfterIdleFramesIsDrawnInTheNextFrame) {
  EditorFixture editor;
  const auto& badges = editor.world().resource<StateImages>()->get();
  const ecs::Entity node = editor.spawn_node(tavrel_core::NodeType::Value{0.25f}, {0.0f, 0.0f});
  ASSERT_TRUE(editor.settle());
  const auto badge = child_with<StateImage>(editor, node);
  ASSERT_TRUE(badge);
  // Child 1 is the thumbnail sprite; its image id is kept to recognise the new thumbnail further
  // down.
  const std::uint64_t thumbnail = image_of(editor, editor.children(node)[1]);
  for (int i = 0; i < 5; ++i) {
    editor.step();
    EXPECT_FALSE(editor.headless().presented()) << "idle frame " << i;
  }

  // The engine leaves the node dirty, so the badge says so.
  editor.main_graph()->write()->auto_update = false;
  // With auto_update still on, the engine could clean the node again before the badge is drawn.
  ASSERT_TRUE(editor.main_graph()->write()->set_state(editor.node_id(node), NodeState::Dirty));
  editor.step();
  EXPECT_TRUE(editor.headless().presented());
  const shell::SpriteDraw* drawn = editor.headless().draw_list().sprite_for(*badge);
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn->image, badges.of(NodeState::Dirty).id());
  editor.step();
  EXPECT_FALSE(editor.headless().presented());

  // Processed again: the frame that shows the new thumbnail presents it.
  editor.main_graph()->write()->auto_update = true;
  // The wait stops in the first frame with a different image, so the checks below speak of that
  // very frame. Another step here would be an idle one.
  ASSERT_TRUE(editor.step_until([&] { return image_of(editor, editor.children(node)[1]) != thumbnail; }));
  EXPECT_TRUE(editor.headless().presented());
  drawn = editor.headless().draw_list().sprite_for(editor.children(node)[1]);
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn->image, image_of(editor, editor.children(node)[1]));
}

}  // namespace
}  // namespace tavrel::node_state
