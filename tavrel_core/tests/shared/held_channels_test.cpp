#include "shared/held_channels.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "../eventually.hpp"
#include "../temp_folder.hpp"

namespace tavrel_core::shared {
namespace {

using namespace std::chrono_literals;
using tavrel_core::testing::eventually;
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
  // A failed check lets the reader go instead of leaving the future to wait for it for ever.
  struct LetGo {
    ~LetGo() { storage->write()->abandon_stored(); }
    std::shared_ptr<LockedTransientBufferStorage> storage;
  } let_go{storage};
  // Once the reader waits for the buffer on disk, the one it already had is free (the
  // storage could move it): the reader takes it only for moments, again and again.
  const auto waiting = [&] { return on_disk->transient_buffer->read()->stored()->requested.load(); };
  ASSERT_TRUE(eventually(waiting));
  for (int i = 0; i < 15; ++i) {
    ASSERT_TRUE(eventually([&] { return in_memory->transient_buffer->try_write().has_value(); })) << i;
  }
  ASSERT_NE(reader.wait_for(0ms), std::future_status::ready);

  // Only a pass brings the buffer back.
  ASSERT_TRUE(eventually([&] {
    if (reader.wait_for(0ms) == std::future_status::ready) return true;
    storage->write()->run_pass();
    return false;
  }));
  EXPECT_EQ(reader.get(), (std::vector<float>{0.25f, 0.75f}));
}

}  // namespace
}  // namespace tavrel_core::shared
