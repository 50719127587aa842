// MIDI input ports.
//
// The MIDI library delivers messages on its own thread; they wait in a queue until the main
// thread takes them, so nothing of the program's own state is touched off the main thread.
// Every failure of the library (no MIDI system, no ports) is reported as an error text, never
// as an exception or an abort.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class RtMidiIn;

struct MidiMessage {
  double timeStamp = 0;  // seconds since the previous message
  std::vector<unsigned char> bytes;
};

// A bounded queue between the MIDI thread and the main thread; when full, the oldest message
// makes room.
class MidiMessageQueue {
 public:
  explicit MidiMessageQueue(std::size_t limit) : limit_(limit) {}
  void push(MidiMessage message);
  bool pop(MidiMessage& message);
  std::size_t size();

 private:
  std::mutex mutex_;
  std::deque<MidiMessage> messages_;
  std::size_t limit_;
};

// The names of the MIDI input ports; empty with `error` set when there are none or MIDI is not
// available.
std::vector<std::string> midiInputPorts(std::string& error);

class MidiInput {
 public:
  static constexpr std::size_t kQueueLimit = 1024;

  MidiInput();
  MidiInput(const MidiInput&) = delete;
  MidiInput& operator=(const MidiInput&) = delete;
  ~MidiInput();

  // Opens an input port; every message kind is delivered (system exclusive, timing and active
  // sensing included). False with error() set when the port does not exist or MIDI is not
  // available ("no ports" when there is no port at all).
  bool open(unsigned port);
  void close();
  bool isOpen() const { return midi_ != nullptr; }

  // Takes the oldest message that arrived; false when none is waiting.
  bool nextMessage(MidiMessage& message) { return queue_->pop(message); }
  // The queue the library's thread fills (also open to feeding by hand).
  MidiMessageQueue& queue() { return *queue_; }
  const std::string& error() const { return error_; }

 private:
  // The queue lives apart from this object so the library's thread never sees it destroyed.
  std::shared_ptr<MidiMessageQueue> queue_;
  std::unique_ptr<RtMidiIn> midi_;
  std::string error_;
};
