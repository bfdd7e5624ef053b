/*
 * Checks that a channel loses and reorders nothing when several threads send at once, and that a
 * send without a receiver returns the value.
 */
#include "channel.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace tavrel_core {
namespace {

using channel::Channel;

TEST(Channel, DeliversEveryValueOfEverySenderInOrderPerSender) {
  auto [tx, rx] = Channel<int>::make();
  std::vector<std::thread> producers;
  for (int p = 0; p < 4; ++p) {
    producers.emplace_back([tx = tx, p] {
      for (int i = 0; i < 1000; ++i) EXPECT_FALSE(tx.send(p * 1000 + i));
    });
  }
  for (auto& t : producers) t.join();
  std::vector<int> last(4, -1);
  int count = 0;
  // The senders have been joined, so an empty result means drained, not merely early.
  while (auto v = rx.try_recv()) {
    // 2005 is number 5 from sender 2.
    const auto p = static_cast<std::size_t>(*v / 1000);
    EXPECT_GT(*v % 1000, last[p]);
    last[p] = *v % 1000;
    ++count;
  }
  EXPECT_EQ(count, 4000);
}

TEST(Channel, SendingAfterTheReceiverIsGoneHandsTheValueBack) {
  auto [tx, rx] = Channel<std::unique_ptr<int>>::make();
  { auto gone = std::move(rx); }
  auto back = tx.send(std::make_unique<int>(7));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(**back, 7);
}

}  // namespace
}  // namespace tavrel_core
