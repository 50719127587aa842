#pragma once

// Settings: the program's preferences. One instance, settingsNode, lives for the
// whole run; the other subsystems read its fields, through the accessors at the
// end where a value must also hold before any settings are loaded. Three fields
// act when set: extendNodeBar, loadColorCodePresets and freeCPU.

#include "core/field.h"
#include "core/node.h"
#include "core/on_set_field.h"
#include "nodes/node_class.h"
#include "nodes/setup_nodes.h"

class Settings : public NodeClass<Settings, Node, NodeTypeId::Settings, 34, 1> {
 public:
  static constexpr int kSearchEngineCapacity = 20;
  static constexpr int kMaxFreeCpu = 100;

  Settings();

  // Field handlers.
  // extendNodeBar: the node control panel, whose node bar it sizes, repaints.
  void repaintNodeBar();
  // loadColorCodePresets, a push button: makes the palette current and loads the
  // colour-code presets into commonSpec in place of what it held.
  void loadColorCodePresetsPressed(const bool&);
  // Appends the colour-code presets (one CommonSpec named pelvis) to commonSpec.
  void appendColorCodePresets();
  // freeCPU is kept within 0..100: the renderer's sleep after each frame.
  void setFreeCPU(const int& newValue);
  // readMemoryMB is the most memory in megabytes that reading one file may take (0: a quarter of
  // the machine's memory); it sets the read budget (core/read_budget.h). Below 0 counts as 0.
  void setReadMemoryMB(const int& newValue);

  FD<bool, Single> screenshotWindows;
  FD<bool, Single> screenshotMouse;
  FD<bool, Single> multiPointLever{true};
  FD<bool, Single> saveGZipped{true};
  FD<bool, Single> invertWindowColor;
  FD<bool, Single> showFPS;
  FD<bool, Single> showToolBar{true};
  AfterSet<Settings, bool, Single, &Settings::repaintNodeBar> extendNodeBar{this};
  OnSet<Settings, bool, Single, &Settings::loadColorCodePresetsPressed> loadColorCodePresets{this};
  FD<String, Multiple> searchEngine;
  FD<bool, Single> backfaceIgnore{true};
  FD<float, Single> incDecRes{0.01f};
  FD<float, Single> incDecResCtrl{0.001f};
  FD<float, Single> backupDelay{0.4f};
  OnSet<Settings, int, Single, &Settings::setFreeCPU> freeCPU{this, 0};
  FD<bool, Single> record;
  FD<bool, Single> multiPartTug{true};
  FD<String, Single> htmlBrowser;
  FD<float, Single> version{0};
  FD<String, Multiple> file;
  FD<bool, Single> sortByDate;
  FD<Vec2<float>, Single> win3dPos{Vec2<float>{0, 0}};
  FD<Vec2<float>, Single> win3dSize{Vec2<float>{1280, 720}};
  FD<Vec2<float>, Single> sceneTreePos{Vec2<float>{500, 25}};
  FD<Vec2<float>, Single> sceneTreeSize{Vec2<float>{300, 480}};
  FD<Vec2<float>, Single> nodeWinPos{Vec2<float>{400, 400}};
  FD<Vec2<float>, Single> toolBarPos{Vec2<float>{0, 670}};
  FD<float, Single> roundCoordsSave{6};
  FD<bool, Single> wacomPackets{true};
  FD<Ptr<Node>, Single> palette;
  FD<Ptr<Node>, Multiple> commonSpec;
  OnSet<Settings, int, Single, &Settings::setReadMemoryMB> readMemoryMB{this, 0};
  // The text file of frequency tracks that Alt W imports into the selected part.
  FD<String, Single> frequencyTrackFile;
  // The mask picture (a 32-bit BMP of the video's frame size) that Ctrl M blends over video frames.
  FD<String, Single> alphaMaskFile;
};


// Whether files the program writes are compressed with gzip: settingsNode's
// saveGZipped, on while there is no settingsNode. The program's only such
// switch, also known as compressOutput and g_compressOutput.
bool compressOutput();

// Milliseconds the renderer sleeps after each frame to leave the processor to
// other programs: settingsNode's freeCPU within 0..100, 0 (no sleep) while
// there is no settingsNode.
int freeCpuMilliseconds();

// The colour codes that loadColorCodePresets loads, as scene text.
extern const char* const g_colorCodePresetsText;
