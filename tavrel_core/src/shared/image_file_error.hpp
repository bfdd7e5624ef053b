#pragma once
// The image-file library's errors as the core's own.

#include "image_files/image_files.hpp"
#include "tavrel_core/error.hpp"

namespace tavrel_core::shared {

// `Image` with the same text, or `Io` with the same errno value and text.
CoreError core_error(image_files::Error error);

}  // namespace tavrel_core::shared
