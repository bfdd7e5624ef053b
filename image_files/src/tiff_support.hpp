#pragma once
// What the TIFF reader and writer share: the file in memory behind libtiff's client
// callbacks, libtiff's error and warning handlers, which keep the first error's text in that
// file, and the deleters of libtiff's objects.

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "image_files/image_files.hpp"

namespace image_files::codecs::tiff {

// `Data` is the bytes read (a span) or written (a vector that grows).
template <class Data>
struct MemoryFile {
  Data data;
  toff_t position = 0;
  // The library's first error, as our handler caught it instead of printing it.
  std::string error;
};

template <class File>
tmsize_t read_proc(thandle_t handle, void* buffer, tmsize_t size) {
  auto* file = static_cast<File*>(handle);
  if (size < 0 || file->position >= file->data.size()) return 0;
  const auto n = std::min<toff_t>(static_cast<toff_t>(size), file->data.size() - file->position);
  std::memcpy(buffer, file->data.data() + file->position, n);
  file->position += n;
  return static_cast<tmsize_t>(n);
}

template <class File>
toff_t seek_proc(thandle_t handle, toff_t offset, int whence) {
  auto* file = static_cast<File*>(handle);
  toff_t base = 0;
  if (whence == SEEK_CUR) base = file->position;
  if (whence == SEEK_END) base = file->data.size();
  file->position = base + offset;
  return file->position;
}

template <class File>
toff_t size_proc(thandle_t handle) {
  return static_cast<File*>(handle)->data.size();
}

inline int close_proc(thandle_t) { return 0; }
inline void unmap_proc(thandle_t, void*, toff_t) {}

template <class File>
int error_handler(TIFF*, void* user_data, const char*, const char* format, va_list args) {
  auto* file = static_cast<File*>(user_data);
  if (file->error.empty()) {
    char text[256];
    std::vsnprintf(text, sizeof text, format, args);
    file->error = text;
  }
  return 1;
}

// Warnings never stop a read or a write.
inline int warning_handler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// `what`, with the library's first error after it where there was one.
template <class File>
Error tiff_error(const char* what, const File& file) {
  return Error::image(file.error.empty() ? std::string(what) : std::string(what) + ": " + file.error);
}

struct TiffCloser {
  void operator()(TIFF* tif) const { TIFFClose(tif); }
};
struct OptionsFree {
  void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

}  // namespace image_files::codecs::tiff
