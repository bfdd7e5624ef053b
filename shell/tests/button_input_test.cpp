#include "shell/button_input.hpp"

#include <gtest/gtest.h>

#include "shell/input_events.hpp"

namespace shell {
namespace {

TEST(ButtonInput, FollowsPressesReleasesAndFrameClears) {
  ButtonInput<MouseButton> b;
  b.press(MouseButton::Left);
  b.press(MouseButton::Left);  // a repeat is not a new press
  EXPECT_EQ(b.get_just_pressed().size(), 1u);
  b.release(MouseButton::Left);
  // Pressed and released in one frame: both just-sets, not held.
  EXPECT_TRUE(b.just_pressed(MouseButton::Left));
  EXPECT_TRUE(b.just_released(MouseButton::Left));
  EXPECT_FALSE(b.pressed(MouseButton::Left));

  b.clear();
  b.press(MouseButton::Right);
  b.clear_just_pressed(MouseButton::Right);  // handled mid-frame
  EXPECT_FALSE(b.just_pressed(MouseButton::Right));
  EXPECT_TRUE(b.pressed(MouseButton::Right));
  b.release(MouseButton::Middle);  // its press was never seen
  EXPECT_TRUE(b.just_released(MouseButton::Middle));

  b.reset_all();
  EXPECT_FALSE(b.pressed(MouseButton::Right));
  EXPECT_TRUE(b.get_just_released().empty());
}

}  // namespace
}  // namespace shell
