/*
 * Tests MIDI input on machines with or without ports, and the bounded queue that hands messages
 * from one thread to another. The port tests cover only failures, so they need no device.
 */
#include "platform/midi_input.h"

#include <gtest/gtest.h>

#include <thread>

TEST(MidiInput, WithoutPortsOpeningFailsCleanly) {
  std::string error;
  const std::vector<std::string> ports = midiInputPorts(error);
  if (!ports.empty()) GTEST_SKIP() << "this machine has MIDI input ports";
  // Finding the text at position 0 makes this a prefix check; the rest of the message is free to
  // vary.
  EXPECT_EQ(error.rfind("no ports", 0), 0u) << error;

  MidiInput input;
  EXPECT_FALSE(input.open(0));
  EXPECT_FALSE(input.isOpen());
  EXPECT_EQ(input.error().rfind("no ports", 0), 0u) << input.error();
  MidiMessage message;
  EXPECT_FALSE(input.nextMessage(message));
  input.close();
}

TEST(MidiInput, AMissingPortIsRefused) {
  std::string error;
  const size_t count = midiInputPorts(error).size();
  MidiInput input;
  // An index of count + 3 lies past the last port however many there are.
  EXPECT_FALSE(input.open(static_cast<unsigned>(count) + 3));
  EXPECT_FALSE(input.error().empty());
}

TEST(MidiMessageQueue, HandsMessagesFromAnotherThreadInOrder) {
  MidiMessageQueue queue(100);
  std::thread midiThread([&] {
    for (unsigned char note = 0; note < 50; ++note) queue.push({0.001, {0x90, note, 100}});
  });
  // Joining first means all 50 messages are queued before the first pop, so the final pop must
  // find the queue empty.
  midiThread.join();
  MidiMessage message;
  for (unsigned char note = 0; note < 50; ++note) {
    ASSERT_TRUE(queue.pop(message));
    EXPECT_EQ(message.bytes, (std::vector<unsigned char>{0x90, note, 100}));
  }
  EXPECT_FALSE(queue.pop(message));
}

TEST(MidiMessageQueue, AFullQueueDropsTheOldest) {
  MidiMessageQueue queue(3);
  // Five pushes into three places push out 1 and 2, so the first message popped carries 3.
  for (unsigned char value = 1; value <= 5; ++value) queue.push({0, {0xBF, 12, value}});
  EXPECT_EQ(queue.size(), 3u);
  MidiMessage message;
  ASSERT_TRUE(queue.pop(message));
  EXPECT_EQ(message.bytes[2], 3);
}
