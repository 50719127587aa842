// Pen tablet input: position, pressure and buttons of a pen, from an XInput2 device that reports
// pressure. Without such a device (or without an X display) the tablet is reported absent and
// the program works with the mouse alone.
#pragma once

#include <string>
#include <vector>

struct TabletPacket {
  int x = 0, y = 0;      // pointer position on the screen, in pixels, y growing downward
  int pressure = 0;      // 0 (none) .. 1023 (full)
  unsigned buttons = 0;  // bit n-1 set while button n is held
};

// Maps a pressure reading within the device's range onto 0..1023.
int scalePressure(double value, double minimum, double maximum);

class PenTablet {
 public:
  PenTablet() = default;
  PenTablet(const PenTablet&) = delete;
  PenTablet& operator=(const PenTablet&) = delete;
  ~PenTablet();

  // Looks for a device that reports pen pressure and starts listening to it. False when there
  // is none; absenceReason() then says why ("no display", "no XInput2", "no tablet").
  bool open();
  void close();
  bool isOpen() const { return display_ != nullptr; }
  const std::string& absenceReason() const { return absenceReason_; }
  // The name of the first pressure device found; empty while none is open.
  const std::string& deviceName() const { return deviceName_; }

  // Packets are kept only while enabled; what arrives meanwhile is dropped.
  void setEnabled(bool on) { enabled_ = on; }
  bool enabled() const { return enabled_; }

  // Reads everything the pen reported since the last call. True, with the newest state, when
  // the pen reported anything while enabled.
  bool takePacket(TabletPacket& packet);

 private:
  struct PressureDevice {
    int id;
    int valuator;  // number of the pressure axis
    double minimum, maximum;
  };

  void* display_ = nullptr;  // the X connection, kept out of this header
  int extension_ = 0;
  bool enabled_ = false;
  std::vector<PressureDevice> devices_;
  int pressure_ = 0;
  unsigned buttons_ = 0;
  std::string absenceReason_;
  std::string deviceName_;
};
