#pragma once
// A node's processing priority, shared by the node, its clones, the live graph and the
// process pack; read and written without the graph's lock.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "tavrel_core/text.hpp"

namespace tavrel_core::priority {

struct Priority {
  // The propagated value must be recomputed.
  std::atomic<bool> touched{true};
  // The node's own priority.
  std::atomic<std::int8_t> priority{0};
  // The larger of the own priority and the children's propagated priorities; the pack's sort key.
  std::atomic<std::int8_t> propagated_priority{0};
};

std::string debug_text(const Priority& priority);

}  // namespace tavrel_core::priority

namespace tavrel_core {
using priority::Priority;
}
