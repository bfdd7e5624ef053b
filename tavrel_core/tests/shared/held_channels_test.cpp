#include "tavrel_core/shared/held_channels.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "../temp_folder.hpp"

namespace tavrel_core::shared {
namespace {

using namespace std::chrono_literals;
using transient_buffer::LockedTransientBufferStorage;
using transient_buffer::SharedContainer;

SharedContainer channel(float value) { return TransientBufferContainer::make_shared({2, 1, {value, value}}); }

TEST(HeldChannels, ABufferServingSeveralChannelsIsReadOnce) {
  const auto a = channel(0.25f);
  const auto b = channel(0.5f);
  const std::vector<SharedContainer> channels = {a, b, a, a};
  auto held = HeldChannels::read(channels);
  ASSERT_TRUE(held);
  ASSERT_EQ(held->size(), 4u);
  EXPECT_EQ((*held)[0].data(), (*held)[2].data());
  EXPECT_EQ((*held)[3][1], 0.25f);
  EXPECT_EQ((*held)[1][0], 0.5f);
}

TEST(HeldChannels, HoldsNothingWhileWaitingForABufferOnDisk) {
  tavrel_core::testing::TempFolder temp;
  auto shutdown = std::make_shared<std::atomic<bool>>(false);
  auto storage = std::make_shared<LockedTransientBufferStorage>(std::make_shared<const std::uint64_t>(0), shutdown,
                                                                temp.path());
  const auto in_memory = channel(0.25f);
  const auto on_disk = channel(0.75f);
  storage->read()->add_buffer_queue()->add(on_disk);
  storage->write()->run_pass();
  ASSERT_TRUE(on_disk->transient_buffer->read()->is_stored());

  const std::vector<SharedContainer> channels = {in_memory, on_disk};
  auto reader = std::async(std::launch::async, [&] {
    auto held = HeldChannels::read(channels);
    return held ? std::vector<float>{(*held)[0][0], (*held)[1][0]} : std::vector<float>{};
  });
  // While the reader waits, the buffer it already had is free (the storage could move it);
  // the reader takes it only for moments.
  int free = 0;
  for (int i = 0; i < 20; ++i) {
    std::this_thread::sleep_for(1ms);
    free += in_memory->transient_buffer->try_write().has_value();
  }
  ASSERT_NE(reader.wait_for(0ms), std::future_status::ready);
  EXPECT_GE(free, 15);

  for (int i = 0; i < 5000 && reader.wait_for(0ms) != std::future_status::ready; ++i) {
    storage->write()->run_pass();
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_EQ(reader.wait_for(1s), std::future_status::ready);
  EXPECT_EQ(reader.get(), (std::vector<float>{0.25f, 0.75f}));
}

}  // namespace
}  // namespace tavrel_core::shared
