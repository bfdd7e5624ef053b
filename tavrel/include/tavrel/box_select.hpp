#pragma once
// The selection box: a left drag from empty workspace draws a translucent green rectangle,
// and the release selects exactly the nodes touching it, as one undo step.

#include "ecs/app.hpp"
#include "ecs/math.hpp"

namespace tavrel::box_select {

// The rectangle's entity: where the drag began and where the cursor is now.
struct BoxSelect {
  ecs::Vec2 start;
  ecs::Vec2 end;
};

// In front of the nodes and the edges.
inline constexpr float kBoxZ = 10.0f;

struct BoxSelectPlugin {
  void build(ecs::App& app) const;
};

}  // namespace tavrel::box_select
