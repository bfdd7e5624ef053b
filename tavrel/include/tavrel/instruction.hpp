#pragma once
// The help text at the window's top-left corner: tools write `Instructions` by section, and
// while no tool is active the lower section lists the `ToolList` lines.

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "ecs/app.hpp"
#include "ecs/commands.hpp"
#include "ecs/query.hpp"
#include "ecs/resource.hpp"
#include "ecs/state.hpp"
#include "shell/asset_server.hpp"
#include "shell/text.hpp"
#include "tavrel/tool_state.hpp"

namespace tavrel::instruction {

// Section index to text; 0 is the upper part of the help text, 1 the lower.
struct Instructions {
  std::map<std::uint8_t, std::string> sections;
};

// One hint per tool, in ascending byte order.
struct ToolList {
  std::set<std::string> lines;
};

// The help-text entity.
struct InstructionMarker {};

inline constexpr float kFontSize = 20.0f;
inline constexpr const char* kWelcome = "Welcome to Tavrel!\n\nShift A: Add node\n";

struct InstructionPlugin {
  void build(ecs::App& app) const;
};

}  // namespace tavrel::instruction
