/*
 * Makes a coloured stdout logger the spdlog default, reusing the registered one because creating a
 * name twice throws.
 */
#include "shell/log.hpp"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace shell {

void init_logging(spdlog::level::level_enum level) {
  auto logger = spdlog::get("tavrel");
  if (!logger) logger = spdlog::stdout_color_mt("tavrel");
  logger->set_pattern("%H:%M:%S.%e %^%-5l%$ %v");
  logger->set_level(level);
  spdlog::set_default_logger(std::move(logger));
}

}  // namespace shell
