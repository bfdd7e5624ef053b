#pragma once

#include <string>

#include "shell/color.hpp"
#include "shell/vec2.hpp"

namespace shell {

struct WindowSettings {
  std::string title = "app";
  float width = 1024.0f;  // logical pixels
  float height = 768.0f;
  bool vsync = true;
  bool resizable = true;
};

// The primary window as systems see it.
struct Window {
  std::string title;
  Vec2 logical_size{1024.0f, 768.0f};
  float scale_factor = 1.0f;
  bool focused = true;
  Vec2 physical_size() const { return {logical_size.x * scale_factor, logical_size.y * scale_factor}; }
};

// The window's background.
struct ClearColor {
  Color color = Color::rgb(0.5f, 0.5f, 0.5f);
};

}  // namespace shell
