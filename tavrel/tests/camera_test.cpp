/*
 * Checks panning with the middle button, the entity that follows the cursor, and the crosshair.
 * The tests send raw mouse motion and cursor events in the same frame, step the editor, and
 * compare transforms, the Workspace resource and the draw list. Motion is given in device units,
 * cursor events in window coordinates, and the expected positions in world units with y pointing
 * up.
 */
#include "tavrel/camera.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "shell/camera.hpp"
#include "shell/sprite.hpp"
#include "support/editor_fixture.hpp"

namespace tavrel::camera {
namespace {

using shell::MouseButton;
using test::EditorFixture;

ecs::Vec3 camera_at(EditorFixture& editor) {
  auto camera = editor.world().query<const ecs::Transform&, ecs::With<WorkspaceCamera>>().single();
  // With no single camera this gives the zero vector instead of failing, so a missing camera shows
  // up as a wrong position in the caller.
  return camera ? std::get<0>(*camera).translation : ecs::Vec3{};
}

ecs::Vec3 cursor_entity_at(EditorFixture& editor) {
  auto cursor = editor.world().query<const ecs::Transform&, ecs::With<Cursor>>().single();
  return cursor ? std::get<0>(*cursor).translation : ecs::Vec3{};
}

// One frame with the middle button held: the mouse moves by `motion` (device units), with a
// cursor event or without one.
void pan_frame(EditorFixture& editor, ecs::Vec2 motion, bool cursor_moved) {
  editor.headless().move_mouse(motion);
  // The position is the same on each call, so a change in the world cursor between two calls comes
  // from the camera and not from the mouse.
  if (cursor_moved) editor.headless().move_cursor({600.0f, 400.0f});
  editor.step();
}

TEST(Camera, TheMiddleButtonPansByTheMotionInLogicalPixels) {
  struct Case {
    float scale;
    bool cursor_moved;
    ecs::Vec3 camera;
  };
  // The camera moves against the mouse so that the content follows it: 10 to the right takes the
  // camera to x = -10. Device motion counts y downwards, so -4 is upwards and the camera goes down
  // to y = -4. Motion without a cursor event does not pan.
  const Case cases[] = {
      {1.0f, true, {-10.0f, -4.0f, shell::kCamera2dZ}},
      // Device units are physical pixels: at scale 2 the workspace moves by half of them.
      {2.0f, true, {-5.0f, -2.0f, shell::kCamera2dZ}},
      {1.0f, false, {0.0f, 0.0f, shell::kCamera2dZ}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    EditorFixture editor;
    editor.set_scale_factor(c.scale);
    editor.headless().press_mouse(MouseButton::Middle);
    // The press gets a frame of its own, so the motion arrives with the button already held.
    editor.step();
    pan_frame(editor, {10.0f, -4.0f}, c.cursor_moved);
    EXPECT_EQ(camera_at(editor), c.camera);
  }
}

TEST(Camera, TheCursorEntityFollowsUnlessInFirstPerson) {
  EditorFixture editor;
  editor.cursor_to({30.0f, -40.0f});
  editor.step();
  EXPECT_EQ(cursor_entity_at(editor), (ecs::Vec3{30.0f, -40.0f, 0.0f}));

  editor.tap_key(test::keys::kGrave);
  ASSERT_EQ(*editor.headless().state<FirstPersonState>(), FirstPersonState::On);
  editor.cursor_to({100.0f, 100.0f});
  editor.headless().press_mouse(MouseButton::Middle);
  editor.step();
  pan_frame(editor, {10.0f, -4.0f}, true);
  // First person freezes the cursor entity and the camera at their old places, even though the
  // cursor moved and the middle button is held.
  EXPECT_EQ(cursor_entity_at(editor), (ecs::Vec3{30.0f, -40.0f, 0.0f}));
  EXPECT_EQ(camera_at(editor), (ecs::Vec3{0.0f, 0.0f, shell::kCamera2dZ}));
  // The workspace still tracks the cursor: (600, 400) less half of the 1024 by 768 window is (88,
  // 16).
  EXPECT_EQ(editor.workspace().cursor_world, (ecs::Vec2{88.0f, 16.0f}));

  editor.tap_key(test::keys::kGrave);
  EXPECT_EQ(*editor.headless().state<FirstPersonState>(), FirstPersonState::Off);
}

TEST(Camera, APanMovesTheWorldCursorFromTheNextFrame) {
  EditorFixture editor;
  editor.headless().press_mouse(MouseButton::Middle);
  editor.step();
  pan_frame(editor, {-20.0f, 0.0f}, true);  // the cursor at window (600, 400)
  // The world cursor is worked out before the pan moves the camera, so this frame still shows the
  // value for a camera at the origin.
  EXPECT_EQ(editor.workspace().cursor_world, (ecs::Vec2{88.0f, 16.0f}));
  // The position is unchanged, but the event is needed: the workspace converts the cursor only in
  // frames that bring one. With the camera now at x = 20 the result is 88 + 20 = 108.
  editor.headless().move_cursor({600.0f, 400.0f});
  editor.step();
  EXPECT_EQ(editor.workspace().cursor_world, (ecs::Vec2{108.0f, 16.0f}));
}

TEST(Camera, TheCrosshairIsDrawnAtTheWindowCentreInFrontOfTheNodes) {
  EditorFixture editor;
  const ecs::Entity node = editor.spawn_node(tavrel_core::NodeType::Value{0.5f}, {0.0f, 0.0f});
  editor.step();
  auto crosshair = editor.world().query<ecs::Entity, const ecs::GlobalTransform&, ecs::With<Crosshair>>().single();
  ASSERT_TRUE(crosshair.has_value());
  const auto [entity, global] = *crosshair;
  // The crosshair lies 9 units in front of the camera.
  EXPECT_FLOAT_EQ(global.translation.z, shell::kCamera2dZ - 9.0f);
  const shell::DrawList& list = editor.headless().draw_list();
  const shell::SpriteDraw* sprite = list.sprite_for(entity);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->centre, (shell::Vec2{512.0f, 384.0f}));
  // Compares the depths in the draw list itself, as these decide whether the crosshair covers the
  // node.
  EXPECT_GT(list.item_for(entity)->z, list.item_for(node)->z);
  // Small enough to leave the node under it readable.
  EXPECT_LE(sprite->size.x, 32.0f);
}

}  // namespace
}  // namespace tavrel::camera
