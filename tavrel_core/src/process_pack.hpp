#pragma once
// The bounded set of nodes being processed. It admits candidates while it has room; when
// full, only a candidate of strictly higher priority gets in, pushing out the lowest entry,
// whose worker is asked to cancel.

#include <cstddef>
#include <vector>

#include "tavrel_core/error.hpp"
#include "tavrel_core/live_graph.hpp"
#include "tavrel_core/node_id.hpp"
#include "tavrel_core/priority.hpp"

namespace tavrel_core::process_pack {

struct ProcessPackEntry {
  priority::SharedPriority priority;
  live_graph::SharedLiveGraph live_graph;
  NodeId node_id;
};

class ProcessPack {
 public:
  explicit ProcessPack(std::size_t max_count) : max_count_(max_count) {}

  // Drops entries whose worker is done with them, then admits candidates; returns the
  // admitted ones, highest priority first.
  Result<std::vector<ProcessPackEntry>> update(std::vector<ProcessPackEntry> candidates);
  // Clears the node's cancel flag and inserts the entry in priority order.
  Result<void> insert(ProcessPackEntry entry);

  const std::vector<ProcessPackEntry>& entries() const { return entries_; }
  std::size_t max_count() const { return max_count_; }

 private:
  std::vector<ProcessPackEntry> entries_;
  std::size_t max_count_;
};

}  // namespace tavrel_core::process_pack

namespace tavrel_core {
using process_pack::ProcessPack;
using process_pack::ProcessPackEntry;
}
