#pragma once
// Node and slot colours from selection, activity, hover and slot type, set every frame.

#include "ecs/app.hpp"

namespace tavrel::material {

// Colours the sprites post-update, every frame, whatever the tool.
struct MaterialPlugin {
  void build(ecs::App& app) const;
};

}  // namespace tavrel::material
