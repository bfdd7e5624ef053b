#pragma once
// The core's one error type. Every fallible operation returns Result<T>: the value or a
// CoreError. Nothing throws across the library's interface.

#include <cstdint>
#include <expected>
#include <string>

#include "tavrel_core/text.hpp"

namespace tavrel_core {

// An error of the image codecs, with a short text saying what failed.
struct ImageError {
  std::string message;
  bool operator==(const ImageError&) const = default;
};
std::string display_text(const ImageError& e);
std::string debug_text(const ImageError& e);

// An operating-system input/output error: the errno value and its text.
struct IoError {
  int code = 0;
  std::string message;
  static IoError from_errno(int code);
  bool operator==(const IoError&) const = default;
};
std::string display_text(const IoError& e);
std::string debug_text(const IoError& e);

class CoreError {
 public:
  enum Kind : std::uint8_t {
    Generic,
    Canceled,
    Image,
    InvalidBufferCount,
    InvalidNodeId,
    InvalidNodeType,
    InvalidSlotId,
    InvalidSlotType,
    InvalidEdge,
    NoSlotData,
    SlotOccupied,
    SlotNotOccupied,
    UnableToLock,
    NodeProcessing,
    PoisonError,
    TryLockError,
    NodeDirty,
    Io,
    InvalidName,
  };

  // The data-less variants convert implicitly: `return std::unexpected(CoreError::Generic);`
  CoreError(Kind kind) : kind_(kind) {}  // NOLINT(google-explicit-constructor)
  static CoreError image(ImageError error);
  static CoreError image(std::string message) { return image(ImageError{std::move(message)}); }
  static CoreError io(IoError error);
  static CoreError io_from_errno(int code) { return io(IoError::from_errno(code)); }

  Kind kind() const { return kind_; }
  // The wrapped error of `Image` and `Io`; empty for the other variants.
  const ImageError* image_error() const { return kind_ == Image ? &image_ : nullptr; }
  const IoError* io_error() const { return kind_ == Io ? &io_ : nullptr; }

  bool operator==(const CoreError&) const = default;
  bool operator==(Kind kind) const { return kind_ == kind; }

 private:
  Kind kind_;
  ImageError image_;
  IoError io_;
};

std::string display_text(const CoreError& e);
std::string debug_text(const CoreError& e);

template <class T>
using Result = std::expected<T, CoreError>;

}  // namespace tavrel_core
