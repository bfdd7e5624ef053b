#include "tavrel_core/priority.hpp"

namespace tavrel_core::priority {

std::string debug_text(const Priority& p) {
  return DebugStruct("Priority")
      .field("touched", p.touched.load())
      .field("priority", static_cast<int>(p.priority.load()))
      .field("propagated_priority", static_cast<int>(p.propagated_priority.load()))
      .finish();
}

}  // namespace tavrel_core::priority
