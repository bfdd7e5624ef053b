/*
 * Pins the exact texts that values and errors print, where "{}" gives the text for users and
 * "{:?}" the one for debugging, and the rule for which slot types may be connected. The expected
 * strings are literals, so any change of wording fails here.
 */
#include "tavrel_core/values.hpp"

#include <gtest/gtest.h>

#include "tavrel_core/error.hpp"
#include "tavrel_core/slot.hpp"

namespace tavrel_core {
namespace {

TEST(ValueTexts, DisplayAndDebug) {
  struct Case {
    std::string display;
    std::string debug;
    std::string want_display;
    std::string want_debug;
  };
  // Each row formats one value both ways. The two can differ in more than style: the default
  // policy shows "Most pixels" with a small p but debugs as "MostPixels". Nested values use their
  // own form, so a slot policy gives "Slot: 2" and "SpecificSlot(SlotId(2))".
  const Case cases[] = {
      {fmt::format("{}", SlotId{4}), fmt::format("{:?}", SlotId{4}), "4", "SlotId(4)"},
      {fmt::format("{}", Size{1920, 1080}), fmt::format("{:?}", Size{1920, 1080}), "1920x1080",
       "Size { width: 1920, height: 1080 }"},
      {fmt::format("{}", ResizePolicy()), fmt::format("{:?}", ResizePolicy()), "Most pixels", "MostPixels"},
      {fmt::format("{}", ResizePolicy(ResizePolicy::LeastPixels)), fmt::format("{:?}", ResizePolicy(ResizePolicy::LeastPixels)),
       "Least Pixels", "LeastPixels"},
      {fmt::format("{}", ResizePolicy(ResizePolicy::LargestAxes)), fmt::format("{:?}", ResizePolicy(ResizePolicy::LargestAxes)),
       "Largest Axes", "LargestAxes"},
      {fmt::format("{}", ResizePolicy(ResizePolicy::SmallestAxes)), fmt::format("{:?}", ResizePolicy(ResizePolicy::SmallestAxes)),
       "Smallest Axes", "SmallestAxes"},
      {fmt::format("{}", ResizePolicy::specific_slot(SlotId{2})), fmt::format("{:?}", ResizePolicy::specific_slot(SlotId{2})),
       "Slot: 2", "SpecificSlot(SlotId(2))"},
      {fmt::format("{}", ResizePolicy::specific_size({1920, 1080})),
       fmt::format("{:?}", ResizePolicy::specific_size({1920, 1080})), "Size: 1920x1080",
       "SpecificSize(Size { width: 1920, height: 1080 })"},
      {fmt::format("{}", ResizeFilter::Nearest), fmt::format("{:?}", ResizeFilter::Nearest), "Nearest neighbour", "Nearest"},
      {fmt::format("{}", ResizeFilter::Lanczos3), fmt::format("{:?}", ResizeFilter::Lanczos3), "Lanczos3", "Lanczos3"},
      {fmt::format("{}", MixType::Power), fmt::format("{:?}", MixType::Power), "Power", "Power"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.display, c.want_display);
    EXPECT_EQ(c.debug, c.want_debug);
  }
  // Only the debug form of a side is checked, so it stays out of the table, which needs both.
  EXPECT_EQ(fmt::format("{:?}", Side::Input), "Input");
  EXPECT_EQ(fmt::format("{:?}", Side::Output), "Output");
}

TEST(CoreErrorTexts, MessagesAndNames) {
  EXPECT_EQ(fmt::format("{}", CoreError(CoreError::InvalidNodeId)), "Invalid `NodeId`");
  EXPECT_EQ(fmt::format("{:?}", CoreError(CoreError::InvalidNodeId)), "InvalidNodeId");
  EXPECT_EQ(fmt::format("{}", CoreError(CoreError::SlotOccupied)), "`SlotId` is already in use");
  EXPECT_EQ(fmt::format("{}", CoreError(CoreError::Canceled)), "Node processing was canceled");
  EXPECT_EQ(fmt::format("{}", CoreError(CoreError::InvalidName)),
            "Invalid name, can only contain lowercase letters, numbers and underscores");
  // The wrapped errors display exactly their own text.
  EXPECT_EQ(fmt::format("{}", CoreError::image("not a PNG file")), "not a PNG file");
  // The debug form names the wrapping type and puts the message in quotes, whereas the display
  // form adds nothing to it.
  EXPECT_EQ(fmt::format("{:?}", CoreError::image("not a PNG file")), "Image(ImageError(\"not a PNG file\"))");
  auto io = CoreError::io(IoError{2, "No such file or directory"});
  EXPECT_EQ(fmt::format("{}", io), "No such file or directory");
  // The code 2 shows up only in the debug form; the display form has just the message.
  EXPECT_EQ(fmt::format("{:?}", io), "Io(IoError { code: 2, message: \"No such file or directory\" })");
  // Comparing with a bare kind ignores code and message, so callers can test for the kind of
  // failure alone.
  EXPECT_EQ(io, CoreError::Io);
}

TEST(SlotTypes, ConnectionRule) {
  using enum SlotType;
  // All nine pairs of three types. Gray and Rgba each refuse the other, and a GrayOrRgba on either
  // side connects to everything.
  const struct {
    SlotType output, input;
    bool allowed;
  } cases[] = {
      {Gray, Gray, true},        {Gray, GrayOrRgba, true},       {Gray, Rgba, false},
      {Rgba, Rgba, true},        {Rgba, GrayOrRgba, true},       {Rgba, Gray, false},
      {GrayOrRgba, Gray, true},  {GrayOrRgba, Rgba, true},       {GrayOrRgba, GrayOrRgba, true},
  };
  // The output type goes first and the input type second, as in the table's columns.
  for (const auto& c : cases) EXPECT_EQ(slot_types_connect(c.output, c.input), c.allowed);
}

}  // namespace
}  // namespace tavrel_core
