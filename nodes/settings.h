#pragma once

// Settings: the program's preferences. One instance, settingsNode, lives for the
// whole run; the other subsystems read its fields, through the accessors at the
// end where a value must also hold before any settings are loaded. Four fields
// act when set: showToolBar, extendNodeBar, loadColorCodePresets and freeCPU.

#include "core/field.h"
#include "core/node.h"
#include "nodes/node_class.h"

class Settings : public NodeClass<Settings, Node, 250, 31, 1> {
 public:
  static constexpr int kSearchEngineCapacity = 20;
  static constexpr int kMaxFreeCpu = 100;

  Settings();

  class ShowToolBar : public FD<bool, Single> {
   public:
    using FD::FD;
    void set(const bool& newValue) override;
  };
  // Repaints the node control panel, whose node bar it sizes.
  class ExtendNodeBar : public FD<bool, Single> {
   public:
    using FD::FD;
    void set(const bool& newValue) override;
  };
  // A push button: makes the palette current and loads the colour-code presets
  // into commonSpec in place of what it held.
  class LoadColorCodePresets : public FD<bool, Single> {
   public:
    explicit LoadColorCodePresets(Settings* owner) : owner(owner) {}
    void set(const bool&) override;
    Settings* owner;
  };
  // Kept within 0..100: the renderer's sleep after each frame.
  class FreeCPU : public FD<int, Single> {
   public:
    using FD::FD;
    void set(const int& newValue) override;
  };

  FD<bool, Single> screenshotWindows;
  FD<bool, Single> screenshotMouse;
  FD<bool, Single> multiPointLever{true};
  FD<bool, Single> saveGZipped{true};
  FD<bool, Single> invertWindowColor;
  FD<bool, Single> showFPS;
  ShowToolBar showToolBar{true};
  ExtendNodeBar extendNodeBar;
  LoadColorCodePresets loadColorCodePresets{this};
  FD<String, Multiple> searchEngine;
  FD<bool, Single> backfaceIgnore{true};
  FD<float, Single> incDecRes{0.01f};
  FD<float, Single> incDecResCtrl{0.001f};
  FD<float, Single> backupDelay{0.4f};
  FreeCPU freeCPU{0};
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
};

// The program's preferences.
extern Ptr<Settings> settingsNode;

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
