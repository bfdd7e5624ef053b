/*
 * Computes global transforms from local ones and the parent links, and registers that work in the
 * PostUpdate stage. Starting at each root, it carries the parent's global value down to the
 * children on an explicit stack. An entity missing either transform ends the walk there, so its
 * descendants are not updated through it.
 */
#include "ecs/transform.hpp"

#include <utility>
#include <vector>

#include "ecs/app.hpp"
#include "texts/texts.hpp"

namespace ecs {

std::string debug_text(const Transform& t) {
  return texts::DebugStruct("Transform")
      .field("translation", t.translation)
      .field("rotation", t.rotation)
      .field("scale", t.scale)
      .finish();
}

std::string debug_text(const GlobalTransform& t) {
  return texts::DebugStruct("GlobalTransform")
      .field("translation", t.translation)
      .field("rotation", t.rotation)
      .field("scale", t.scale)
      .finish();
}

namespace {

void store(Mut<GlobalTransform>& target, const GlobalTransform& value) {
  // An equal value is not written, so an entity that stays put does not count as changed.
  if (*target != value) target.set(value);
}

}  // namespace

void propagate_transforms(
    Query<Entity, const Transform&, Mut<GlobalTransform>, Option<const Children&>, Without<Parent>> roots,
    Query<const Transform&, Mut<GlobalTransform>, Option<const Children&>, With<Parent>> children) {
  // Depth first, each family in child order, so entities are mostly visited in spawn order.
  std::vector<std::pair<Entity, GlobalTransform>> pending;
  auto push_children = [&](const Children* kids, const GlobalTransform& parent) {
    if (kids == nullptr) return;
    // The stack pops from the back, so children a, b go on as b, a, and a comes off first, with
    // its whole subtree before b.
    for (auto it = kids->entities.rbegin(); it != kids->entities.rend(); ++it) pending.emplace_back(*it, parent);
  };
  for (auto [entity, local, global, kids] : roots) {
    GlobalTransform value = GlobalTransform::from(local);
    store(global, value);
    push_children(kids, value);
    // Parent links cannot form cycles (the world refuses them), so this ends.
    while (!pending.empty()) {
      // Copied out before the pop, which destroys the entry.
      auto [child, parent_global] = pending.back();
      pending.pop_back();
      auto item = children.get(child);
      if (!item) continue;
      auto& [child_local, child_global, grandchildren] = *item;
      GlobalTransform child_value = parent_global.mul_transform(child_local);
      store(child_global, child_value);
      push_children(grandchildren, child_value);
    }
  }
}

void TransformPlugin::build(App& app) {
  app.add_system_to_stage(Stage::PostUpdate, system(propagate_transforms).named("propagate_transforms"));
}

}  // namespace ecs
