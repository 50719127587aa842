#pragma once

// What the platform layer holds between events that a test or the program may change: where message
// boxes and sounds go, and the text of the last window or drawing-device failure. The editor's reset
// (core/editor_state.h) puts it back to its start-up values; it registers from core
// (core/editor_state.cpp), since the reset's table sits in a layer above this one.
// The resources the layer opens once and keeps (the transfer library, the sound output, the GL
// context's serials, the ledger of shared page copies) are not here: they follow what they open.

#include <string>

class MessageSink;
class SoundSink;

struct PlatformState {
  // Where message boxes go: null for the system dialog (setMessageSink).
  MessageSink* messageSink = nullptr;
  // Where sounds go: null for the sound output (setSoundSink).
  SoundSink* soundSink = nullptr;
  // Why the last main window or its GL context could not be made (MainWindow::error).
  std::string windowError;
  // Why the drawing device could not be made (Device's error).
  std::string deviceError;
};
extern PlatformState g_platformState;
