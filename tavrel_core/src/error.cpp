/*
 * Gives each error two texts: a message to show and a debug form that names the error type or
 * kind. A CoreError is a kind, plus the wrapped error when it comes from one of the two factories
 * here. Both text functions for it ask for a wrapped error first and only then index a table by
 * kind, so that table has to follow the enum.
 */
#include "tavrel_core/error.hpp"

#include <cstring>

namespace tavrel_core {

std::string display_text(const ImageError& e) { return e.message; }
std::string debug_text(const ImageError& e) { return debug_tuple("ImageError", e.message); }

// The code comes in as an argument, so a caller must read errno before another library call can
// overwrite it.
IoError IoError::from_errno(int code) { return IoError{code, std::strerror(code)}; }
std::string display_text(const IoError& e) { return e.message; }
std::string debug_text(const IoError& e) {
  return DebugStruct("IoError").field("code", e.code).field("message", e.message).finish();
}

CoreError CoreError::image(ImageError error) {
  CoreError e(Image);
  e.image_ = std::move(error);
  return e;
}

CoreError CoreError::io(IoError error) {
  CoreError e(Io);
  e.io_ = std::move(error);
  return e;
}

namespace {

struct KindText {
  const char* name;
  const char* message;
};

// Rows are indexed by kind, so a new kind needs its row at the position of its enumerator. The
// assertion below checks the count alone: two swapped rows still compile. Image and Io have empty
// messages because their text comes from the wrapped error.
constexpr KindText kind_texts[] = {
    {"Generic", "Something went wrong"},
    {"Canceled", "Node processing was canceled"},
    {"Image", ""},
    {"InvalidBufferCount", "Invalid number of channels"},
    {"InvalidNodeId", "Invalid `NodeId`"},
    {"InvalidNodeType", "Invalid `NodeType`"},
    {"InvalidSlotId", "Invalid `SlotId`"},
    {"InvalidSlotType", "Invalid `SlotType`"},
    {"InvalidEdge", "Invalid `Edge`"},
    {"NoSlotData", "Could not find a `SlotData`"},
    {"SlotOccupied", "`SlotId` is already in use"},
    {"SlotNotOccupied", "`SlotId` is not in use"},
    {"UnableToLock", "Unable to get a lock"},
    {"NodeProcessing", "Error during node processing"},
    {"PoisonError", "Error with poisoned lock"},
    {"TryLockError", "Error when trying to lock"},
    {"NodeDirty", "The node is not up to date"},
    {"Io", ""},
    {"InvalidName", "Invalid name, can only contain lowercase letters, numbers and underscores"},
};
static_assert(std::size(kind_texts) == CoreError::InvalidName + 1);

}  // namespace

std::string display_text(const CoreError& e) {
  if (auto* image = e.image_error()) return display_text(*image);
  if (auto* io = e.io_error()) return display_text(*io);
  return kind_texts[e.kind()].message;
}

std::string debug_text(const CoreError& e) {
  if (auto* image = e.image_error()) return debug_tuple("Image", *image);
  if (auto* io = e.io_error()) return debug_tuple("Io", *io);
  return kind_texts[e.kind()].name;
}

}  // namespace tavrel_core
