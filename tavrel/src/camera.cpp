/*
 * Creates the workspace camera and the cursor entity, and moves both with the mouse while first
 * person is off. The anchor and the crosshair are children of the camera and travel with it, while
 * the cursor is a root entity in world coordinates. Each update copies the cursor position from
 * `Workspace` to that entity, where the tools read it, and a held middle button shifts the camera.
 */
#include "tavrel/camera.hpp"

#include "ecs/hierarchy.hpp"
#include "shell/camera.hpp"
#include "shell/sprite.hpp"
#include "tavrel/system_phase.hpp"

namespace tavrel::camera {

std::string debug_text(FirstPersonState state) { return state == FirstPersonState::On ? "On" : "Off"; }

namespace {

// Start-up: the camera with its children, the cursor entity, and the help line.
void setup(ecs::Commands commands, ecs::ResMut<shell::AssetServer> assets,
           ecs::ResMut<instruction::Instructions> instructions) {
  const ecs::Transform camera = shell::camera2d_transform();
  // The global transforms are worked out by hand at spawn, so they are right before any
  // propagation has run; each child's is the camera's multiplied by its own local one.
  const ecs::GlobalTransform camera_global = ecs::GlobalTransform::from(camera);
  const ecs::Transform anchor = ecs::Transform::from_xyz(0.0f, 0.0f, kAnchorZ);
  const ecs::Transform crosshair = ecs::Transform::from_xyz(0.0f, 0.0f, kCrosshairZ);
  const shell::Handle<shell::Image> image = assets.get_mut().load_image("crosshair.png");
  commands.spawn(camera, camera_global, shell::Camera2d{}, WorkspaceCamera{})
      .with_children([&](ecs::ChildBuilder& children) {
        children.spawn(anchor, camera_global.mul_transform(anchor), WorkspaceCameraAnchor{});
        children.spawn(crosshair, camera_global.mul_transform(crosshair),
                       shell::Sprite{image, shell::Color::white(), {}}, shell::Visibility{}, Crosshair{});
      });
  // Must stay without a parent: tools read its local translation as a world position.
  commands.spawn(ecs::Transform{}, ecs::GlobalTransform{}, Cursor{});
  instructions.get_mut().sections[0] = "`: First person - " + debug_text(FirstPersonState::Off) + "\n\n";
}

// The cursor entity to the world cursor.
void first_person_off_update(ecs::Res<workspace::Workspace> workspace,
                             ecs::Query<ecs::Mut<ecs::Transform>, ecs::With<Cursor>> cursors) {
  for (auto [transform] : cursors) {
    ecs::Transform& t = transform.get_mut();
    // Only the local transform is written, so a system that needs this frame's cursor has to read
    // `Transform`, not `GlobalTransform`.
    t.translation.x = workspace->cursor_world.x;
    t.translation.y = workspace->cursor_world.y;
  }
}

// The middle button drags the workspace along with the mouse.
void mouse_pan(ecs::Res<shell::MouseInput> mouse, ecs::Res<workspace::Workspace> workspace,
               ecs::Res<shell::Window> window,
               ecs::Query<ecs::Mut<ecs::Transform>, ecs::With<WorkspaceCamera>> cameras) {
  if (!mouse->pressed(shell::MouseButton::Middle) || !workspace->cursor_moved) return;
  auto camera = cameras.single();
  if (!camera) return;
  // Motion comes in device (physical) pixels; the world moves in logical ones.
  const float k = 1.0f / window->scale_factor;
  ecs::Transform& t = std::get<0>(*camera).get_mut();
  // The camera moves against the mouse so that the content follows it. Mouse y points down and
  // world y up, hence the opposite sign below: at scale factor 2, a motion of (10, 6) moves the
  // camera by (-5, +3).
  t.translation.x -= workspace->cursor_delta.x * k;
  t.translation.y += workspace->cursor_delta.y * k;
}

}  // namespace

void CameraPlugin::build(ecs::App& app) const {
  app.add_state(FirstPersonState::Off);
  app.add_startup_system(ECS_SYSTEM(camera::setup));
  // The state condition covers both systems, so neither the cursor entity nor the camera follows
  // the mouse here once first person is on.
  app.add_system_set(phase_set(SystemPhase::Setup)
                         .on_update(FirstPersonState::Off)
                         .with_system(ECS_SYSTEM(camera::first_person_off_update))
                         .with_system(ECS_SYSTEM(camera::mouse_pan)));
}

}  // namespace tavrel::camera
