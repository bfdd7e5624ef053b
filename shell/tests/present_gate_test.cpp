#include "shell/present_gate.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "shell/image.hpp"

namespace shell {
namespace {

// A frame like the editor's: a tinted image sprite, a world text and a UI text.
DrawList frame(std::uint64_t image) {
  DrawList list;
  list.clear = Color::rgb(0.5f, 0.5f, 0.5f);
  list.viewport = {1024, 768};
  list.world.push_back(
      {1.0f, SpriteDraw{image, {512, 384}, {192, 192}, 0.0f, Color::rgb(0.4f, 0.4f, 0.4f)}, ecs::Entity{7}});
  list.world.push_back({2.0f, TextDraw{{{"Value", {}}}, {512, 300}, TextAnchor::Centre, 1.0f}, ecs::Entity{8}});
  list.ui.push_back(TextDraw{{{"Shift A: Add node", {}}}, {0, 0}, TextAnchor::TopLeft, 1.0f});
  return list;
}

SpriteDraw& sprite(DrawList& l) { return std::get<SpriteDraw>(l.world[0].what); }
TextDraw& label(DrawList& l) { return std::get<TextDraw>(l.world[1].what); }

class PresentGateTest : public ::testing::Test {
 protected:
  PresentGateTest() : image_(assets_.images().add(Image::white())) {}
  std::uint64_t image() const { return image_.id(); }

  AssetServer assets_{""};
  Handle<Image> image_;
  PresentGate gate_;
};

TEST_F(PresentGateTest, TheSameFrameAgainIsPresentedOnce) {
  EXPECT_TRUE(gate_.offer(frame(image()), assets_, false));
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(gate_.offer(frame(image()), assets_, false));
  EXPECT_EQ(gate_.frame(), frame(image()));
  // An empty first frame is presented too: the window has shown nothing yet.
  PresentGate empty;
  EXPECT_TRUE(empty.offer(DrawList{}, assets_, false));
  EXPECT_FALSE(empty.offer(DrawList{}, assets_, false));
}

TEST_F(PresentGateTest, AnyChangedItemIsPresentedAndThenKept) {
  const Handle<Image> other = assets_.images().add(Image::white());
  const Handle<Font> font = assets_.fonts().reserve();
  struct Case {
    const char* what;
    std::function<void(DrawList&)> change;
  };
  const std::vector<Case> cases = {
      {"clear colour", [](DrawList& l) { l.clear = Color::black(); }},
      {"viewport", [](DrawList& l) { l.viewport.x = 800.0f; }},
      {"sprite position", [](DrawList& l) { sprite(l).centre.x += 1.0f; }},
      {"sprite size", [](DrawList& l) { sprite(l).size.x = -192.0f; }},
      {"sprite angle", [](DrawList& l) { sprite(l).angle = 90.0f; }},
      {"sprite tint", [](DrawList& l) { sprite(l).tint.a = 0.5f; }},
      {"sprite image", [&](DrawList& l) { sprite(l).image = other.id(); }},
      {"depth", [](DrawList& l) { l.world[0].z = 1.5f; }},
      {"text", [](DrawList& l) { label(l).sections[0].value = "Combine"; }},
      {"text colour", [](DrawList& l) { label(l).sections[0].style.color = Color::black(); }},
      {"text size", [](DrawList& l) { label(l).sections[0].style.font_size = 30.0f; }},
      {"text font", [&](DrawList& l) { label(l).sections[0].style.font = font; }},
      {"text section", [](DrawList& l) { label(l).sections.push_back(label(l).sections[0]); }},
      {"text position", [](DrawList& l) { label(l).position.y = 301.0f; }},
      {"text scale", [](DrawList& l) { label(l).scale = 2.0f; }},
      {"UI text", [](DrawList& l) { l.ui[0].sections[0].value = "Tab: Edit active"; }},
      {"UI text added", [](DrawList& l) { l.ui.push_back(l.ui[0]); }},
      {"item removed", [](DrawList& l) { l.world.pop_back(); }},
      {"order", [](DrawList& l) { std::swap(l.world[0], l.world[1]); }},
  };
  for (const Case& c : cases) {
    PresentGate gate;
    ASSERT_TRUE(gate.offer(frame(image()), assets_, false));
    DrawList changed = frame(image());
    c.change(changed);
    EXPECT_TRUE(gate.offer(changed, assets_, false)) << c.what;
    EXPECT_EQ(gate.frame(), changed) << c.what;
    EXPECT_FALSE(gate.offer(changed, assets_, false)) << c.what << " again";
    // Back to the first frame is a change too.
    EXPECT_TRUE(gate.offer(frame(image()), assets_, false)) << c.what << " undone";
  }
}

TEST_F(PresentGateTest, AnImageOrFontSetInPlaceIsPresented) {
  ASSERT_TRUE(gate_.offer(frame(image()), assets_, false));
  // New pixels under the same id: the draw list alone cannot tell.
  assets_.images().set(image_, *Image::from_rgba8(1, 1, {0, 0, 0, 255}, ColorSpace::Srgb));
  EXPECT_TRUE(gate_.offer(frame(image()), assets_, false));
  EXPECT_FALSE(gate_.offer(frame(image()), assets_, false));
  const Handle<Font> font = assets_.fonts().reserve();
  EXPECT_FALSE(gate_.offer(frame(image()), assets_, false));
  assets_.fonts().set(font, Font{"late.ttf", nullptr});
  EXPECT_TRUE(gate_.offer(frame(image()), assets_, false));
  EXPECT_FALSE(gate_.offer(frame(image()), assets_, false));
}

TEST_F(PresentGateTest, AWindowChangePresentsTheSameFrame) {
  ASSERT_TRUE(gate_.offer(frame(image()), assets_, false));
  EXPECT_TRUE(gate_.offer(frame(image()), assets_, true));
  EXPECT_FALSE(gate_.offer(frame(image()), assets_, false));
}

TEST(PresentGate, ResizesAndFocusChangesChangeTheWindow) {
  struct Case {
    std::vector<PlatformEvent> events;
    bool changes;
  };
  const Case cases[] = {
      {{}, false},
      {{KeyboardInput{30}, ReceivedCharacter{U'a'}, MouseButtonInput{}, MouseMotion{{1, 1}}, CursorMoved{{5, 5}},
        WindowCloseRequested{}},
       false},
      {{WindowResized{{800, 600}, 1.0f}}, true},
      {{WindowFocused{false}}, true},
      {{CursorMoved{{5, 5}}, WindowFocused{true}}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(changes_window(c.events), c.changes) << c.events.size() << " events";
}

}  // namespace
}  // namespace shell
