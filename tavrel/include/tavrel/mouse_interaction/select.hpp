#pragma once

namespace tavrel::mouse_interaction::select {

// A selected node, or the selected slot.
struct Selected {};

}  // namespace tavrel::mouse_interaction::select
