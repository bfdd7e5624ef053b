#pragma once
// The node editor's screens and the property its menu chooses.

#include <cstdint>
#include <string>

namespace tavrel::edit_node {

// Which screen of the tool is open.
enum class EditState : std::uint8_t { None = 0, Outer = 1, Inner = 2, Size = 3, Slot = 4, Value = 5, Name = 6 };
std::string debug_text(EditState state);

// What the open menu chooses; held in the world as `std::optional<EditTarget>`, absent at start.
enum class EditTarget : std::uint8_t { ResizePolicy = 0, ResizeFilter = 1, MixType = 2 };
std::string debug_text(EditTarget target);

}  // namespace tavrel::edit_node
