#pragma once
// Waiting in tests for what another thread brings about, bounded so a fault fails the test
// instead of hanging it.

#include <chrono>
#include <thread>

namespace tavrel_core::testing {

// Polls until `done` holds; false when it still does not after `limit`.
template <class F>
bool eventually(F done, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return true;
}

}  // namespace tavrel_core::testing
