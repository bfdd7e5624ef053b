/*
 * Checks buffers, their containers, reads of several channels and the queue with no storage
 * running. Where a test needs a buffer on disk or lost, it sets that state by hand with a path
 * that is never read.
 */
#include "tavrel_core/transient_buffer.hpp"

#include <gtest/gtest.h>

#include <cerrno>

#include "tavrel_core/slot_image.hpp"

namespace tavrel_core::transient_buffer {
namespace {

TEST(TransientBuffer, ShortSamplesArePaddedToTheImage) {
  // 3 * 2 = 6 samples are needed and two given, so four zeros follow; 6 * 4 = 24 bytes.
  const TransientBuffer buffer({3, 2, {1.0f, 2.0f}});
  EXPECT_EQ(buffer.memory()->samples, (std::vector<float>{1.0f, 2.0f, 0, 0, 0, 0}));
  EXPECT_EQ(buffer.byte_count(), 24u);
}

TEST(TransientBuffer, ReadOfALostBufferFailsInsteadOfWaiting) {
  auto buffer = TransientBuffer::make_shared({2, 1, {1.0f, 2.0f}});
  buffer->write()->set_stored("/nonexistent/tavrel_test", 1);
  // Any value but 0 marks the buffer lost and becomes the reader's error. Without it the read
  // would wait for a pass that nobody runs.
  buffer->read()->stored()->lost.store(EIO);
  auto read = TransientBuffer::read(buffer);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), CoreError::io_from_errno(EIO));
}

TEST(TransientBufferContainer, SizeIsReadFromEitherForm) {
  auto buffer = TransientBuffer::make_shared({4, 3, {}});
  EXPECT_EQ(TransientBufferContainer(buffer).size, (Size{4, 3}));
  // The samples leave memory here, so the size has to be kept with the stored form too.
  buffer->write()->set_stored("/nonexistent/tavrel_test", 1);
  EXPECT_EQ(TransientBufferContainer(buffer).size, (Size{4, 3}));
}

TEST(ChannelReads, OneBufferServesSeveralChannels) {
  auto a = TransientBufferContainer::make_shared({1, 1, {0.25f}});
  auto b = TransientBufferContainer::make_shared({1, 1, {0.75f}});
  // A second container around the same buffer: reads are shared per buffer, not per container.
  auto a_again = std::make_shared<TransientBufferContainer>(a->transient_buffer);
  const std::vector<SharedContainer> channels = {a, a_again, b, a};
  auto reads = ChannelReads::read(channels);
  ASSERT_TRUE(reads);
  ASSERT_EQ(reads->size(), 4u);
  // Equal addresses show that positions 0, 1 and 3 use one read of the buffer.
  EXPECT_EQ(&(*reads)[0], &(*reads)[1]);
  EXPECT_EQ(&(*reads)[0], &(*reads)[3]);
  EXPECT_EQ((*reads)[2].samples[0], 0.75f);
  // All reads held: no writer gets in.
  EXPECT_FALSE(a->transient_buffer->try_write());
  EXPECT_FALSE(b->transient_buffer->try_write());
}

TEST(TransientBufferQueue, QueuesChannelsInImageOrder) {
  TransientBufferQueue queue;
  const SlotImage gray = SlotImage::from_value(1, 1, 0.5f, false);
  const SlotImage rgba = SlotImage::from_value(1, 1, 0.5f, true);
  queue.add_slot_data(SlotData{gray, NodeId{1}, SlotId{0}});
  queue.add_slot_data(SlotData{rgba, NodeId{2}, SlotId{0}});
  std::vector<SharedContainer> expected = gray.buffers();
  for (auto& c : rgba.buffers()) expected.push_back(c);
  // Compares pointers, so the queue must hand out the very same containers, in the order they were
  // added. Taking them empties it.
  EXPECT_EQ(queue.take_all(), expected);
  EXPECT_TRUE(queue.take_all().empty());
}

}  // namespace
}  // namespace tavrel_core::transient_buffer
