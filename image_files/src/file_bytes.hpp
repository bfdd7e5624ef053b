#pragma once
// A whole file read into memory for the decoders.

#include <cstdint>
#include <filesystem>
#include <span>

#include "image_files/image_files.hpp"

namespace image_files {

class FileBytes {
 public:
  // Only a regular file is read; anything else (a folder, a named pipe, a device) is refused
  // without waiting. The error says why, without the path.
  static Result<FileBytes> read(const std::filesystem::path& path);

  FileBytes(FileBytes&& other) noexcept;
  FileBytes& operator=(FileBytes&&) = delete;
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  ~FileBytes();

  std::span<const std::uint8_t> bytes() const { return {data_, size_}; }

 private:
  FileBytes(std::uint8_t* data, std::size_t size, std::size_t mapped) : data_(data), size_(size), mapped_(mapped) {}
  std::uint8_t* data_;
  std::size_t size_;
  std::size_t mapped_;
};

}  // namespace image_files
