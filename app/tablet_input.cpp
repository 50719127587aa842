/*
 * Carries pen data from the tablet to the pointer state through one shared packet slot. pollTablet
 * wraps a packet in an event for the main window, receiveTabletPackets overwrites the slot with
 * the newest one, and takeTabletPacket empties it into the pen pressure and mouse globals. Without
 * an open tablet, polling and switching do nothing.
 */
#include "app/tablet_input.h"

#include <memory>
#include <string>

#include "core/debug_log.h"
#include "core/editor_state.h"
#include "nodes/settings.h"
#include "platform/window.h"
#include "render/renderer.h"
#include "view/pointer_state.h"

namespace {

struct TabletState {
  std::unique_ptr<PenTablet> tablet;
  // While this is false, newest is stale or was never filled.
  bool hasPacket = false;
  TabletPacket newest;
};

TabletState g_tablet;
EDITOR_STATE(g_tablet)

TabletState& state() {
  return g_tablet;
}

}  // namespace

void openTablet() {
  if (!settingsNode || !settingsNode->wacomPackets.value) return;
  auto tablet = std::make_unique<PenTablet>();
  if (!tablet->open()) {
    appendDebugLog(String("no pen tablet: ") + tablet->absenceReason().c_str());
    return;
  }
  appendDebugLog(String("pen tablet: ") + tablet->deviceName().c_str());
  state().tablet = std::move(tablet);
  // The tablet has to be in the shared state by now, since tabletDisable acts on the one held
  // there.
  tabletDisable();
}

void closeTablet() {
  state().tablet.reset();
  state().hasPacket = false;
}

bool tabletOpen() { return state().tablet != nullptr; }

void tabletEnable() {
  if (state().tablet) state().tablet->setEnabled(true);
}

void tabletDisable() {
  if (state().tablet) state().tablet->setEnabled(false);
}

bool tabletEnabled() { return state().tablet && state().tablet->enabled(); }

void receiveTabletPackets(const std::vector<TabletPacket>& packets) {
  if (packets.empty()) return;
  if (static_cast<int>(packets.size()) > kManyTabletPackets)
    appendDebugLog(String("tablet packets in one fetch: ") + std::to_string(packets.size()).c_str());
  state().newest = packets.back();
  state().hasPacket = true;
}

void pollTablet() {
  WindowEvent event;
  event.kind = WindowEventKind::tabletPackets;
  event.packets.resize(1);
  // The main window is tested before takePacket, so no packet is taken with nowhere to send it.
  if (!g_mainWindow || !state().tablet || !state().tablet->takePacket(event.packets[0])) return;
  g_mainWindow->pushSyntheticEvent(event);
}

bool tabletPacketPending() { return state().hasPacket; }

void takeTabletPacket() {
  if (!state().hasPacket) return;
  state().hasPacket = false;
  const TabletPacket& packet = state().newest;
  g_viewWindow.penPressure = packet.pressure;
  int originX = g_mainWindow ? g_mainWindow->x() : 0;
  int originY = g_mainWindow ? g_mainWindow->y() : 0;
  // A packet at x 900 with the window at 200 gives 700.
  g_mouseX = g_moveX = packet.x - originX;
  g_mouseY = g_moveY = packet.y - originY;
}
