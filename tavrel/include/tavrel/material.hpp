#pragma once
// Node and slot colours from selection, activity, hover and slot type, set every frame.

#include "ecs/query.hpp"
#include "shell/color.hpp"
#include "shell/sprite.hpp"
#include "tavrel/hoverable.hpp"
#include "tavrel/mouse_interaction/active.hpp"
#include "tavrel/mouse_interaction/select.hpp"
#include "tavrel/shared.hpp"

namespace tavrel::material {

shell::Color node_color(bool active, bool selected, bool hovered);
shell::Color slot_color(tavrel_core::SlotType slot_type, bool selected, bool hovered);

// The sprites to colour, with what their colours depend on.
using NodeSprites =
    ecs::Query<ecs::Mut<shell::Sprite>, ecs::Option<const hoverable::Hovered&>,
               ecs::Option<const mouse_interaction::select::Selected&>,
               ecs::Option<const mouse_interaction::active::Active&>, ecs::With<shared::NodeIdComponent>>;
using SlotSprites =
    ecs::Query<const shared::SlotTypeComponent&, ecs::Mut<shell::Sprite>, ecs::Option<const hoverable::Hovered&>,
               ecs::Option<const mouse_interaction::select::Selected&>, ecs::Without<shared::NodeIdComponent>>;

// Post-update, every frame, whatever the tool.
void material(NodeSprites nodes, SlotSprites slots);

}  // namespace tavrel::material
