/*
 * Shows a node's state as a small badge image on a child entity. A startup system loads one image
 * per state into the StateImages resource, which the two later systems read. After the Apply
 * phase, one system spawns the badge for a node whose state component is new, and the system
 * chained behind it swaps the badge's image when that component changes.
 */
#include "tavrel/node_state.hpp"

#include <cstddef>

#include "ecs/transform.hpp"
#include "tavrel/system_phase.hpp"

namespace tavrel::node_state {

const shell::Handle<shell::Image>& StateImages::of(tavrel_core::NodeState state) const {
  // The enumerator's numeric value is the index, so kImagePaths has to list its paths in
  // enumerator order.
  return images[static_cast<std::size_t>(state)];
}

namespace {

void setup(ecs::Commands commands, ecs::ResMut<shell::AssetServer> assets) {
  StateImages images;
  for (std::size_t i = 0; i < images.images.size(); ++i) images.images[i] = assets.get_mut().load_image(kImagePaths[i]);
  commands.insert_resource(std::move(images));
}

// A badge for every node whose state component is new.
void add_state_image(ecs::Commands commands, ecs::Res<StateImages> images,
                     ecs::Query<ecs::Entity, const shared::NodeStateComponent&, ecs::Added<shared::NodeStateComponent>,
                                ecs::Option<const ecs::GlobalTransform&>>
                         nodes) {
  for (auto [node, state, global] : nodes) {
    const ecs::Transform local = ecs::Transform::from_xyz(kBadgeX, kBadgeY, kBadgeZ);
    // A node without a global transform is treated as if it had a default one. Working out the
    // badge's global transform here puts it in place before the next propagation.
    const ecs::GlobalTransform parent = global != nullptr ? *global : ecs::GlobalTransform{};
    commands.entity(node).with_children([&](ecs::ChildBuilder& children) {
      children.spawn(local, parent.mul_transform(local),
                     shell::Sprite{images->of(state.state), shell::Color::white(), shell::Vec2{kBadgeSide, kBadgeSide}},
                     shell::Visibility{}, StateImage{});
    });
  }
}

// The badge's image follows every change of the state component.
void state_materials(
    ecs::Res<StateImages> images,
    ecs::Query<ecs::Entity, const shared::NodeStateComponent&, ecs::Changed<shared::NodeStateComponent>> nodes,
    ecs::Query<const ecs::Parent&, ecs::Mut<shell::Sprite>, ecs::With<StateImage>> badges) {
  for (auto [node, state] : nodes) {
    for (auto [parent, sprite] : badges) {
      // Badges are found by their parent, and the break below relies on a node having one badge.
      if (parent.entity != node) continue;
      sprite.get_mut().image = images->of(state.state);
      break;
    }
  }
}

}  // namespace

void NodeStatePlugin::build(ecs::App& app) const {
  app.add_startup_system(ECS_SYSTEM(node_state::setup));
  app.add_system_set(ecs::SystemSet()
                         .after(SystemPhase::Apply)
                         .in_ambiguity_set(AmbiguitySet{})
                         .with_system(ECS_SYSTEM(node_state::add_state_image)
                                          .chain(ECS_SYSTEM(node_state::state_materials))));
}

}  // namespace tavrel::node_state
