/*
 * Checks float layout, escaping and the fmt formatter through two local types, one with only a
 * debug text and one with both texts.
 */
#include "texts/texts.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace texts {
namespace {

struct Point {
  int x = 0;
  int y = 0;
};
std::string debug_text(const Point& p) { return DebugStruct("Point").field("x", p.x).field("y", p.y).finish(); }

struct Named {
  std::string name;
};
// The formatter finds these overloads by argument-dependent lookup, so they must stay in the
// namespace of their type.
std::string debug_text(const Named& n) { return debug_tuple("Named", n.name); }
std::string display_text(const Named& n) { return n.name; }

TEST(Texts, FloatsAreShortestWithoutExponent) {
  EXPECT_EQ(float_text(1.0f), "1");
  EXPECT_EQ(float_text(2.5f), "2.5");
  EXPECT_EQ(float_text(0.1f), "0.1");
  EXPECT_EQ(float_text(1e20f), "100000000000000000000");
  // The sign is taken from the printed text, which keeps negative zero distinct; a value < 0 test
  // would lose it.
  EXPECT_EQ(float_text(-0.0f), "-0");
  EXPECT_EQ(float_text(0.00015f), "0.00015");
  EXPECT_EQ(float_text(-123.25f), "-123.25");
}

TEST(Texts, StructsTuplesAndQuotedFields) {
  EXPECT_EQ(fmt::format("{:?}", Point{1, -2}), "Point { x: 1, y: -2 }");
  // With no field added, first_ stays true and finish() leaves out the braces.
  EXPECT_EQ(DebugStruct("Empty").finish(), "Empty");
  EXPECT_EQ(fmt::format("{:?}", Named{"a \"b\"\n"}), "Named(\"a \\\"b\\\"\\n\")");
  EXPECT_EQ(fmt::format("{}", Named{"plain"}), "plain");
  EXPECT_EQ(debug_tuple("Flags", true, false), "Flags(true, false)");
}

}  // namespace
}  // namespace texts
