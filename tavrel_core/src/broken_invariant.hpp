#pragma once
// A broken invariant: a state the engine never produces, such as node inputs that do not
// match the node's edges. It ends the worker thread that meets it (the worker catches it and
// prints its message); it is never an error value.

#include <stdexcept>
#include <string>

namespace tavrel_core {

class BrokenInvariant : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

[[noreturn]] inline void broken_invariant(const std::string& message) { throw BrokenInvariant(message); }

}  // namespace tavrel_core
