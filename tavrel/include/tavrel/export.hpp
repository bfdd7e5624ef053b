#pragma once
// Shift+Alt+E: the first output of every selected node saved through a save dialog of its
// own, one node after another, then back to no tool.

#include <filesystem>

#include "ecs/app.hpp"
#include "ecs/query.hpp"
#include "ecs/resource.hpp"
#include "ecs/state.hpp"
#include "shell/plugin.hpp"
#include "tavrel/instruction.hpp"
#include "tavrel/mouse_interaction/select.hpp"
#include "tavrel/shared.hpp"
#include "tavrel/tool_state.hpp"

// `export` is a keyword: the module and its system take a trailing underscore.
namespace tavrel::export_ {

inline constexpr const char* kToolLine = "Shift Alt E: Export active";
inline constexpr const char* kFilterName = "PNG Image";
inline constexpr const char* kSuggestedName = "untitled.png";

// The dialog offers only PNG: a chosen name without an extension gets ".png".
std::filesystem::path with_default_extension(std::filesystem::path chosen);

struct ExportPlugin {
  void build(ecs::App& app) const;
};

}  // namespace tavrel::export_
