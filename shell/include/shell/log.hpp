#pragma once
// Console logging with levels; the editor writes through spdlog's error, warn and info.

#include <spdlog/common.h>

namespace shell {

// Sends spdlog's default logger to the console at the given level and above.
void init_logging(spdlog::level::level_enum level = spdlog::level::info);

}  // namespace shell
