/*
 * Tests how long events are kept and how readers find them. A reader's position is a cursor held
 * outside the events, so readers progress independently. An update ages the events, and the second
 * update after sending drops them.
 */
#include "ecs/events.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<int> read(ecs::Events<int>& events, std::uint64_t& cursor) {
  std::vector<int> out;
  // The reader moves the caller's cursor, so a second read returns just newer events.
  for (int v : ecs::EventReader<int>(events, cursor).read()) out.push_back(v);
  return out;
}

TEST(Events, EveryReaderSeesEveryEventOnceInSendOrder) {
  ecs::Events<int> events;
  std::uint64_t fast = 0;
  std::uint64_t slow = 0;
  ecs::EventWriter<int> writer(events);
  writer.send(1);
  writer.send(2);
  EXPECT_EQ(read(events, fast), (std::vector{1, 2}));
  EXPECT_EQ(read(events, fast), std::vector<int>{});
  events.update();
  writer.send(3);
  EXPECT_EQ(read(events, fast), std::vector{3});
  EXPECT_EQ(read(events, slow), (std::vector{1, 2, 3})) << "a reader that did not run last frame catches up";
}

TEST(Events, EventsLastTheirFrameAndTheNext) {
  ecs::Events<int> events;
  std::uint64_t late = 0;
  events.send(1);
  events.update();
  events.send(2);
  // Drops 1, now two updates old, and keeps 2, which is one update old.
  events.update();
  events.send(3);
  EXPECT_EQ(read(events, late), (std::vector{2, 3}));
  std::uint64_t fresh = 0;
  events.update();
  events.update();
  EXPECT_EQ(read(events, fresh), std::vector<int>{});
  EXPECT_TRUE(events.empty());
}

TEST(Events, CursorPastDroppedEventsStartsAtTheOldestKept) {
  ecs::Events<int> events;
  std::uint64_t cursor = 0;
  events.send(1);
  EXPECT_EQ(read(events, cursor), std::vector{1});
  events.send(2);
  events.update();
  events.update();
  events.send(3);
  EXPECT_EQ(read(events, cursor), std::vector{3}) << "2 was dropped unread";
  events.send(4);
  events.clear();
  // The cursor must stay usable across clear: 4 is gone, and 5 is still found.
  EXPECT_EQ(read(events, cursor), std::vector<int>{});
  events.send(5);
  EXPECT_EQ(read(events, cursor), std::vector{5});
}

}  // namespace
