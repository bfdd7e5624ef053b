#pragma once
// What both exporters share: a node's first output read as 8-bit RGBA and written as an
// image file, each failure logged with its own line.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tavrel_core/tavrel_core.hpp"

namespace tavrel::export_image {

// The size of output slot 0. Without one: a warning when the node has no output data, an
// error with the reason otherwise.
std::optional<tavrel_core::Size> output_size(const tavrel_core::LiveGraph& live, tavrel_core::NodeId node);

// The error line for a size that cannot be read, also when the node can never become clean.
void log_size_error(const tavrel_core::CoreError& error);

// The 8-bit RGBA pixels of output slot 0, exactly `size` of them; logs why not.
std::optional<std::vector<std::uint8_t>> read_pixels(const tavrel_core::LiveGraph& live, tavrel_core::NodeId node,
                                                     tavrel_core::Size size);

// Writes the pixels in the format the extension names, replacing an existing file only by a
// rename; logs the outcome. Whether the file was written.
bool write_pixels(const std::filesystem::path& path, tavrel_core::Size size, const std::vector<std::uint8_t>& rgba);

// The path in double quotes, quotes and backslashes escaped.
std::string path_debug_text(const std::filesystem::path& path);

}  // namespace tavrel::export_image
