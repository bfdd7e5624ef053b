/*
 * Checks that an error from the image file library turns into a core error of the same kind, with
 * its message or errno kept.
 */
#include "shared/image_file_error.hpp"

#include <gtest/gtest.h>

#include <cerrno>

namespace tavrel_core::shared {
namespace {

TEST(ImageFileError, BecomesTheCoreErrorOfTheSameKindAndText) {
  const struct {
    image_files::Error from;
    CoreError to;
  } cases[] = {
      {image_files::Error::image("not a PNG file"), CoreError::image("not a PNG file")},
      {image_files::Error::io_from_errno(ENOENT), CoreError::io_from_errno(ENOENT)},
      {image_files::Error::io_from_errno(EACCES), CoreError::io_from_errno(EACCES)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from.message);
    const CoreError got = core_error(c.from);
    EXPECT_EQ(got, c.to);
    // The printed text is compared as well, whatever equality takes into account.
    EXPECT_EQ(debug_text(got), debug_text(c.to));
  }
}

}  // namespace
}  // namespace tavrel_core::shared
