// Draws the editor's images (the crosshair, the node-state badges and the thumbnail-state
// images) into an asset folder: tavrel_draw_assets FOLDER. The same program always writes
// the same bytes.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "canvas.hpp"
#include "image_files/image_files.hpp"

namespace draw_assets {
namespace {

using Shape = std::function<bool(float, float)>;

// Joins two shapes into one test, so a single fill covers their overlap once instead of blending
// it twice.
Shape either(Shape a, Shape b) {
  return [a = std::move(a), b = std::move(b)](float x, float y) { return a(x, y) || b(x, y); };
}

// The upper-right quarter around a centre: the cut-out of the processing badges.
Shape quarter(float cx, float cy) {
  // y grows downwards, so y < cy is the upper half.
  return [=](float x, float y) { return x > cx && y < cy; };
}

constexpr Rgba kGreen{0.20f, 0.70f, 0.30f, 1.0f};
constexpr Rgba kGrey{0.55f, 0.55f, 0.55f, 1.0f};
constexpr Rgba kBlue{0.20f, 0.45f, 0.90f, 1.0f};
constexpr Rgba kOrange{0.95f, 0.55f, 0.10f, 1.0f};
constexpr Rgba kYellow{0.95f, 0.85f, 0.15f, 1.0f};
constexpr Rgba kRed{0.85f, 0.15f, 0.10f, 1.0f};
constexpr Rgba kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Rgba kVeil{0.0f, 0.0f, 0.0f, 0.5f};

// Badges: 30 × 30, each state its own colour and shape.
Canvas badge(const std::function<void(Canvas&)>& draw) {
  Canvas c(30, 30);
  draw(c);
  return c;
}

// Pairs each canvas with its file path relative to the output folder; main creates the subfolders
// named in it.
std::vector<std::pair<std::string, Canvas>> images() {
  // A constexpr value passed by value needs no capture in the lambdas below.
  constexpr float m = 15.0f;  // badge centre
  std::vector<std::pair<std::string, Canvas>> out;
  out.emplace_back("image/node_states/clean.png", badge([](Canvas& c) { c.fill(disc(m, m, 12.0f), kGreen); }));
  out.emplace_back("image/node_states/dirty.png", badge([](Canvas& c) { c.fill(ring(m, m, 8.0f, 12.0f), kGrey); }));
  out.emplace_back("image/node_states/requested.png", badge([](Canvas& c) {
                     c.fill(ring(m, m, 8.0f, 12.0f), kBlue);
                     // The dot ends at radius 4 and the ring starts at 8, leaving a transparent
                     // gap of 4 pixels.
                     c.fill(disc(m, m, 4.0f), kBlue);
                   }));
  out.emplace_back("image/node_states/prioritised.png", badge([](Canvas& c) {
                     c.fill(ring(m, m, 9.5f, 12.5f), kOrange);
                     // The tip is at y = 7 and the base at y = 19, from x = 9 to 21. The base
                     // corners lie about 7.2 from the centre, inside the ring's inner radius of
                     // 9.5.
                     c.fill(up_triangle(m, 7.0f, 6.0f, 12.0f), kOrange);
                   }));
  out.emplace_back("image/node_states/processing.png",
                   badge([](Canvas& c) { c.fill(without(disc(m, m, 12.0f), quarter(m, m)), kYellow); }));
  out.emplace_back("image/node_states/processing_dirty.png", badge([](Canvas& c) {
                     c.fill(ring(m, m, 10.0f, 13.5f), kRed);
                     // The disc's radius equals the ring's inner radius, so yellow meets red
                     // without a gap; the cut-out quarter stays transparent.
                     c.fill(without(disc(m, m, 10.0f), quarter(m, m)), kYellow);
                   }));

  // Thumbnail states: 128 × 128 over the thumbnail; present lets it show through.
  constexpr float t = 64.0f;
  Canvas waiting(128, 128);
  waiting.fill(rectangle(0, 0, 128, 128), kVeil);
  // Centres 16 apart with radius 5 leave 6 pixels between dots. Opaque white replaces the veil
  // wherever a pixel is fully covered, so the veil must be laid first.
  for (float x : {48.0f, 64.0f, 80.0f}) waiting.fill(disc(x, t, 5.0f), kWhite);
  out.emplace_back("image/thumbnail_states/waiting.png", std::move(waiting));
  Canvas missing(128, 128);
  missing.fill(rectangle(0, 0, 128, 128), kVeil);
  // A square outline 24 pixels wide and 4 thick, centred on 64; the veil shows through its middle.
  missing.fill(without(rectangle(52, 52, 76, 76), rectangle(56, 56, 72, 72)), kWhite);
  out.emplace_back("image/thumbnail_states/missing.png", std::move(missing));
  Canvas processing(128, 128);
  processing.fill(rectangle(0, 0, 128, 128), kVeil);
  processing.fill(without(ring(t, t, 14.0f, 20.0f), quarter(t, t)), kWhite);
  out.emplace_back("image/thumbnail_states/processing.png", std::move(processing));
  // Nothing is drawn, so every byte is zero and the image is fully transparent.
  out.emplace_back("image/thumbnail_states/present.png", Canvas(128, 128));

  // The crosshair: a thin, half-transparent plus.
  Canvas crosshair(20, 20);
  // The bars cross in a 2 × 2 square. One fill keeps it at alpha 0.6; two separate fills would
  // raise it to 0.6 + 0.6 × 0.4 = 0.84.
  crosshair.fill(either(rectangle(9, 2, 11, 18), rectangle(2, 9, 18, 11)), Rgba{1.0f, 1.0f, 1.0f, 0.6f});
  out.emplace_back("crosshair.png", std::move(crosshair));
  return out;
}

}  // namespace
}  // namespace draw_assets

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tavrel_draw_assets FOLDER\n");
    // Exit status 2 means wrong usage, 1 a failed write.
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  for (const auto& [name, canvas] : draw_assets::images()) {
    const std::filesystem::path path = folder / name;
    std::error_code error;
    // The error-code overload reports a file-system failure through its argument instead of
    // throwing.
    std::filesystem::create_directories(path.parent_path(), error);
    const auto written = image_files::write_rgba8_file(path, {canvas.width(), canvas.height()}, canvas.bytes());
    if (!written) {
      std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), written.error().message.c_str());
      // Stops at the first failure; images written earlier stay in the folder.
      return 1;
    }
  }
  return 0;
}
