#pragma once

namespace tavrel::mouse_interaction::active {

// The one active node.
struct Active {};

}  // namespace tavrel::mouse_interaction::active
