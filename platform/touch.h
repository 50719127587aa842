// Multitouch input: the finger events of the window layer gathered into finger frames, each
// the state of every finger on one touch device, taken on the main thread.
#pragma once

#include <cstdint>
#include <vector>

union SDL_Event;

enum class FingerState { none = 0, down = 1, hold = 2, up = 3 };

struct Finger {
  int id = 0;                   // 0, 1, 2, ... in the order the fingers touched
  float x = 0, y = 0;           // 0..1 across the device (a screen: across the window)
  float width = 0, height = 0;  // contact size as a fraction of the device; 0 when not reported
  FingerState state = FingerState::none;
};

struct FingerFrame {
  std::int64_t deviceId = 0;
  bool touchScreen = false;  // a screen (positions on the window) or a pad (positions on the pad)
  std::vector<Finger> fingers;
};

class TouchFrames {
 public:
  // Takes one input event; true when it was a finger event.
  bool handleEvent(const SDL_Event& event);

  // The next device whose fingers changed since its last frame; false when none did. Fingers
  // that touched since the device's last frame are down, lifted ones up (and gone afterwards),
  // the others hold.
  bool takeFrame(FingerFrame& frame);

  // Fingers currently known, on all devices.
  std::size_t fingerCount() const { return contacts_.size(); }

 private:
  struct Contact {
    std::int64_t deviceId;
    std::int64_t fingerId;
    bool touchScreen;
    Finger finger;
  };

  int freeId(std::int64_t deviceId) const;
  Contact* find(std::int64_t deviceId, std::int64_t fingerId);

  std::vector<Contact> contacts_;
  std::vector<std::int64_t> changedDevices_;
};

// The number of touch devices the window layer knows.
int touchDeviceCount();
