#pragma once
// Which tool is active: the editor-wide state that gates the tools' systems.

#include <cstdint>
#include <string>

namespace tavrel {

// What a grab drags: the selected nodes, or an edge from a slot.
enum class GrabToolType : std::uint8_t { Node, Slot };
std::string debug_text(GrabToolType grab);

class ToolState {
 public:
  enum class Kind : std::uint8_t { Add, BoxSelect, EditNode, Export, ExportOutputs, Grab, None, Process, Redo, Undo };

  static const ToolState Add;
  static const ToolState BoxSelect;
  static const ToolState EditNode;
  static const ToolState Export;
  // `ask_folder`: ask for the folder first rather than use the remembered one.
  static constexpr ToolState ExportOutputs(bool ask_folder) { return {Kind::ExportOutputs, ask_folder, {}}; }
  static constexpr ToolState Grab(GrabToolType grab) { return {Kind::Grab, false, grab}; }
  static const ToolState None;
  static const ToolState Process;
  static const ToolState Redo;
  static const ToolState Undo;

  constexpr Kind kind() const { return kind_; }
  // The payloads; only meaningful for their own kind.
  constexpr bool ask_folder() const { return ask_folder_; }
  constexpr GrabToolType grab() const { return grab_; }

  // The payload counts: ExportOutputs(true) and ExportOutputs(false) are two tools.
  constexpr bool operator==(const ToolState& other) const {
    if (kind_ != other.kind_) return false;
    if (kind_ == Kind::ExportOutputs) return ask_folder_ == other.ask_folder_;
    if (kind_ == Kind::Grab) return grab_ == other.grab_;
    return true;
  }

 private:
  constexpr ToolState(Kind kind, bool ask_folder, GrabToolType grab)
      : kind_(kind), ask_folder_(ask_folder), grab_(grab) {}
  static constexpr ToolState plain(Kind kind) { return {kind, false, GrabToolType::Node}; }

  Kind kind_;
  bool ask_folder_;
  GrabToolType grab_;
};

inline constexpr ToolState ToolState::Add = ToolState::plain(Kind::Add);
inline constexpr ToolState ToolState::BoxSelect = ToolState::plain(Kind::BoxSelect);
inline constexpr ToolState ToolState::EditNode = ToolState::plain(Kind::EditNode);
inline constexpr ToolState ToolState::Export = ToolState::plain(Kind::Export);
inline constexpr ToolState ToolState::None = ToolState::plain(Kind::None);
inline constexpr ToolState ToolState::Process = ToolState::plain(Kind::Process);
inline constexpr ToolState ToolState::Redo = ToolState::plain(Kind::Redo);
inline constexpr ToolState ToolState::Undo = ToolState::plain(Kind::Undo);

// "None", "ExportOutputs(true)", "Grab(Slot)".
std::string debug_text(const ToolState& state);

}  // namespace tavrel
