#pragma once
// One idiom for the texts of every core type: "{}" gives the display text and "{:?}" the
// debug text. A type opts in by declaring `std::string debug_text(const T&)` and, when it
// has one, `std::string display_text(const T&)` next to it.

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

namespace texts {

template <class T>
concept HasDebugText = requires(const T& v) {
  { debug_text(v) } -> std::convertible_to<std::string>;
};

template <class T>
concept HasDisplayText = requires(const T& v) {
  { display_text(v) } -> std::convertible_to<std::string>;
};

// Text in double quotes with the usual escapes, as a debug text shows a text field.
std::string quoted(std::string_view text);

// The debug text of one field: our types by their debug text, booleans as true/false,
// texts quoted, numbers plainly.
template <class T>
std::string debug_field(const T& value) {
  if constexpr (HasDebugText<T>) {
    return debug_text(value);
  } else if constexpr (std::is_same_v<T, bool>) {
    return value ? "true" : "false";
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return texts::quoted(value);
  } else {
    return fmt::format("{}", value);
  }
}

// Builds "Name { a: 1, b: 2 }".
class DebugStruct {
 public:
  explicit DebugStruct(std::string_view name) : text_(name) {}

  template <class T>
  DebugStruct& field(std::string_view name, const T& value) {
    text_ += first_ ? " { " : ", ";
    first_ = false;
    text_ += name;
    text_ += ": ";
    text_ += debug_field(value);
    return *this;
  }

  std::string finish() { return first_ ? text_ : text_ + " }"; }

 private:
  std::string text_;
  bool first_ = true;
};

// Builds "Name(a, b)".
template <class... T>
std::string debug_tuple(std::string_view name, const T&... fields) {
  std::string text(name);
  text += '(';
  bool first = true;
  ((text += (first ? "" : ", "), text += debug_field(fields), first = false), ...);
  text += ')';
  return text;
}

// Shortest decimal text that reads back to the same float, never with an exponent
// (1.0 gives "1", 0.5 gives "0.5").
std::string float_text(float value);

}  // namespace texts

template <class T>
  requires texts::HasDebugText<T>
struct fmt::formatter<T, char> {
  bool debug = false;

  constexpr auto parse(fmt::format_parse_context& ctx) {
    auto it = ctx.begin();
    if (it != ctx.end() && *it == '?') {
      debug = true;
      ++it;
    }
    if (it != ctx.end() && *it != '}') throw fmt::format_error("only {} and {:?} are supported");
    if (!debug && !texts::HasDisplayText<T>) throw fmt::format_error("this type has no display text");
    return it;
  }

  auto format(const T& value, fmt::format_context& ctx) const {
    if constexpr (texts::HasDisplayText<T>) {
      if (!debug) return fmt::format_to(ctx.out(), "{}", std::string(display_text(value)));
    }
    return fmt::format_to(ctx.out(), "{}", std::string(debug_text(value)));
  }
};
