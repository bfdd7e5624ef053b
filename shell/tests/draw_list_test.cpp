/*
 * Checks how the builder turns world placements into screen-space draw items. The camera's
 * position lands in the middle of the viewport and y flips, because the world counts up and the
 * screen counts down. Items may be submitted in any order: finish returns those in the world
 * sorted by z, far to near, and keeps UI text in a list of its own.
 */
#include "shell/draw_list.hpp"

#include <gtest/gtest.h>

#include <numbers>

namespace shell {
namespace {

constexpr Vec2 kViewport{1024, 768};
const Placement kCamera{0, 0, kCamera2dZ};

TEST(DrawList, WorldPointsMapThroughTheCameraWithYUp) {
  struct Case {
    Placement camera;
    Vec2 world;
    Vec2 screen;
  };
  // The offset from the camera is divided by its scale, then added to 512 in x and taken from 384
  // in y. (100, 50) gives (612, 334); at scale 2, (100, 100) gives (562, 334).
  const Case cases[] = {
      {kCamera, {0, 0}, {512, 384}},
      {kCamera, {-512, -384}, {0, 768}},
      {kCamera, {100, 50}, {612, 334}},
      {{100, -20, kCamera2dZ}, {100, -20}, {512, 384}},
      {{0, 0, kCamera2dZ, 0, 2, 2}, {100, 100}, {562, 334}},  // a camera scale of 2 zooms out
  };
  for (const auto& c : cases) {
    DrawListBuilder b(c.camera, kViewport, Color::black());
    const Vec2 s = b.world_to_screen(c.world.x, c.world.y);
    EXPECT_FLOAT_EQ(s.x, c.screen.x);
    EXPECT_FLOAT_EQ(s.y, c.screen.y);
  }
}

TEST(DrawList, SpritesAreOrderedByZAndSizedRotatedAndCulledByDepth) {
  // Submitted at z 9, 0.5 and 3, the three visible sprites come out as back, edge, front, which
  // are indices 0, 1 and 2 below.
  DrawListBuilder b(kCamera, kViewport, Color::rgb(0.5f, 0.5f, 0.5f));
  Sprite front{{}, Color::rgb(1, 0, 0), Vec2{30, 30}};
  Sprite back{{}, Color::white(), std::nullopt};
  Sprite edge{{}, Color::black(), Vec2{100, 5}};
  b.sprite(front, {1, 1}, {0, 0, 9.0f});
  // Has no size of its own, so the 64 x 32 image size is used: with a scale of 2 by 1 it becomes
  // 128 x 32.
  b.sprite(back, {64, 32}, {0, 0, 0.5f, 0, 2, 1});
  // A quarter turn counter-clockwise is +90 degrees in the world and -90 on the screen, where y
  // points down.
  b.sprite(edge, {1, 1}, {0, 0, 3.0f, std::numbers::pi_v<float> / 2});
  b.sprite(front, {1, 1}, {0, 0, 1000.0f});   // behind the camera
  b.sprite(front, {1, 1}, {0, 0, -0.2f});     // past its far plane
  b.sprite(Sprite{{}, Color::white(), Vec2{0, 5}}, {1, 1}, {0, 0, 2});  // zero length: nothing
  const DrawList list = b.finish();
  EXPECT_EQ(list.clear, Color::rgb(0.5f, 0.5f, 0.5f));
  ASSERT_EQ(list.world.size(), 3u);
  EXPECT_EQ(list.sprite(0)->size, (Vec2{128, 32}));  // the image's size times the scale
  EXPECT_EQ(list.sprite(0)->tint, Color::white());
  EXPECT_FLOAT_EQ(list.sprite(1)->angle, -90.0f);  // counter-clockwise in the world
  EXPECT_EQ(list.sprite(2)->tint, Color::rgb(1, 0, 0));
  EXPECT_EQ(list.sprite(2)->size, (Vec2{30, 30}));
}

TEST(DrawList, EqualDepthKeepsSubmissionOrderAndUiComesSeparately) {
  DrawListBuilder b(kCamera, kViewport, Color::black());
  // All five share z 1, so the depth sort has to be stable to keep them in the order 0 to 4.
  for (int i = 0; i < 5; ++i) b.text(Text2d{{{std::to_string(i), {}}}}, {float(i), 0, 1.0f});
  b.ui_text(UiText{{{"help", {}}}, {}});
  const DrawList list = b.finish();
  ASSERT_EQ(list.world.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(list.text(i)->sections[0].value, std::to_string(i));
  ASSERT_EQ(list.ui.size(), 1u);
  // A UiText without placement settings falls back to the top left corner at (0, 0).
  EXPECT_EQ(list.ui[0].anchor, TextAnchor::TopLeft);
  EXPECT_EQ(list.ui[0].position, (Vec2{0, 0}));
}

}  // namespace
}  // namespace shell
