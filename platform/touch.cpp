/*
 * Collects SDL finger events into frames, one touch device at a time. Events passed to handleEvent
 * update the contact list and queue the device as changed; takeFrame then answers the device that
 * has waited longest, with all its fingers, and advances their states. Since each call serves one
 * device, it is to be repeated until it answers false.
 */
#include "platform/touch.h"

#include <SDL.h>

#include <algorithm>

namespace {

// Asks only about devices the window layer knows: an unknown id would make it reset its touch
// state, and without a window layer there is nobody to ask.
bool isTouchScreen(SDL_TouchID device) {
  for (int i = 0; i < SDL_GetNumTouchDevices(); ++i) {
    if (SDL_GetTouchDevice(i) == device) return SDL_GetTouchDeviceType(device) == SDL_TOUCH_DEVICE_DIRECT;
  }
  return false;
}

}  // namespace

int TouchFrames::freeId(std::int64_t deviceId) const {
  // Picks the smallest number unused on this device: with 0 and 2 taken, the answer is 1. A lifted
  // finger keeps its number until takeFrame removes it.
  for (int id = 0;; ++id) {
    const bool used = std::any_of(contacts_.begin(), contacts_.end(), [&](const Contact& contact) {
      return contact.deviceId == deviceId && contact.finger.id == id;
    });
    if (!used) return id;
  }
}

TouchFrames::Contact* TouchFrames::find(std::int64_t deviceId, std::int64_t fingerId) {
  const auto contact = std::find_if(contacts_.begin(), contacts_.end(), [&](const Contact& c) {
    return c.deviceId == deviceId && c.fingerId == fingerId;
  });
  return contact == contacts_.end() ? nullptr : &*contact;
}

bool TouchFrames::handleEvent(const SDL_Event& event) {
  if (event.type != SDL_FINGERDOWN && event.type != SDL_FINGERMOTION && event.type != SDL_FINGERUP)
    return false;
  const SDL_TouchFingerEvent& touch = event.tfinger;
  Contact* contact = find(touch.touchId, touch.fingerId);
  if (!contact) {
    if (event.type == SDL_FINGERUP) return true;  // a finger that was never seen going down
    const bool screen = isTouchScreen(touch.touchId);
    // A motion of an unknown finger also starts a contact as down. freeId runs before the
    // insertion, so the new contact does not count itself.
    contacts_.push_back(
        {touch.touchId, touch.fingerId, screen, {freeId(touch.touchId), 0, 0, 0, 0, FingerState::down}});
    contact = &contacts_.back();
  }
  contact->finger.x = touch.x;
  contact->finger.y = touch.y;
  if (event.type == SDL_FINGERUP) contact->finger.state = FingerState::up;
  // A device is queued once however many events arrive, so several moves between two frames merge
  // into the last position.
  if (std::find(changedDevices_.begin(), changedDevices_.end(), touch.touchId) == changedDevices_.end())
    changedDevices_.push_back(touch.touchId);
  return true;
}

bool TouchFrames::takeFrame(FingerFrame& frame) {
  if (changedDevices_.empty()) return false;
  const std::int64_t device = changedDevices_.front();
  changedDevices_.erase(changedDevices_.begin());
  frame = FingerFrame{};
  frame.deviceId = device;
  for (Contact& contact : contacts_) {
    if (contact.deviceId != device) continue;
    frame.touchScreen = contact.touchScreen;
    frame.fingers.push_back(contact.finger);
    // Changed after the copy was made, so exactly one frame reports the finger as down and later
    // ones as held.
    if (contact.finger.state == FingerState::down) contact.finger.state = FingerState::hold;
  }
  // Lifted fingers go only now, after the frame above has reported them as up; this also frees
  // their numbers.
  contacts_.erase(std::remove_if(contacts_.begin(), contacts_.end(),
                                 [&](const Contact& c) {
                                   return c.deviceId == device && c.finger.state == FingerState::up;
                                 }),
                  contacts_.end());
  return true;
}

int touchDeviceCount() {
  return SDL_GetNumTouchDevices();
}
