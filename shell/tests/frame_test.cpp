/*
 * Runs whole frames in the headless app and checks what they leave behind. A test injects input or
 * spawns entities, calls step, and then reads the world's resources or the draw list. The step
 * applies input, brings global transforms up to date, builds the list and drops unused images, so
 * nothing may be checked before it. Expected positions rest on a 1024 x 768 window, whose centre
 * is (512, 384).
 */
#include "shell/frame.hpp"

#include <gtest/gtest.h>

#include <numbers>

#include "ecs/transform.hpp"
#include "shell/asset_server.hpp"
#include "shell/camera.hpp"
#include "shell/headless.hpp"
#include "shell/plugin.hpp"
#include "shell/sprite.hpp"
#include "shell/text.hpp"

namespace shell {
namespace {

// The global transform starts as a copy of the local one. For an entity that is given a parent
// afterwards it is out of date until the next step works it out again.
ecs::Entity spawn_at(ecs::World& w, float x, float y, float z) {
  const auto t = ecs::Transform::from_xyz(x, y, z);
  return w.spawn(t, ecs::GlobalTransform::from(t));
}

TEST(Frame, WindowEventsBecomeEventsAndInputResources) {
  HeadlessApp h;
  auto& w = h.world();
  h.press_key(30);
  h.press_key(30, true);  // the system's repeat
  h.press_mouse(MouseButton::Left);
  h.set_focus(false);
  h.inject(WindowResized{{800, 600}, 2.0f});
  h.step();
  EXPECT_TRUE(w.resource<KeyInput>()->get().just_pressed(30));
  EXPECT_EQ(w.resource<KeyInput>()->get().get_just_pressed().size(), 1u);
  EXPECT_TRUE(w.resource<MouseInput>()->get().just_pressed(MouseButton::Left));
  EXPECT_FALSE(w.resource<Window>()->get().focused);
  EXPECT_EQ(w.resource<Window>()->get().logical_size, (Vec2{800, 600}));
  EXPECT_EQ(w.resource<Window>()->get().scale_factor, 2.0f);
  // Two events, the press and its repeat, although the key state counts one press. Losing focus
  // adds no release here, because the press of key 30 had not yet been through a step.
  EXPECT_EQ(w.resource<ecs::Events<KeyboardInput>>()->get().size(), 2u);

  // The second frame tells lasting state from one-frame state: the mouse button gets no new event,
  // so it stays pressed but is no longer just pressed.
  h.release_key(30);
  h.step();
  const auto& keys = w.resource<KeyInput>()->get();
  EXPECT_FALSE(keys.just_pressed(30));
  EXPECT_TRUE(keys.just_released(30));
  EXPECT_FALSE(keys.pressed(30));
  EXPECT_TRUE(w.resource<MouseInput>()->get().pressed(MouseButton::Left));
  EXPECT_FALSE(w.resource<MouseInput>()->get().just_pressed(MouseButton::Left));
}

TEST(Frame, DrawsWhatTheCameraSeesInDepthOrderAndSkipsHiddenBranches) {
  HeadlessApp h;
  auto& w = h.world();
  // The camera is off the origin at x = 100, so an entity at x = 100 lands in the centre of the
  // window.
  const auto camera = spawn_at(w, 100, 0, kCamera2dZ);
  w.insert(camera, Camera2d{});
  const auto node = spawn_at(w, 100, 0, 5);
  w.insert(node, Sprite{{}, Color::rgb(0.4f, 0.4f, 0.4f), Vec2{192, 192}});
  // With the node at (100, 0, 5) this comes to (149, -79, 5.1) in the world, so 49 right of and 79
  // below the centre on screen.
  const auto badge = spawn_at(w, 49, -79, 0.1f);  // local to the node
  w.insert(badge, Sprite{{}, Color::white(), Vec2{30, 30}});
  w.set_parent(badge, node);
  const auto hidden = spawn_at(w, 0, 0, 8);
  w.insert(hidden, Visibility{false});
  // Has no Visibility set to false itself; it must be skipped because its parent is hidden.
  const auto under_hidden = spawn_at(w, 0, 0, 1);
  w.insert(under_hidden, Sprite{{}, Color::black(), Vec2{10, 10}});
  w.set_parent(under_hidden, hidden);
  const auto edge = spawn_at(w, 100, 0, 9);
  // Changes only the local rotation, so the angle checked below also shows that the step carried
  // it into the global transform.
  w.get_mut<ecs::Transform>(edge)->get_mut().rotation = ecs::Quat::from_rotation_z(std::numbers::pi_v<float> / 4);
  w.insert(edge, Sprite{{}, Color::black(), Vec2{50, 5}});
  // Its image cannot load, so it must give no draw item although it is visible and in range.
  const auto unloaded = spawn_at(w, 0, 0, 2);
  w.insert(unloaded, Sprite{w.resource_mut<AssetServer>()->get_mut().load_image("missing.png"), Color::white(), {}});
  // The tiny z lifts the label just above its node, to 5.0001, and keeps it under the badge at
  // 5.1.
  const auto label = spawn_at(w, 0, 81, 0.0001f);
  w.insert(label, Text2d{{{"Value", {}}}});
  w.set_parent(label, node);
  w.spawn(UiText{{{"", {}}, {"Welcome", {}}}, {}});
  w.insert_resource(ClearColor{Color::rgb(0.5f, 0.5f, 0.5f)});
  h.step();

  const DrawList& list = h.draw_list();
  EXPECT_EQ(list.clear, Color::rgb(0.5f, 0.5f, 0.5f));
  // Node, label, badge and edge. The sprite under the hidden parent and the one without an image
  // give nothing, and the UI text is not counted here.
  ASSERT_EQ(list.world.size(), 4u);
  // The node sits under the camera, so at the window's centre.
  ASSERT_NE(list.sprite(0), nullptr);
  EXPECT_EQ(list.sprite(0)->centre, (Vec2{512, 384}));
  ASSERT_NE(list.text(1), nullptr);  // the label at z 5.0001
  EXPECT_EQ(list.text(1)->position, (Vec2{512, 384 - 81}));
  ASSERT_NE(list.sprite(2), nullptr);  // the badge at z 5.1, moved with its parent
  EXPECT_EQ(list.sprite(2)->centre, (Vec2{512 + 49, 384 + 79}));
  ASSERT_NE(list.sprite(3), nullptr);
  // A turn of +45 degrees in the world is -45 on the screen, because y is flipped.
  EXPECT_NEAR(list.sprite(3)->angle, -45.0f, 1e-4);
  // Each item names the entity it was drawn for.
  EXPECT_EQ(list.world[0].entity, node);
  EXPECT_EQ(list.world[1].entity, label);
  ASSERT_NE(list.sprite_for(badge), nullptr);
  EXPECT_EQ(list.sprite_for(badge)->centre, (Vec2{512 + 49, 384 + 79}));
  ASSERT_NE(list.sprite_for(edge), nullptr);
  EXPECT_EQ(list.sprite_for(edge)->tint, Color::black());
  EXPECT_NE(list.text_for(label), nullptr);
  // Lookups go by kind as well as by entity: the node has a sprite item but no text item.
  EXPECT_EQ(list.text_for(node), nullptr);
  EXPECT_EQ(list.item_for(under_hidden), nullptr);
  EXPECT_EQ(h.ui_texts(), std::vector<std::string>{"Welcome"});
}

TEST(Frame, WithoutACameraOnlyTheUiIsDrawn) {
  HeadlessApp h;
  auto& w = h.world();
  // A visible sprite, so the empty world list below is due to the missing camera alone.
  w.insert(spawn_at(w, 0, 0, 1), Sprite{{}, Color::white(), Vec2{10, 10}});
  w.spawn(UiText{{{"help", {}}}, {}});
  h.step();
  EXPECT_TRUE(h.draw_list().world.empty());
  EXPECT_EQ(h.ui_texts(), std::vector<std::string>{"help"});
}

TEST(Frame, RunTimeImagesAreFreedOnceNoSpriteHoldsThem) {
  HeadlessApp h;
  auto& w = h.world();
  auto image = Image::from_rgba8(128, 128, std::vector<std::uint8_t>(128 * 128 * 4, 7), ColorSpace::Linear);
  ASSERT_TRUE(image.has_value());
  // The handle from add goes straight into the sprite, which makes the sprite its only holder.
  const auto thumb = w.spawn(Sprite{w.resource_mut<AssetServer>()->get_mut().images().add(*image), Color::white(),
                                    Vec2{128, 128}});
  // Kept as a number, since a copied handle would itself keep the image alive.
  const std::uint64_t id = w.get<Sprite>(thumb)->image.id();
  h.step();
  EXPECT_NE(w.resource<AssetServer>()->get().images().get(id), nullptr);
  // Replacing the handle drops the last reference, but the image is freed only by the step that
  // follows.
  w.get_mut<Sprite>(thumb)->get_mut().image = Handle<Image>();
  h.step();
  EXPECT_EQ(w.resource<AssetServer>()->get().images().get(id), nullptr);
}

}  // namespace
}  // namespace shell
