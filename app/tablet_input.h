#pragma once

// The pen tablet of the main window: opened when the window is created (while the setting
// wacomPackets is on), switched on only while a drag or a stroke needs the pen's pressure, and read
// once a frame. Packets come by value through the program's own queue: the poll of the tablet (or a
// test) hands them to receiveTabletPackets, and the frame takes the newest.

#include <vector>

#include "platform/tablet.h"

// Opens the tablet and switches its packets off; one debug-log line names the tablet or says why
// there is none. Nothing while the setting is off.
void openTablet();
void closeTablet();
bool tabletOpen();

// Packets are kept only while the tablet is enabled; both do nothing without an open tablet.
void tabletEnable();
void tabletDisable();
bool tabletEnabled();

// The packets of one fetch, oldest first; the newest becomes the unread packet.
void receiveTabletPackets(const std::vector<TabletPacket>& packets);
// Reads what the tablet reported since the last poll into the main window's event queue.
void pollTablet();
// Once a frame: the unread packet, if any, gives the pen pressure and becomes the mouse position
// (screen pixels turned into main-window client pixels).
void takeTabletPacket();
// Whether a packet waits unread.
bool tabletPacketPending();

// Packets of one fetch beyond this many are logged.
constexpr int kManyTabletPackets = 50;
