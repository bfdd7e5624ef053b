/*
 * Checks SdlRenderer by reading back the pixels it leaves in memory. sprite() and draw() turn
 * short arguments into a DrawList, rendered with the fixture's assets_; the tests then compare
 * single pixels through pixel() and near(), or count them for text. assets_ and draw_ last for a
 * whole test, so consecutive draws also show what carries over between frames.
 */
#include "shell/sdl_renderer.hpp"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <array>

namespace shell {
namespace {

// Draws into a 64 x 64 surface through SDL's software renderer: no window needed.
class SdlRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(TTF_Init(), 0);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ABGR8888);
    ASSERT_NE(surface_, nullptr);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_NE(renderer_, nullptr);
    draw_ = std::make_unique<SdlRenderer>(renderer_);
  }
  void TearDown() override {
    // GoogleTest runs this even after a failed ASSERT in SetUp, hence the null checks. The
    // software renderer draws into surface_, so it has to go first.
    draw_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    TTF_Quit();
  }
  std::array<int, 4> pixel(int x, int y) const {
    // On a little-endian machine ABGR8888 lies in memory as R, G, B, A. Rows are pitch bytes
    // apart.
    const auto* p = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  void draw(std::vector<DrawItem> world, std::vector<TextDraw> ui = {}) {
    DrawList list;
    list.clear = Color::rgb(0.5f, 0.5f, 0.5f);
    list.viewport = {64, 64};
    list.world = std::move(world);
    list.ui = std::move(ui);
    draw_->draw(list, assets_);
  }
  static DrawItem sprite(std::uint64_t image, Vec2 size, Color tint, float z = 0) {
    return {z, SpriteDraw{image, {32, 32}, size, 0.0f, tint}, std::nullopt};
  }

  AssetServer assets_{SHELL_SOURCE_ASSETS};
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlRenderer> draw_;
};

// Allows 2 steps per channel, since 0.5 * 255 = 127.5 can round either way; alpha is ignored.
bool near(std::array<int, 4> a, std::array<int, 3> b) {
  for (std::size_t i = 0; i < 3; ++i) {
    if (std::abs(a[i] - b[i]) > 2) return false;
  }
  return true;
}

TEST_F(SdlRendererTest, TintsBlendsAndOrdersSprites) {
  // Both are centred on (32, 32): red spans 12 to 52 and half-black 22 to 42, so x = 15 meets red
  // alone.
  draw({sprite(0, {40, 40}, Color::rgb(1, 0, 0)), sprite(0, {20, 20}, Color::rgba(0, 0, 0, 0.5f), 1)});
  EXPECT_TRUE(near(pixel(2, 2), {128, 128, 128}));  // background
  EXPECT_TRUE(near(pixel(15, 32), {255, 0, 0}));    // the red sprite
  EXPECT_TRUE(near(pixel(32, 32), {128, 0, 0}));    // half-black laid over it
}

TEST_F(SdlRendererTest, ImagesKeepTheirOrientationAndLinearPixelsAreShownAsSrgb) {
  auto two = Image::from_rgba8(2, 1, {255, 0, 0, 255, 0, 0, 255, 255}, ColorSpace::Srgb);
  auto linear = Image::from_rgba8(1, 1, {128, 128, 128, 255}, ColorSpace::Linear);
  ASSERT_TRUE(two && linear);
  const auto h2 = assets_.images().add(*two);
  const auto hl = assets_.images().add(*linear);
  draw({sprite(h2.id(), {64, 32}, Color::white())});
  EXPECT_TRUE(near(pixel(8, 32), {255, 0, 0}));
  EXPECT_TRUE(near(pixel(56, 32), {0, 0, 255}));
  draw({sprite(h2.id(), {-64, 32}, Color::white())});  // mirrored
  EXPECT_TRUE(near(pixel(8, 32), {0, 0, 255}));
  draw({sprite(hl.id(), {64, 64}, Color::white())});
  // 128 / 255 = 0.502 linear encodes to about 0.737 in sRGB, and 0.737 * 255 = 188.
  EXPECT_TRUE(near(pixel(32, 32), {188, 188, 188}));

  // A changed image is uploaded again.
  assets_.images().set(h2, *Image::from_rgba8(1, 1, {0, 255, 0, 255}, ColorSpace::Srgb));
  // Same id as before: a stale texture would still show red at x = 8.
  draw({sprite(h2.id(), {64, 64}, Color::white())});
  EXPECT_TRUE(near(pixel(8, 32), {0, 255, 0}));
}

TEST_F(SdlRendererTest, MissingImagesDrawNothing) {
  const auto pending = assets_.images().reserve();
  // One id is reserved without pixels, the other was never added; a fallback to the plain tint
  // would show red.
  draw({sprite(pending.id(), {64, 64}, Color::rgb(1, 0, 0)), sprite(999, {64, 64}, Color::rgb(1, 0, 0))});
  EXPECT_TRUE(near(pixel(32, 32), {128, 128, 128}));
}

TEST_F(SdlRendererTest, TextIsDrawnInItsColourAndCachedWhileShown) {
  const auto font = assets_.load_font("fonts/FiraSans-Regular.ttf");
  const TextStyle style{font, 40.0f, Color::rgb(0, 0, 1)};
  const TextDraw label{{{"HH", style}}, {32, 32}, TextAnchor::Centre, 1.0f};
  const TextDraw help{{{"H\n", style}, {"H", style}}, {0, 0}, TextAnchor::TopLeft, 1.0f};
  draw({{0, label, std::nullopt}, {0, label, std::nullopt}}, {help});
  // Counts pixels because glyph edges are blended and exact positions depend on the font.
  int blue = 0;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) blue += near(pixel(x, y), {0, 0, 255}) ? 1 : 0;
  }
  EXPECT_GT(blue, 50);
  EXPECT_EQ(draw_->cached_texts(), 2u);  // "HH" once for both labels, "H" for both lines
  draw({});
  EXPECT_EQ(draw_->cached_texts(), 0u);  // nothing shown: nothing kept
}

}  // namespace
}  // namespace shell
