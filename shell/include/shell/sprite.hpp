#pragma once

#include <optional>

#include "shell/assets.hpp"
#include "shell/color.hpp"
#include "shell/image.hpp"
#include "shell/vec2.hpp"

namespace shell {

// A textured rectangle centred on its entity. The tint multiplies the image's colours; without
// a custom size it takes the image's size in world units, and a negative size mirrors it.
struct Sprite {
  Handle<Image> image;  // the default handle shows plain white
  Color color = Color::white();
  std::optional<Vec2> custom_size;
};

// Hidden entities are not drawn, nor is anything below them in the hierarchy.
struct Visibility {
  bool visible = true;
};

}  // namespace shell
