/*
 * Helpers behind system registration: the skip warning, readable names, and the merging of a set's
 * settings into its members.
 */
#include "ecs/system.hpp"

#include <spdlog/spdlog.h>

namespace ecs {

void SystemRunner::warn_skipped() {
  // Warns once per runner, however often it is skipped.
  if (warned_) return;
  warned_ = true;
  spdlog::warn("System {} skipped: a resource, event type or state it needs is missing", name_);
}

std::string system_name(std::string_view written) {
  std::string name;
  name.reserve(written.size());
  while (true) {
    const std::size_t end = written.find("::");
    std::string_view part = written.substr(0, end);
    // Drops one underscore per part and keeps a lone one: `a__::_` becomes `a_::_`.
    if (part.size() > 1 && part.back() == '_') part.remove_suffix(1);
    name += part;
    if (end == std::string_view::npos) return name;
    name += "::";
    written.remove_prefix(end + 2);
  }
}

std::vector<SystemConfig> SystemSet::configs() const {
  std::vector<SystemConfig> out;
  for (SystemConfig config : members_) {
    for (const Label& l : labels_) config.label(l);
    for (const Label& l : after_) config.after(l);
    for (const Label& l : ambiguity_sets_) config.in_ambiguity_set(l);
    // A member's own gate wins; the set's gate and its entries are passed on together, only to
    // members without one.
    if (!config.gate() && gate_) config.gate(gate_, entries_);
    out.push_back(std::move(config));
  }
  return out;
}

}  // namespace ecs
