/*
 * Listens to raw XInput2 events from devices with a pressure axis and condenses them into single
 * packets. The open method keeps its own X connection and a list of matching devices; takePacket
 * drains that connection's queue, folds pressure and button changes into members that persist
 * between calls, and then asks the server for the pointer position. Closing resets this state, and
 * the destructor closes too.
 */
#include "platform/tablet.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

Display* displayOf(void* display) {
  return static_cast<Display*>(display);
}

// The number of the axis labelled as pressure, or -1.
int pressureAxis(Display* display, const XIDeviceInfo& device, double& minimum, double& maximum) {
  // With True the atom is only looked up, not created; None means nobody has registered the label,
  // so no device can carry it.
  const Atom pressure = XInternAtom(display, "Abs Pressure", True);
  if (pressure == None) return -1;
  for (int i = 0; i < device.num_classes; ++i) {
    if (device.classes[i]->type != XIValuatorClass) continue;
    const auto* axis = reinterpret_cast<const XIValuatorClassInfo*>(device.classes[i]);
    if (axis->label != pressure || axis->max <= axis->min) continue;
    minimum = axis->min;
    maximum = axis->max;
    return axis->number;
  }
  return -1;
}

// The value of one axis in a raw event, when the event carries it.
bool axisValue(const XIRawEvent& event, int axis, double& value) {
  // mask_len counts bytes, hence the 8 bits for each.
  if (axis >= event.valuators.mask_len * 8 || !XIMaskIsSet(event.valuators.mask, axis)) return false;
  // Values are packed: only axes present in the mask have an entry. With axes 0 and 2 present,
  // axis 2 is found at index 1.
  int index = 0;
  for (int i = 0; i < axis; ++i) index += XIMaskIsSet(event.valuators.mask, i) ? 1 : 0;
  value = event.valuators.values[index];
  return true;
}

}  // namespace

int scalePressure(double value, double minimum, double maximum) {
  // Written as a negation so that a NaN limit is refused as well as an empty range, which would
  // divide by zero.
  if (!(maximum > minimum)) return 0;
  // For a range of 0 to 2047, a reading of 1024 gives 511.75 and is rounded to 512; readings
  // outside the range are clamped.
  const double scaled = (value - minimum) / (maximum - minimum) * 1023.0;
  return static_cast<int>(std::lround(std::clamp(scaled, 0.0, 1023.0)));
}

PenTablet::~PenTablet() {
  close();
}

bool PenTablet::open() {
  // Reopening starts from an empty device list, so no device is entered twice.
  close();
  const char* name = std::getenv("DISPLAY");
  Display* display = name && *name ? XOpenDisplay(nullptr) : nullptr;
  if (!display) {
    absenceReason_ = "no display";
    return false;
  }
  int event = 0, error = 0, major = 2, minor = 0;
  if (!XQueryExtension(display, "XInputExtension", &extension_, &event, &error) ||
      XIQueryVersion(display, &major, &minor) != Success) {
    XCloseDisplay(display);
    absenceReason_ = "no XInput2";
    return false;
  }
  int count = 0;
  XIDeviceInfo* devices = XIQueryDevice(display, XIAllDevices, &count);
  for (int i = 0; i < count; ++i) {
    // Master pointers are skipped; the physical devices behind them are listed separately as
    // slaves.
    if (devices[i].use != XISlavePointer && devices[i].use != XIFloatingSlave) continue;
    double minimum = 0, maximum = 0;
    const int axis = pressureAxis(display, devices[i], minimum, maximum);
    if (axis < 0) continue;
    devices_.push_back({devices[i].deviceid, axis, minimum, maximum});
    if (deviceName_.empty() && devices[i].name) deviceName_ = devices[i].name;
  }
  XIFreeDeviceInfo(devices);
  if (devices_.empty()) {
    XCloseDisplay(display);
    absenceReason_ = "no tablet";
    return false;
  }

  // Raw events reach the root window whatever window the pen is over and whoever grabs it.
  unsigned char mask[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(mask, XI_RawMotion);
  XISetMask(mask, XI_RawButtonPress);
  XISetMask(mask, XI_RawButtonRelease);
  std::vector<XIEventMask> selections;
  // Every selection points to the same mask array, which must live until XISelectEvents has run.
  for (const PressureDevice& device : devices_) selections.push_back({device.id, sizeof mask, mask});
  XISelectEvents(display, DefaultRootWindow(display), selections.data(), static_cast<int>(selections.size()));
  // No reply is awaited here, so the request could otherwise sit in Xlib's output buffer.
  XFlush(display);
  // Set only after everything succeeded, so isOpen() stays false on each failure path.
  display_ = display;
  absenceReason_.clear();
  return true;
}

void PenTablet::close() {
  if (display_) XCloseDisplay(displayOf(display_));
  display_ = nullptr;
  devices_.clear();
  deviceName_.clear();
  pressure_ = 0;
  buttons_ = 0;
}

bool PenTablet::takePacket(TabletPacket& packet) {
  if (!display_) return false;
  Display* display = displayOf(display_);
  bool reported = false;
  // The queue is emptied even while disabled, so old events do not pile up and the button state
  // stays current.
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    // The payload of a generic event must be fetched with XGetEventData and released again below.
    if (event.type != GenericEvent || event.xcookie.extension != extension_ ||
        !XGetEventData(display, &event.xcookie))
      continue;
    const auto& raw = *static_cast<const XIRawEvent*>(event.xcookie.data);
    const auto device = std::find_if(devices_.begin(), devices_.end(),
                                     [&](const PressureDevice& d) { return d.id == raw.deviceid; });
    if (device != devices_.end()) {
      double value = 0;
      if (raw.evtype == XI_RawMotion && axisValue(raw, device->valuator, value))
        pressure_ = scalePressure(value, device->minimum, device->maximum);
      // Button 3 maps to bit value 4. The range test keeps the shift below the width of the type.
      const unsigned bit = raw.detail >= 1 && raw.detail <= 32 ? 1u << (raw.detail - 1) : 0u;
      if (raw.evtype == XI_RawButtonPress) buttons_ |= bit;
      if (raw.evtype == XI_RawButtonRelease) buttons_ &= ~bit;
      reported = true;
    }
    XFreeEventData(display, &event.xcookie);
  }
  if (!reported || !enabled_) return false;

  Window root, child;
  int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
  unsigned modifiers = 0;
  // Raw events carry device units rather than screen pixels, so the position is queried once,
  // after the queue is drained.
  XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &windowX, &windowY,
                &modifiers);
  packet = {rootX, rootY, pressure_, buttons_};
  return true;
}
