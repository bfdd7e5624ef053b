#pragma once
// The workspace camera with its anchor and crosshair, the `Cursor` entity that follows the
// mouse through the world, panning with the middle button, and first-person mode, which
// turns both off.

#include <cstdint>
#include <string>

#include "ecs/app.hpp"
#include "ecs/commands.hpp"
#include "ecs/query.hpp"
#include "ecs/resource.hpp"
#include "ecs/transform.hpp"
#include "shell/asset_server.hpp"
#include "shell/plugin.hpp"
#include "shell/window.hpp"
#include "tavrel/instruction.hpp"
#include "tavrel/workspace.hpp"

namespace tavrel::camera {

struct WorkspaceCamera {};
struct WorkspaceCameraAnchor {};
struct Crosshair {};
struct Cursor {};

enum class FirstPersonState : std::uint8_t { Off = 0, On = 1 };
std::string debug_text(FirstPersonState state);

inline constexpr float kAnchorZ = -10.0f;
// In front of every node and edge (camera at 999.9, so world z 990.9), within the camera's
// depth range.
inline constexpr float kCrosshairZ = -9.0f;

struct CameraPlugin {
  void build(ecs::App& app) const;
};

}  // namespace tavrel::camera
