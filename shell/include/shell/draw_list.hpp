#pragma once
// What one frame draws, in screen terms: the world's sprites and texts seen through the 2D
// camera, back to front, then the screen-space texts. The SDL renderer draws it; the headless
// backend keeps it for tests to read.

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "ecs/entity.hpp"
#include "shell/color.hpp"
#include "shell/sprite.hpp"
#include "shell/text.hpp"
#include "shell/vec2.hpp"

namespace shell {

// Where an entity is in the world: translation, rotation about z (radians, counter-clockwise)
// and scale. The camera has one too.
struct Placement {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float angle = 0.0f;
  float scale_x = 1.0f;
  float scale_y = 1.0f;
};

// Screen positions are logical window pixels from the top-left corner, y down.
struct SpriteDraw {
  std::uint64_t image = 0;  // id in the image store; 0 is the white default
  Vec2 centre;
  Vec2 size;    // a negative component mirrors the image
  float angle;  // degrees, clockwise on screen
  Color tint;
  bool operator==(const SpriteDraw&) const = default;
};

enum class TextAnchor : std::uint8_t { Centre, TopLeft };

struct TextDraw {
  std::vector<TextSection> sections;
  Vec2 position;
  TextAnchor anchor = TextAnchor::Centre;
  float scale = 1.0f;
  bool operator==(const TextDraw&) const = default;
};

struct DrawItem {
  float z = 0.0f;
  std::variant<SpriteDraw, TextDraw> what;
  // The entity it was drawn for; none when the caller named none.
  std::optional<ecs::Entity> entity;
  bool operator==(const DrawItem&) const = default;
};

struct DrawList {
  Color clear = Color::black();
  Vec2 viewport;                // logical window size
  std::vector<DrawItem> world;  // back to front
  std::vector<TextDraw> ui;     // in order, over the world
  bool operator==(const DrawList&) const = default;

  const SpriteDraw* sprite(std::size_t i) const { return std::get_if<SpriteDraw>(&world[i].what); }
  const TextDraw* text(std::size_t i) const { return std::get_if<TextDraw>(&world[i].what); }
  // The first item drawn for the entity, none when it was not drawn.
  const DrawItem* item_for(ecs::Entity e) const;
  const SpriteDraw* sprite_for(ecs::Entity e) const;
  const TextDraw* text_for(ecs::Entity e) const;
};

// The standard 2D camera looks down -z from here and sees this far: larger z is in front.
inline constexpr float kCamera2dZ = 999.9f;
inline constexpr float kCamera2dFar = 1000.0f;

// Collects one frame. Items outside the camera's depth range are left out; equal z keeps
// the order of submission.
class DrawListBuilder {
 public:
  DrawListBuilder(Placement camera, Vec2 viewport, Color clear);

  // image_size is the image's pixel size, used when the sprite has no custom size.
  void sprite(const Sprite& sprite, Vec2 image_size, const Placement& at,
              std::optional<ecs::Entity> entity = std::nullopt);
  void text(const Text2d& text, const Placement& at, std::optional<ecs::Entity> entity = std::nullopt);
  void ui_text(const UiText& text);

  void reserve(std::size_t world_items) { list_.world.reserve(world_items); }
  Vec2 world_to_screen(float x, float y) const;
  DrawList finish();

 private:
  bool in_depth(float z) const;
  Placement camera_;
  float cos_ = 1.0f;
  float sin_ = 0.0f;
  DrawList list_;
};

}  // namespace shell
