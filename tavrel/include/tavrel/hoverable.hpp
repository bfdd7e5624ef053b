#pragma once
// Hover markers of nodes and slots.

namespace tavrel::hoverable {

// Can be hovered: nodes and slots.
struct Hoverable {};
// The cursor is over its sprite (a node and one of its slots can both be).
struct Hovered {};

}  // namespace tavrel::hoverable
