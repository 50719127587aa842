/*
 * Checks the Settings node and the functions that read the program's settings through the global
 * settingsNode. With no node set, those functions fall back to fixed answers. Values can arrive
 * through a field's handler or be stored directly as a file read does, so both ways are tested.
 * The last test loads the colour presets and follows how the current palette changes.
 */
#include "nodes/settings.h"

#include <gtest/gtest.h>

#include "app/node_classes.h"
#include "core/node_type_registry.h"
#include "nodes/paint_tools.h"

namespace {

// Makes a new Settings node the program's own for one test.
class ProgramSettings {
 public:
  // The destructor clears the global instead of restoring an earlier node, so two of these must
  // not overlap. The tests' checks without settings rely on the global being empty again.
  ProgramSettings() { settingsNode = new Settings; }
  ~ProgramSettings() { settingsNode.release(); }
  Settings& operator*() const { return *settingsNode; }
};

TEST(SettingsTest, FreeCpuIsClampedAndPacesTheRenderer) {
  EXPECT_EQ(freeCpuMilliseconds(), 0);  // no settings: no sleep
  ProgramSettings program;
  Settings& settings = *program;
  struct Case {
    int set, stored;
  };
  // 250 is cut to 100 and -5 raised to 0, while the limits themselves and 40 pass unchanged.
  for (const Case c : {Case{250, 100}, Case{-5, 0}, Case{40, 40}, Case{100, 100}, Case{0, 0}}) {
    settings.freeCPU.set(c.set);
    EXPECT_EQ(settings.freeCPU.value, c.stored) << c.set;
    EXPECT_EQ(freeCpuMilliseconds(), c.stored) << c.set;
  }
  settings.freeCPU.value = 250;  // as a file read stores it, past the handler
  // The field still holds 250 here, so the limit has to be applied again on reading.
  EXPECT_EQ(freeCpuMilliseconds(), 100);
  Settings another;
  another.freeCPU.set(70);  // only the program's own settings pace the renderer
  EXPECT_EQ(freeCpuMilliseconds(), 100);
}

TEST(SettingsTest, SaveGZippedSwitchesCompression) {
  EXPECT_TRUE(compressOutput());  // no settings: compressed
  ProgramSettings program;
  Settings& settings = *program;
  settings.saveGZipped.set(false);
  EXPECT_FALSE(settings.saveGZipped.value);
  EXPECT_FALSE(compressOutput());
  settings.saveGZipped.value = true;  // as a file read stores it
  EXPECT_TRUE(compressOutput());
}

TEST(SettingsTest, ValuesAtConstruction) {
  Settings settings;
  EXPECT_EQ(settings.fieldCount(), 34);
  EXPECT_EQ(settings.typeId(), int(NodeTypeId::Settings));
  EXPECT_EQ(settings.field(3), &settings.saveGZipped);
  EXPECT_EQ(settings.field(14), &settings.freeCPU);
  EXPECT_EQ(settings.field(30), &settings.commonSpec);
  EXPECT_EQ(settings.field(32), &settings.frequencyTrackFile);
  EXPECT_EQ(settings.field(33), &settings.alphaMaskFile);
  EXPECT_THROW(settings.field(34), const MField<34>*);
  EXPECT_TRUE(settings.saveGZipped.value);
  EXPECT_TRUE(settings.showToolBar.value);
  EXPECT_FLOAT_EQ(settings.incDecRes.value, 0.01f);
  EXPECT_FLOAT_EQ(settings.win3dSize.value.x, 1280);
  EXPECT_FLOAT_EQ(settings.toolBarPos.value.y, 670);
  EXPECT_FLOAT_EQ(settings.roundCoordsSave.value, 6);

  const M_<String>& links = settings.searchEngine.value;
  ASSERT_EQ(links.count, 3);
  EXPECT_EQ(links.capacity, 20u);
  // A position above 0 means that the bar exists and has text before it.
  for (const String& link : links) EXPECT_GT(link.findFrom("|", 0), 0) << link.text();

  int group = 0;
  EXPECT_EQ(settings.fieldInt(group), 0);
  group = 1;
  EXPECT_THROW(settings.fieldInt(group), M_<int>*);
}

TEST(SettingsTest, LoadingPresetsReplacesTheListAndMakesThePaletteCurrent) {
  if (builtInTypeCount == 0) registerNodeTypes();
  registerProgramNodeClasses();  // the presets are read as scene text
  Settings settings;
  Ptr<Palette> palette(new Palette);
  settings.palette.value = palette.get();
  // An entry that loading must replace. If presets were appended instead, the second press would
  // also make the list longer than the first did.
  settings.commonSpec.value.append(Ptr<Node>(new Palette));

  settings.loadColorCodePresets.set(true);
  const int afterOnePress = settings.commonSpec.value.count;
  settings.loadColorCodePresets.set(true);
  EXPECT_EQ(settings.commonSpec.value.count, afterOnePress);
  // An empty list passes as well, so this sets only an upper bound and does not show that a preset
  // was read.
  EXPECT_LE(afterOnePress, 1);
  EXPECT_EQ(currentPalette.get(), palette.get());
  EXPECT_FALSE(settings.loadColorCodePresets.value);

  // The field accepts any node, but a brush is not a palette, so loading must clear the current
  // palette and not keep the previous one.
  settings.palette.value = Ptr<Node>(new Brush);
  settings.loadColorCodePresets.set(true);
  EXPECT_EQ(currentPalette.get(), nullptr);
}

}  // namespace
