/*
 * Shows the progress of a node's thumbnail as an image on a child entity. A startup system loads
 * one image per thumbnail state into the StateImages resource. After the Apply phase, one system
 * adds the child to nodes whose thumbnail state is new, and the system chained behind it swaps the
 * image when the state changes.
 */
#include "tavrel/thumbnail_state.hpp"

#include <cstddef>

#include <spdlog/spdlog.h>

#include "tavrel/system_phase.hpp"

namespace tavrel::thumbnail_state {

using thumbnail::ThumbnailState;

const shell::Handle<shell::Image>& StateImages::of(ThumbnailState state) const {
  // The state's numeric value is the index, so the order of kImagePaths must match the
  // enumerators.
  return images[static_cast<std::size_t>(state)];
}

namespace {

void setup(ecs::Commands commands, ecs::ResMut<shell::AssetServer> assets) {
  StateImages images;
  for (std::size_t i = 0; i < images.images.size(); ++i) images.images[i] = assets.get_mut().load_image(kImagePaths[i]);
  commands.insert_resource(std::move(images));
}

void add_state_image(
    ecs::Commands commands, ecs::Res<StateImages> images,
    ecs::Query<ecs::Entity, const ThumbnailState&, ecs::Added<ThumbnailState>, ecs::Option<const ecs::GlobalTransform&>>
        nodes) {
  // The image is as large as the thumbnail and centred on the node, so its z offset decides which
  // of them is in front.
  const float side = static_cast<float>(thumbnail::kThumbnailSide);
  for (auto [node, state, global] : nodes) {
    spdlog::info("Adding state image");
    const ecs::Transform local = ecs::Transform::from_xyz(0.0f, 0.0f, kImageZ);
    // A node without a global transform counts as having the default one.
    const ecs::GlobalTransform parent = global != nullptr ? *global : ecs::GlobalTransform{};
    commands.entity(node).with_children([&](ecs::ChildBuilder& children) {
      children.spawn(local, parent.mul_transform(local),
                     shell::Sprite{images->of(state), shell::Color::white(), shell::Vec2{side, side}},
                     shell::Visibility{}, StateImage{});
    });
  }
}

// For a changed node the images are searched by parent, and the search stops at the first match,
// which assumes one state image per node.
void state_images(ecs::Res<StateImages> images,
                  ecs::Query<ecs::Entity, const ThumbnailState&, ecs::Changed<ThumbnailState>> nodes,
                  ecs::Query<const ecs::Parent&, ecs::Mut<shell::Sprite>, ecs::With<StateImage>> children) {
  for (auto [node, state] : nodes) {
    for (auto [parent, sprite] : children) {
      if (parent.entity != node) continue;
      sprite.get_mut().image = images->of(state);
      break;
    }
  }
}

}  // namespace

void ThumbnailStatePlugin::build(ecs::App& app) const {
  app.add_startup_system(ECS_SYSTEM(thumbnail_state::setup));
  app.add_system_set(ecs::SystemSet()
                         .after(SystemPhase::Apply)
                         .in_ambiguity_set(AmbiguitySet{})
                         .with_system(ECS_SYSTEM(thumbnail_state::add_state_image)
                                          .chain(ECS_SYSTEM(thumbnail_state::state_images))));
}

}  // namespace tavrel::thumbnail_state
