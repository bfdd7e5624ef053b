#pragma once
// The files of the disk cache: one per stored channel, named by the decimal SipHash-1-3
// (zero key) of a salt and the samples, holding the raw little-endian f32 samples.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "file_descriptor.hpp"
#include "tavrel_core/error.hpp"

namespace tavrel_core::cache_file {

// The hash a file is named by: the salt, then per sample the length word 4 (8 bytes) and the
// sample's 4 bytes, all little-endian.
std::uint64_t content_hash(std::uint64_t salt, std::span<const float> samples);

// A folder of the cache, opened; made (with missing parents) if missing. Only a real folder
// of our own is used, and only with nobody else allowed in: a symbolic link or somebody
// else's folder is refused, and a folder open to others is made 0700.
Result<FileDescriptor> open_folder(const std::filesystem::path& folder);

// Writes the samples to a file in `folder` named by their hash. The folder is created private
// to the user; a folder that is a symbolic link or somebody else's is refused, and the file
// is created 0600 without following links. A write that fails removes its partial file.
Result<std::filesystem::path> write(const std::filesystem::path& folder, std::uint64_t salt,
                                    std::span<const float> samples);

// Reads a file back and deletes it (once it could be read). Fails when its name is not its
// content's hash, its length is not whole samples, or it holds fewer than `min_samples`.
Result<std::vector<float>> read(const std::filesystem::path& path, std::uint64_t salt, std::uint64_t min_samples);

}  // namespace tavrel_core::cache_file
