#pragma once
// The hotkeys: tools started while no tool is active, the cancel keys of every tool, the
// first-person toggle, and Ctrl+Q.

#include "ecs/app.hpp"

namespace tavrel::hotkeys {

struct HotkeysPlugin {
  void build(ecs::App& app) const;
};

}  // namespace tavrel::hotkeys
