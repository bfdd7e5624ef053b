#pragma once
// What happens on returning to no tool: the tools' texts go, and keys pressed in this frame
// count as handled.

#include "ecs/app.hpp"
#include "ecs/resource.hpp"
#include "tavrel/instruction.hpp"
#include "tavrel/scan_code_input.hpp"

namespace tavrel::none_tool {

struct NoneToolPlugin {
  void build(ecs::App& app) const;
};

}  // namespace tavrel::none_tool
