#include "ecs/system.hpp"

#include <spdlog/spdlog.h>

namespace ecs {

void SystemRunner::warn_skipped() {
  if (warned_) return;
  warned_ = true;
  spdlog::warn("System {} skipped: a resource, event type or state it needs is missing", name_);
}

std::vector<SystemConfig> SystemSet::configs() const {
  std::vector<SystemConfig> out;
  for (SystemConfig config : members_) {
    for (const Label& l : labels_) config.label(l);
    for (const Label& l : after_) config.after(l);
    for (const Label& l : ambiguity_sets_) config.in_ambiguity_set(l);
    if (!config.gate() && gate_) config.gate(gate_, entries_);
    out.push_back(std::move(config));
  }
  return out;
}

}  // namespace ecs
