/*
 * Turns raw values into text: strings gain quotes and escapes, and floats are printed in
 * scientific form, then rebuilt from their digits and exponent as plain decimals.
 */
#include "texts/texts.hpp"

#include <array>
#include <charconv>
#include <cmath>

namespace texts {

std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      // Other bytes pass through unchanged, so UTF-8 sequences stay whole and remaining control
      // characters stay raw.
      default: out += c;
    }
  }
  out += '"';
  return out;
}

std::string float_text(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  // The shortest digits that read back exactly, then laid out without an exponent.
  std::array<char, 64> buffer{};
  auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
  if (ec != std::errc{}) return fmt::format("{}", value);
  std::string_view text(buffer.data(), end);
  std::string out;
  if (text.front() == '-') {
    out += '-';
    text.remove_prefix(1);
  }
  const auto e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e)) {
    if (c != '.') digits += c;
  }
  int exponent = 0;
  // std::from_chars accepts a minus but rejects a plus, so the plus in "1e+20" must be skipped or
  // exponent would stay 0.
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exponent);
  // The decimal point sits after `point` digits.
  const int point = exponent + 1;
  // 0.00015 arrives as "1.5e-04": digits "15", point -3, so three zeros go between "0." and the
  // digits. For 1e20, point is 21 with one digit, so twenty zeros follow.
  if (point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else if (static_cast<std::size_t>(point) >= digits.size()) {
    out += digits;
    out.append(static_cast<std::size_t>(point) - digits.size(), '0');
  } else {
    out += digits.substr(0, static_cast<std::size_t>(point));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(point));
  }
  return out;
}

}  // namespace texts
