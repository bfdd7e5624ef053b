#pragma once

#include <string>
#include <vector>

#include "shell/assets.hpp"
#include "shell/color.hpp"
#include "shell/font.hpp"
#include "shell/vec2.hpp"

namespace shell {

struct TextStyle {
  Handle<Font> font;
  float font_size = 20.0f;  // pixels
  Color color = Color::white();
  bool operator==(const TextStyle&) const = default;
};

// One run of text in its own style; "\n" breaks the line.
struct TextSection {
  std::string value;
  TextStyle style;
  bool operator==(const TextSection&) const = default;
};

// Text in the world, centred on its entity (each line centred), scaled with the camera.
struct Text2d {
  std::vector<TextSection> sections;
};

// Text on the screen over the world, its top-left corner at `offset` from the window's
// top-left corner (logical pixels, y down). Drawn in spawn order after everything else.
struct UiText {
  std::vector<TextSection> sections;
  Vec2 offset;
};

}  // namespace shell
