#pragma once
// The core's texts follow the shared idiom of the texts library: "{}" is the display text,
// "{:?}" the debug text. Its helpers are used unqualified throughout the core.

#include "texts/texts.hpp"

namespace tavrel_core {
using texts::debug_field;
using texts::debug_tuple;
using texts::DebugStruct;
using texts::float_text;
using texts::HasDebugText;
using texts::HasDisplayText;
using texts::quoted;
}  // namespace tavrel_core
