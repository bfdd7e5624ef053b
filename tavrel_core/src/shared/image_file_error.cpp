/*
 * Translates image library errors: Io keeps its code and message, while other kinds become an
 * image error with the message alone.
 */
#include "shared/image_file_error.hpp"

#include <utility>

namespace tavrel_core::shared {

CoreError core_error(image_files::Error error) {
  switch (error.kind) {
    case image_files::Error::Kind::Io: return CoreError::io(IoError{error.code, std::move(error.message)});
    case image_files::Error::Kind::Image: break;
  }
  return CoreError::image(std::move(error.message));
}

}  // namespace tavrel_core::shared
