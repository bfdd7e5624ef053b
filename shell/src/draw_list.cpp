/*
 * Converts world placements into screen-space draw items for one frame. The camera is fixed at
 * construction; each sprite or text is depth-checked and converted as it is submitted, and finish
 * sorts the world items and moves the list out, so it has to be the last call on a builder.
 */
#include "shell/draw_list.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace shell {

DrawListBuilder::DrawListBuilder(Placement camera, Vec2 viewport, Color clear)
    : camera_(camera), cos_(std::cos(camera.angle)), sin_(std::sin(camera.angle)) {
  list_.clear = clear;
  list_.viewport = viewport;
}

Vec2 DrawListBuilder::world_to_screen(float x, float y) const {
  // Into the camera's frame: undo its translation, rotation and scale.
  const float dx = x - camera_.x;
  const float dy = y - camera_.y;
  const float cx = (cos_ * dx + sin_ * dy) / camera_.scale_x;
  const float cy = (-sin_ * dx + cos_ * dy) / camera_.scale_y;
  // The camera's position lands in the middle of the viewport and y flips. With an 800 by 600
  // viewport and a default camera, world (100, 50) becomes (500, 250).
  return {list_.viewport.x / 2.0f + cx, list_.viewport.y / 2.0f - cy};
}

// Both ends are included, and a NaN depth fails the test.
bool DrawListBuilder::in_depth(float z) const { return z <= camera_.z && z >= camera_.z - kCamera2dFar; }

const DrawItem* DrawList::item_for(ecs::Entity e) const {
  for (const auto& item : world) {
    if (item.entity == e) return &item;
  }
  return nullptr;
}

// Only the entity's first item is considered, so the result is null when that item is a text, even
// if a sprite follows.
const SpriteDraw* DrawList::sprite_for(ecs::Entity e) const {
  const DrawItem* item = item_for(e);
  return item ? std::get_if<SpriteDraw>(&item->what) : nullptr;
}

const TextDraw* DrawList::text_for(ecs::Entity e) const {
  const DrawItem* item = item_for(e);
  return item ? std::get_if<TextDraw>(&item->what) : nullptr;
}

void DrawListBuilder::sprite(const Sprite& sprite, Vec2 image_size, const Placement& at,
                             std::optional<ecs::Entity> entity) {
  if (!in_depth(at.z)) return;
  const Vec2 base = sprite.custom_size.value_or(image_size);
  const Vec2 size{base.x * at.scale_x / camera_.scale_x, base.y * at.scale_y / camera_.scale_y};
  // Only exact zero is dropped, because negative sizes are valid and mirror the image.
  if (size.x == 0.0f || size.y == 0.0f) return;
  // The sign flips from counter-clockwise to clockwise: a quarter turn of pi/2 under an unrotated
  // camera gives -90.
  const float degrees = -(at.angle - camera_.angle) * (180.0f / std::numbers::pi_v<float>);
  list_.world.push_back(
      {at.z, SpriteDraw{sprite.image.id(), world_to_screen(at.x, at.y), size, degrees, sprite.color}, entity});
}

void DrawListBuilder::text(const Text2d& text, const Placement& at, std::optional<ecs::Entity> entity) {
  if (!in_depth(at.z)) return;
  // Text has a single scale, taken from the y axis; scale_x has no effect on it.
  list_.world.push_back(
      {at.z, TextDraw{text.sections, world_to_screen(at.x, at.y), TextAnchor::Centre, at.scale_y / camera_.scale_y},
       entity});
}

void DrawListBuilder::ui_text(const UiText& text) {
  list_.ui.push_back(TextDraw{text.sections, text.offset, TextAnchor::TopLeft, 1.0f});
}

DrawList DrawListBuilder::finish() {
  // Sorting small keys and moving every item once beats moving the items around in the sort.
  std::vector<std::pair<float, std::uint32_t>> order(list_.world.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = {list_.world[i].z, static_cast<std::uint32_t>(i)};
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<DrawItem> sorted;
  sorted.reserve(order.size());
  for (const auto& [z, i] : order) sorted.push_back(std::move(list_.world[i]));
  list_.world = std::move(sorted);
  // A member is not moved implicitly on return; without std::move the whole list would be copied.
  return std::move(list_);
}

}  // namespace shell
