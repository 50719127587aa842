#include "media/wave_panel.h"

#include <gtest/gtest.h>

#include "media/sound_nodes.h"
#include "media/wave_marks.h"
#include "nodes/settings.h"
#include "platform/keys.h"
#include "tests/app/shell_input.h"
#include "tests/media/sound_fixture.h"
#include "tests/media/wave_fixture.h"
#include "ui/window_stack.h"

namespace {

constexpr int kPanelTop = 500;

// The analyser's panel below the 3D view, showing ten periods of a sine of 480 samples.
class WavePanel : public ShellInput {
 protected:
  void SetUp() override {
    ShellInput::SetUp();
    previousSettings = settingsNode;
    settingsNode = new Settings;
    writeSineWav("sine.wav", 48000, 480, 10, 0.5);
    wave->file.value = "sine.wav";
    wave->update();
    showWaveToPolyPanel(wave.get());
    panel = waveToPolyControlPanel.get();
    panel->x = 0;
    panel->y = kPanelTop;
    showWindowOnTop(panel);
  }
  void TearDown() override {
    if (panel) closeWindow(panel);
    waveToPolyControlPanel = nullptr;
    settingsNode = previousSettings;
    ShellInput::TearDown();
  }

  // A press and release of the left (or right) button at a panel point.
  static void click(int x, int y, MouseButton button = MouseButton::left) {
    mouse(WindowEventKind::mouseMove, x, kPanelTop + y);
    mouse(WindowEventKind::buttonDown, x, kPanelTop + y, button);
    mouse(WindowEventKind::buttonUp, x, kPanelTop + y, button);
  }
  // The upper (up) or lower arrow of the title-row button at x.
  static void arrow(int buttonX, bool up) { click(buttonX + 12, up ? 5 : 18); }

  std::uint32_t pixel(int x, int y) const { return panel->pixels.data[y * panel->width + x]; }

  InTempFolder inFolder;
  Ptr<WaveToPoly> wave = new WaveToPoly;
  WaveToPolyControlPanel* panel = nullptr;
  Ptr<Settings> previousSettings;
};

constexpr int kCurrentMarkButton = 296;
constexpr int kNextCycleButton = 364;

}  // namespace

// A click far from any mark adds one at the peak within 70 samples; a second click makes two
// marks, which extend by their period to the end of the sound. A click near a mark selects it,
// and with Delete held removes every mark within 5 samples.
TEST_F(WavePanel, ClicksAddExtendSelectAndDeleteMarks) {
  EXPECT_EQ(panel->width, 800);
  EXPECT_EQ(panel->height, 225);
  click(100, 60);
  EXPECT_EQ(wave->cycle.value, (M_<int>{120}));
  click(580, 60);
  M_<int> expected;
  for (int k = 0; k < 10; ++k) expected.append(120 + 480 * k);
  EXPECT_EQ(wave->cycle.value, expected);

  click(608, 60);
  EXPECT_EQ(wave->cMark.value, 1) << "8 samples from the mark at 600";
  EXPECT_EQ(wave->cycle.value.count, 10);
  click(131, 60);
  EXPECT_EQ(wave->cycle.value.count, 11) << "11 samples away: a new mark at the peak";

  keyDown(vkDelete);
  click(122, 60);
  keyUp(vkDelete);
  EXPECT_EQ(wave->cycle.value.count, 9) << "both marks at 120 went";
  EXPECT_EQ(wave->cycle.value.data[0], 600);

  wave->cycle.value = M_<int>{600};
  keyDown(vkControl, vkRightControl);
  click(605, 60);
  keyUp(vkControl, vkRightControl);
  EXPECT_EQ(wave->cycle.value, (M_<int>{600, 600}))
      << "Right Ctrl adds beside a mark; no period to extend by";
}

// The arrows of cMark move the current mark (all marks with Alt), never below 0; those of
// nextCycle and a right click step the view from mark to mark.
TEST_F(WavePanel, ArrowsMoveMarksAndStepTheView) {
  wave->cycle.value = M_<int>{0, 100, 300};
  wave->cMark.value = 1;
  arrow(kCurrentMarkButton, true);
  EXPECT_EQ(wave->cycle.value, (M_<int>{0, 101, 300}));
  keyDown(vkAlt, vkLeftAlt);
  arrow(kCurrentMarkButton, true);
  keyUp(vkAlt, vkLeftAlt);
  EXPECT_EQ(wave->cycle.value, (M_<int>{1, 102, 301}));
  wave->cMark.value = 0;
  arrow(kCurrentMarkButton, false);
  arrow(kCurrentMarkButton, false);
  EXPECT_EQ(wave->cycle.value, (M_<int>{0, 102, 301})) << "a mark at 0 stays";

  arrow(kNextCycleButton, true);
  EXPECT_EQ(wave->viewFrom.value, 102);
  click(400, 60, MouseButton::right);
  EXPECT_EQ(wave->viewFrom.value, 301);
  click(400, 60, MouseButton::right);
  EXPECT_EQ(wave->viewFrom.value, 301) << "no mark after the last";
  arrow(kNextCycleButton, false);
  EXPECT_EQ(wave->viewFrom.value, 102);
}

// The picture: white below the title row, the grey zero line, the waveform with a red tick on
// every sample (zoom pixels apart), blue marks and the current one red; inverted on request.
TEST_F(WavePanel, PaintsTheWaveformTheMarksAndTheirColours) {
  wave->zoom.value = 4;
  wave->viewFrom.value = 0;
  wave->cycle.value = M_<int>{10, 20};
  wave->cMark.value = 1;
  panel->paint();
  EXPECT_EQ(pixel(300, 40) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(pixel(700, 125) & 0xFFFFFF, 0xC0C0C0u) << "samples 175 ff. lie far from the zero line";
  for (int x = 1; x < 60; x += 4) {
    const int index = (x - 1) / 4 + 1;
    const int y = int(125 - 100 * wave->samples[std::size_t(index)]);
    // The tick's ends: its middle lies on the next sample's line.
    EXPECT_EQ(pixel(x, y - 2) & 0xFFFFFF, 0xFF0000u) << "tick at " << x;
    EXPECT_EQ(pixel(x, y + 2) & 0xFFFFFF, 0xFF0000u) << "tick at " << x;
  }
  EXPECT_NE(pixel(3, int(125 - 100 * wave->samples[1]) - 2) & 0xFFFFFF, 0xFF0000u)
      << "no tick between samples";
  EXPECT_EQ(pixel(40, 30) & 0xFFFFFF, 0x000FF0u);
  EXPECT_EQ(pixel(80, 30) & 0xFFFFFF, 0xFF0000u) << "the current mark";

  settingsNode->invertWindowColor.value = true;
  panel->paint();
  EXPECT_EQ(pixel(300, 40) & 0xFFFFFF, 0u);
  EXPECT_EQ(pixel(40, 30) & 0xFFFFFF, 0xFFF00Fu);
  EXPECT_EQ(pixel(700, 125) & 0xFFFFFF, 0x3F3F3Fu);
}

// The open dialog's wave file goes to the panel's node: its samples load and the title follows.
TEST_F(WavePanel, AChosenWaveFileLoadsIntoThePanelsNode) {
  writeSineWav("other.wav", 44100, 100, 3, 0.25);
  panel->setWaveFile("other.wav");
  EXPECT_STREQ(wave->file.value.text(), "other.wav");
  EXPECT_EQ(wave->sampleCount, 300);
  EXPECT_EQ(wave->sampleRate, 44100);
  EXPECT_STREQ(panel->fileTitle.text(), "other");
}
