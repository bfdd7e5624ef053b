/*
 * Pairs an errno number with a copy of its `strerror` text, since a later call may overwrite the
 * library's buffer.
 */
#include <cstring>

#include "image_files/image_files.hpp"

namespace image_files {

Error Error::io_from_errno(int code) { return Error{Kind::Io, code, std::strerror(code)}; }

}  // namespace image_files
