#pragma once
// Shift+Alt+E: the first output of every selected node saved through a save dialog of its
// own, one node after another, then back to no tool.

#include "ecs/app.hpp"

// `export` is a keyword: the module and its system take a trailing underscore.
namespace tavrel::export_ {

inline constexpr const char* kToolLine = "Shift Alt E: Export active";
inline constexpr const char* kFilterName = "PNG Image";
inline constexpr const char* kSuggestedName = "untitled.png";

struct ExportPlugin {
  void build(ecs::App& app) const;
};

}  // namespace tavrel::export_
