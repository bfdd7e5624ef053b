/*
 * Gives the tool states a readable text for debugging. States that carry data include it, so a
 * grab of a slot reads Grab(Slot).
 */
#include "tavrel/tool_state.hpp"

namespace tavrel {

// Tests for Node alone: every other value reads as Slot.
std::string debug_text(GrabToolType grab) { return grab == GrabToolType::Node ? "Node" : "Slot"; }

std::string debug_text(const ToolState& state) {
  switch (state.kind()) {
    case ToolState::Kind::Add:
      return "Add";
    case ToolState::Kind::BoxSelect:
      return "BoxSelect";
    case ToolState::Kind::EditNode:
      return "EditNode";
    case ToolState::Kind::Export:
      return "Export";
    case ToolState::Kind::ExportOutputs:
      // The flag is part of the text, which keeps the two export variants apart.
      return state.ask_folder() ? "ExportOutputs(true)" : "ExportOutputs(false)";
    case ToolState::Kind::Grab:
      return "Grab(" + debug_text(state.grab()) + ")";
    case ToolState::Kind::None:
      return "None";
    case ToolState::Kind::Process:
      return "Process";
    case ToolState::Kind::Redo:
      return "Redo";
    case ToolState::Kind::Undo:
      return "Undo";
  }
  return "None";
}

}  // namespace tavrel
