/*
 * Recolours node and slot sprites from their markers on each run. The optional markers arrive as
 * pointers, null where an entity lacks one.
 */
#include "tavrel/material.hpp"

namespace tavrel::material {

shell::Color node_color(bool active, bool selected, bool hovered) {
  // The first match wins: active over selected over hovered. A node both active and selected gets
  // 0.0, black.
  const float g = active ? 0.0f : selected ? 0.25f : hovered ? 0.35f : 0.4f;
  return shell::Color::rgba(g, g, g, 1.0f);
}

shell::Color slot_color(tavrel_core::SlotType slot_type, bool selected, bool hovered) {
  shell::Color base;
  switch (slot_type) {
    case tavrel_core::SlotType::Gray:
      base = shell::Color::rgb(0.9f, 0.9f, 0.9f);
      break;
    case tavrel_core::SlotType::Rgba:
      base = shell::Color::rgb(1.0f, 0.8f, 0.6f);
      break;
    case tavrel_core::SlotType::GrayOrRgba:
      base = shell::Color::rgb(0.6f, 1.0f, 0.8f);
      break;
  }
  // Scales the base colour, selection winning over hover: a hovered Rgba slot becomes (0.8, 0.64,
  // 0.48), with alpha kept at 1.
  const float factor = selected ? 1.0f : hovered ? 0.8f : 0.7f;
  return shell::Color::rgba(base.r * factor, base.g * factor, base.b * factor, 1.0f);
}

void material(NodeSprites nodes, SlotSprites slots) {
  for (auto [sprite, hovered, selected, active] : nodes) {
    sprite.get_mut().color = node_color(active != nullptr, selected != nullptr, hovered != nullptr);
  }
  for (auto [slot_type, sprite, hovered, selected] : slots) {
    sprite.get_mut().color = slot_color(slot_type.slot_type, selected != nullptr, hovered != nullptr);
  }
}

}  // namespace tavrel::material
