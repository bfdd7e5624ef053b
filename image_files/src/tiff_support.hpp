#pragma once
// What the TIFF reader and writer share: libtiff's error and warning handlers, which keep the
// first error's text in the caller's file record, and the deleters of libtiff's objects.

#include <tiffio.h>

#include <cstdarg>
#include <cstdio>

namespace image_files::codecs::tiff {

// `File` has a `std::string error` that stays empty until the first error.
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

struct TiffCloser {
  void operator()(TIFF* tif) const { TIFFClose(tif); }
};
struct OptionsFree {
  void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

}  // namespace image_files::codecs::tiff
