/*
 * Lists the MIDI input ports and receives from one of them through RtMidi. Both jobs build their
 * library object with the same helper, which turns a failed construction into an error text. Once
 * a port is open, the library's thread copies each message into a mutex-guarded queue, and the
 * reader pops from the other end.
 */
#include "platform/midi_input.h"

#include <RtMidi.h>

namespace {

const char* const kClientName = "RtMidi Input Client";
const char* const kPortName = "RtMidi Input";

// Creates the library's input object; null with the reason when MIDI is not available.
std::unique_ptr<RtMidiIn> createInput(std::string& error) {
  try {
    auto input = std::make_unique<RtMidiIn>(RtMidi::UNSPECIFIED, kClientName, 100);
    // Keeps later warnings of the library off the console; they do not stop the input.
    input->setErrorCallback([](RtMidiError::Type, const std::string&, void*) {}, nullptr);
    return input;
  } catch (const RtMidiError& failure) {
    error = "no ports: MIDI is not available (" + failure.getMessage() + ")";
  } catch (const std::exception& failure) {
    error = std::string("no ports: MIDI is not available (") + failure.what() + ")";
  }
  return nullptr;
}

// The queue argument is the pointer open() gave to setCallback. The bytes are copied because the
// vector belongs to the library.
void receive(double timeStamp, std::vector<unsigned char>* bytes, void* queue) {
  if (!bytes) return;
  static_cast<MidiMessageQueue*>(queue)->push({timeStamp, *bytes});
}

}  // namespace

void MidiMessageQueue::push(MidiMessage message) {
  std::lock_guard lock(mutex_);
  // Without this test a zero limit would reach pop_front on an empty deque, which is undefined.
  if (limit_ == 0) return;
  if (messages_.size() >= limit_) messages_.pop_front();
  messages_.push_back(std::move(message));
}

bool MidiMessageQueue::pop(MidiMessage& message) {
  std::lock_guard lock(mutex_);
  if (messages_.empty()) return false;
  message = std::move(messages_.front());
  messages_.pop_front();
  return true;
}

std::size_t MidiMessageQueue::size() {
  std::lock_guard lock(mutex_);
  return messages_.size();
}

std::vector<std::string> midiInputPorts(std::string& error) {
  std::vector<std::string> names;
  error.clear();
  std::unique_ptr<RtMidiIn> input = createInput(error);
  if (!input) return names;
  try {
    const unsigned count = input->getPortCount();
    for (unsigned port = 0; port < count; ++port) names.push_back(input->getPortName(port));
  } catch (const RtMidiError& failure) {
    // A failure halfway through drops the names already read, so the caller gets a full list or
    // none.
    error = "no ports: " + failure.getMessage();
    names.clear();
  }
  if (names.empty() && error.empty()) error = "no ports";
  return names;
}

MidiInput::MidiInput() : queue_(std::make_shared<MidiMessageQueue>(kQueueLimit)) {}

MidiInput::~MidiInput() {
  close();
}

bool MidiInput::open(unsigned port) {
  // The old port is closed first, so a failed open leaves the input closed.
  close();
  error_.clear();
  std::unique_ptr<RtMidiIn> input = createInput(error_);
  if (!input) return false;
  try {
    const unsigned count = input->getPortCount();
    if (count == 0) {
      error_ = "no ports";
      return false;
    }
    // Ports count from zero: with 2 ports, 0 and 1 pass and 2 is refused.
    if (port >= count) {
      error_ = "no MIDI input port " + std::to_string(port) + " (there are " + std::to_string(count) + ")";
      return false;
    }
    input->setCallback(&receive, queue_.get());
    input->ignoreTypes(false, false, false);
    input->openPort(port, kPortName);
  } catch (const RtMidiError& failure) {
    error_ = failure.getMessage();
    return false;
  }
  // Stored only after openPort succeeded, so isOpen() is never true for a half-opened port.
  midi_ = std::move(input);
  return true;
}

// Messages already queued survive a close and can still be taken.
void MidiInput::close() {
  if (!midi_) return;
  try {
    midi_->closePort();
  } catch (const RtMidiError&) {
    // Closing cannot fail in a way the program could act on.
  }
  midi_.reset();  // stops the library's thread before the queue can go
}
