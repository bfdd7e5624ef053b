/*
 * Recolours the node and slot sprites on each run from their current markers. Nothing is
 * remembered between runs, so a removed marker shows as soon as the system runs again, and a
 * colour set elsewhere on these sprites is overwritten. It sits in the post-update stage, after
 * the update stage in which markers change.
 */
#include "tavrel/material.hpp"

#include "ecs/query.hpp"
#include "ecs/schedule.hpp"
#include "shell/color.hpp"
#include "shell/sprite.hpp"
#include "tavrel/hoverable.hpp"
#include "tavrel/mouse_interaction/active.hpp"
#include "tavrel/mouse_interaction/select.hpp"
#include "tavrel/shared.hpp"

namespace tavrel::material {

namespace {

// The sprites to colour, with what their colours depend on.
using NodeSprites =
    ecs::Query<ecs::Mut<shell::Sprite>, ecs::Option<const hoverable::Hovered&>,
               ecs::Option<const mouse_interaction::select::Selected&>,
               ecs::Option<const mouse_interaction::active::Active&>, ecs::With<shared::NodeIdComponent>>;
using SlotSprites =
    ecs::Query<const shared::SlotTypeComponent&, ecs::Mut<shell::Sprite>, ecs::Option<const hoverable::Hovered&>,
               ecs::Option<const mouse_interaction::select::Selected&>, ecs::Without<shared::NodeIdComponent>>;

// The strongest state wins, in the order active, selected, hovered, and gives the darker grey: a
// node both active and hovered gets 0.0, not 0.35.
shell::Color node_color(bool active, bool selected, bool hovered) {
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
  // Selection outranks hovering. A hovered Rgba slot has (1.0, 0.8, 0.6) scaled by 0.8, giving
  // (0.8, 0.64, 0.48); alpha stays 1.
  const float factor = selected ? 1.0f : hovered ? 0.8f : 0.7f;
  return shell::Color::rgba(base.r * factor, base.g * factor, base.b * factor, 1.0f);
}

// The two queries split on NodeIdComponent, so no sprite is written by both loops. An optional
// component arrives as a pointer that is null when absent.
void material(NodeSprites nodes, SlotSprites slots) {
  for (auto [sprite, hovered, selected, active] : nodes) {
    sprite.get_mut().color = node_color(active != nullptr, selected != nullptr, hovered != nullptr);
  }
  for (auto [slot_type, sprite, hovered, selected] : slots) {
    sprite.get_mut().color = slot_color(slot_type.slot_type, selected != nullptr, hovered != nullptr);
  }
}

}  // namespace

void MaterialPlugin::build(ecs::App& app) const {
  app.add_system_to_stage(ecs::Stage::PostUpdate, ECS_SYSTEM(material::material));
}

}  // namespace tavrel::material
