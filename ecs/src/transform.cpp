#include "ecs/transform.hpp"

#include <utility>
#include <vector>

#include "ecs/app.hpp"
#include "tavrel_core/text.hpp"

namespace ecs {

std::string debug_text(const Transform& t) {
  return tavrel_core::DebugStruct("Transform")
      .field("translation", t.translation)
      .field("rotation", t.rotation)
      .field("scale", t.scale)
      .finish();
}

std::string debug_text(const GlobalTransform& t) {
  return tavrel_core::DebugStruct("GlobalTransform")
      .field("translation", t.translation)
      .field("rotation", t.rotation)
      .field("scale", t.scale)
      .finish();
}

namespace {

void store(Mut<GlobalTransform>& target, const GlobalTransform& value) {
  if (*target != value) target.set(value);
}

}  // namespace

void propagate_transforms(
    Query<Entity, const Transform&, Mut<GlobalTransform>, Option<const Children&>, Without<Parent>> roots,
    Query<const Transform&, Mut<GlobalTransform>, Option<const Children&>, With<Parent>> children) {
  std::vector<std::pair<Entity, GlobalTransform>> pending;
  for (auto [entity, local, global, kids] : roots) {
    GlobalTransform value = GlobalTransform::from(local);
    store(global, value);
    if (kids == nullptr) continue;
    for (Entity child : kids->entities) pending.emplace_back(child, value);
  }
  // Parent links cannot form cycles (the world refuses them), so this ends.
  while (!pending.empty()) {
    auto [child, parent_global] = pending.back();
    pending.pop_back();
    auto item = children.get(child);
    if (!item) continue;
    auto& [local, global, kids] = *item;
    GlobalTransform value = parent_global.mul_transform(local);
    store(global, value);
    if (kids == nullptr) continue;
    for (Entity grandchild : kids->entities) pending.emplace_back(grandchild, value);
  }
}

void TransformPlugin::build(App& app) {
  app.add_system_to_stage(Stage::PostUpdate, system(propagate_transforms).named("propagate_transforms"));
}

}  // namespace ecs
