#include "process_pack.hpp"

#include <algorithm>

namespace tavrel_core::process_pack {

namespace {

std::int8_t key(const ProcessPackEntry& entry) { return entry.priority->propagated_priority.load(); }

void sort_by_priority(std::vector<ProcessPackEntry>& entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const ProcessPackEntry& a, const ProcessPackEntry& b) { return key(a) < key(b); });
}

// An entry holds its place only while its node has a worker. A node that waits (to be run
// again after a cancellation or a missing input) is a candidate again like any other, and a
// nested graph's node only waits for the nodes of its inner graph, which need the place.
bool worker_needs_place(const live_graph::LiveGraph& graph, NodeId id) {
  auto state = graph.node_state(id);
  if (!state) return false;
  if (*state != live_graph::NodeState::Processing && *state != live_graph::NodeState::ProcessingDirty) return false;
  auto node = graph.node(id);
  return node && !node->node_type.is<NodeType::Graph>();
}

}  // namespace

Result<std::vector<ProcessPackEntry>> ProcessPack::update(std::vector<ProcessPackEntry> candidates) {
  for (auto i = entries_.size(); i-- > 0;) {
    const ProcessPackEntry& entry = entries_[i];
    const bool keep = worker_needs_place(*entry.live_graph->read(), entry.node_id);
    if (!keep) entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  sort_by_priority(entries_);
  if (entries_.size() > max_count_) entries_.resize(max_count_);
  sort_by_priority(candidates);

  std::vector<ProcessPackEntry> admitted;
  while (!candidates.empty()) {
    ProcessPackEntry candidate = std::move(candidates.back());
    candidates.pop_back();
    if (entries_.size() < max_count_) {
      if (auto inserted = insert(candidate); !inserted && inserted.error() == CoreError::InvalidNodeId) continue;
      admitted.push_back(std::move(candidate));
      continue;
    }
    if (entries_.empty() || key(candidate) <= key(entries_.front())) break;
    if (auto inserted = insert(candidate); !inserted && inserted.error() == CoreError::InvalidNodeId) continue;
    ProcessPackEntry evicted = std::move(entries_.front());
    entries_.erase(entries_.begin());
    {
      auto graph = evicted.live_graph->read();
      if (auto node = graph->node(evicted.node_id)) node->set_cancel();
    }
    admitted.push_back(std::move(candidate));
  }
  return admitted;
}

Result<void> ProcessPack::insert(ProcessPackEntry entry) {
  {
    auto graph = entry.live_graph->read();
    auto node = graph->node(entry.node_id);
    if (!node) return std::unexpected(CoreError::InvalidNodeId);
    node->cancel->store(false);
  }
  // In front of an equal entry, else before the first higher one.
  const auto at = std::lower_bound(entries_.begin(), entries_.end(), key(entry),
                                   [](const ProcessPackEntry& e, std::int8_t k) { return key(e) < k; });
  entries_.insert(at, std::move(entry));
  return {};
}

}  // namespace tavrel_core::process_pack
