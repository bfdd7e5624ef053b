/*
 * Runs a write node against a temporary folder and reads back what lands on disk. A successful run
 * gives an empty list of outputs whether or not it wrote a file; a failed save comes back as the
 * error of the run.
 */
#include "tavrel_core/node/write.hpp"

#include <gtest/gtest.h>

#include "../slot_fixtures.hpp"
#include "../temp_folder.hpp"
#include "image_files/image_files.hpp"
#include "kind_fixtures.hpp"

namespace tavrel_core::node::write {
namespace {

Result<node_type::Outputs> process(const std::vector<SharedSlotData>& inputs, const std::filesystem::path& path) {
  return fixtures::run_kind(Node::with_id(NodeType::Write{path}, NodeId{1}), inputs);
}

TEST(Write, SavesTheFirstInputAsRgbaAndReturnsNothing) {
  tavrel_core::testing::TempFolder temp;
  const auto path = temp.path() / "out.png";
  auto out = process(std::vector{fixtures::gray({2, 1}, {0.5f, 1.0f})}, path);
  ASSERT_TRUE(out);
  EXPECT_TRUE(out->empty());
  auto saved = image_files::decode_image_file(path);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->size, (image_files::Size{2, 1}));
  // Gray is repeated in red, green and blue, with alpha 255. Samples are cut, not rounded, to
  // bytes: 0.5 * 255 = 127.5 becomes 127.
  EXPECT_EQ(saved->pixels, (std::vector<std::uint8_t>{127, 127, 127, 255, 255, 255, 255, 255}));

  // Without an input the run succeeds but creates no file.
  auto nothing = process({}, temp.path() / "none.png");
  ASSERT_TRUE(nothing);
  EXPECT_FALSE(std::filesystem::exists(temp.path() / "none.png"));
}

TEST(Write, AFailedSaveIsTheNodesError) {
  tavrel_core::testing::TempFolder temp;
  const auto input = std::vector{fixtures::gray({1, 1}, {0.5f})};
  // An ending it cannot save is an image error; a folder that does not exist is an I/O error, as
  // the node does not create it.
  const struct {
    std::filesystem::path path;
    CoreError::Kind kind;
  } cases[] = {{temp.path() / "out.webp", CoreError::Image}, {temp.path() / "missing" / "out.png", CoreError::Io}};
  for (const auto& c : cases) {
    auto out = process(input, c.path);
    ASSERT_FALSE(out) << c.path;
    EXPECT_EQ(out.error().kind(), c.kind);
  }
  // A zero-width image fails even though its path is fine.
  auto empty = process(std::vector{fixtures::filled({0, 4}, 0.5f, false)}, temp.path() / "empty.png");
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error().kind(), CoreError::Image);
}

}  // namespace
}  // namespace tavrel_core::node::write
