/*
 * Draws the wave node's panel, a row of buttons above the waveform and its marks, and turns mouse
 * input into changes of that node. showNode builds the buttons for one node, and each button keeps
 * a reference to it, so another node needs a new set. Painting and clicking share the node's zoom
 * and first visible sample: one maps samples to pixels, the other maps pixels back. Mark edits go
 * through the functions of the marks code, and the panel is painted again after them.
 */
#include "media/wave_panel.h"

#include "core/held_keys.h"
#include "media/sound_nodes.h"
#include "media/wave_marks.h"
#include "nodes/settings.h"
#include "nodes/visual_aid.h"
#include "platform/keys.h"
#include "ui/field_button.h"
#include "ui/window_stack.h"


namespace {

// Rows up to and including this one belong to the buttons, both when painting and when clicking;
// the waveform starts one row below.
constexpr int kTitleRow = 24;
constexpr int kButtonSize = 24;
constexpr int kFirstButtonX = 200;
constexpr int kFileTitleX = 600;
constexpr std::uint32_t kGrey = 0xC0C0C0;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlue = 0x000FF0;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// step changes a number field, currentMark moves the mark itself along the samples, and nextCycle
// moves the view from mark to mark.
enum class WaveButtonKind { push, toggle, step, currentMark, nextCycle };

// A 24 x 24 button of the title row: a push button or check box drawn as the field's initial, or
// an up/down pair (part 1 the upper arrow, part 0 the lower one).
class WaveButton : public FieldButton {
 public:
  WaveButton(WaveToPolyControlPanel& panel, WaveToPoly& wave, Field& shown, WaveButtonKind kind, char initial,
             int atX)
      : wave(wave), kind(kind), initial(initial) {
    owner = &panel;
    node = &wave;
    field = &shown;
    // The index comes first because the properties are looked up by it.
    fieldIndex = wave.fieldIndex(&shown);
    properties = &wave.propertiesAt(fieldIndex);
    x = atX;
    y = 0;
    width = height = kButtonSize;
    if (arrows()) {
      iconWidth = 18;
      iconHeight = 24;
    }
    // The text box ends 66 pixels from the button's left edge; showNode leaves 68 before the next
    // button.
    if (kind == WaveButtonKind::currentMark) {
      boxX = atX + kButtonSize + 2;
      boxY = 1;
      boxWidth = 40;
      boxHeight = 16;
    }
  }

  bool arrows() const { return kind != WaveButtonKind::push && kind != WaveButtonKind::toggle; }

  String valueText() const override {
    String text;
    if (kind == WaveButtonKind::currentMark) text.appendInt(wave.cMark.value);
    return text;
  }

  // An index outside the list is refused and the current mark stays, so without marks no number is
  // accepted.
  bool parseText(const String& text, int, const Properties&) override {
    if (kind != WaveButtonKind::currentMark || text.length() == 0) return false;
    const int mark = std::atoi(text.text());
    if (mark < 0 || mark >= wave.cycle.value.count) return false;
    wave.cMark.set(mark);
    return true;
  }

  void drawLabel() override {}

  void mouseAt(int localX, int localY) override {
    if (arrows()) arrowsMouseAt(1, localX, localY);
  }

  ButtonPoint partCenter(int p) const override {
    return arrows() ? arrowPartCenter(1, p) : FieldButton::partCenter(p);
  }

  // drawLook returns an offset that is added to both text coordinates, so the letter moves with
  // the button's face. A toggle that is on shows its letter in red.
  void draw() override {
    if (arrows()) return drawArrows(1);
    Canvas canvas = ownerCanvas();
    const int shift = drawLook(x, y, width, height);
    const bool checked = kind == WaveButtonKind::toggle && static_cast<FD<bool, Single>*>(field)->value;
    char text[2] = {initial, 0};
    canvasDrawText(canvas, text, x + 8 + shift, y + 16 + shift, checked ? kRed : 0);
  }

  void act() override {
    if (!countAct()) return;
    // The upper arrow counts up and the lower one down; push buttons and toggles ignore the step.
    const int step = part - partBase == 1 ? 1 : -1;
    switch (kind) {
      case WaveButtonKind::push:
        // set passes on the press, then the flag is cleared directly, without a second set, so it
        // does not stay on between clicks.
        static_cast<FD<bool, Single>*>(field)->set(true);
        static_cast<FD<bool, Single>*>(field)->value = false;
        break;
      case WaveButtonKind::toggle: {
        auto* flag = static_cast<FD<bool, Single>*>(field);
        flag->set(!flag->value);
        break;
      }
      case WaveButtonKind::step: {
        auto* number = static_cast<FD<int, Single>*>(field);
        // Zoom is a divisor in sampleAt and must not fall below 1; the other stepped field may go
        // down to 0.
        const int floor = number == &wave.zoom ? 1 : 0;
        number->set(std::max(floor, number->value + step));
        break;
      }
      case WaveButtonKind::currentMark:
        // Alt moves all marks together, one sample per step.
        stepMarks(wave, step, heldKeys().isDown(vkAlt));
        break;
      case WaveButtonKind::nextCycle:
        // When no mark lies further on, both functions return the position they were given, so the
        // view stays put.
        wave.viewFrom.set(step > 0 ? nextMarkAfter(wave, wave.viewFrom.value)
                                   : previousMarkBefore(wave, wave.viewFrom.value));
        break;
    }
    if (owner) owner->paint();
  }

  WaveToPoly& wave;
  WaveButtonKind kind;
  char initial;
};

// A bar one pixel wide and five high, centred on the sample's height.
void drawTick(Canvas canvas, int x, int y) {
  canvasFillRect(canvas, x, y - 2, x + 1, y + 3, kRed);
}

// The name between the last folder separator and the last ".".
String fileTitleOf(const String& path) {
  const char* text = path.text();
  int start = 0, end = path.length();
  for (int i = 0; i < path.length(); ++i)
    if (text[i] == '/' || text[i] == '\\') start = i + 1;
  // Stops before the name's first character, so a name that only begins with a dot is kept whole.
  // "a/tone.v2.wav" gives "tone.v2".
  for (int i = path.length() - 1; i > start; --i)
    if (text[i] == '.') {
      end = i;
      break;
    }
  return path.substring(start, end - start);
}

// Screen rows grow downwards, so a positive sample is subtracted from the zero line and lands
// above it.
int waveY(float sample) {
  return int(WaveToPolyControlPanel::kZeroLine - WaveToPolyControlPanel::kScale * sample);
}

}  // namespace

// The order is the layering: white ground, zero line, waveform, then marks on top. The ground
// starts below the buttons and leaves them as drawn.
void paintWaveArea(Canvas canvas, const WaveToPoly& wave, const String& fileTitle) {
  const int width = canvas.width, height = canvas.height;
  canvasFillRect(canvas, 0, kTitleRow + 1, width, height, kWhite);
  canvasDrawText(canvas, fileTitle + ".wav", kFileTitleX, 16, 0);
  if (height > WaveToPolyControlPanel::kZeroLine)
    canvasFillRect(canvas, 0, WaveToPolyControlPanel::kZeroLine, width, WaveToPolyControlPanel::kZeroLine + 1,
                   kGrey);
  const int zoom = std::max(wave.zoom.value, 1);
  // Each segment joins a sample to the one before it, so the index starts one past the first
  // visible sample. The 64-bit counters cannot overflow when a large zoom is added near the right
  // edge.
  const long long first = std::max(wave.viewFrom.value, 0) + 1ll;
  for (long long x = 1, index = first; x < width && index < wave.sampleCount; x += zoom, ++index) {
    const int y0 = waveY(wave.samples[std::size_t(index - 1)]);
    const int y1 = waveY(wave.samples[std::size_t(index)]);
    canvasDrawLine(canvas, int(x) - zoom, y0, int(x), y1);
    drawTick(canvas, int(x), y1);
  }
  const M_<int>& marks = wave.cycle.value;
  for (int i = 0; i < marks.count; ++i) {
    // With the view at 1000 and a zoom of 4, a mark at 1050 is drawn at x = 200. A mark exactly at
    // the view's start falls on 0 and is skipped.
    const long long x = (static_cast<long long>(marks.data[i]) - wave.viewFrom.value) * zoom;
    if (x <= 0 || x >= width) continue;
    canvasFillRect(canvas, int(x), kTitleRow + 1, int(x) + 1, height - 2,
                   i == wave.cMark.value ? kRed : kBlue);
  }
}

// Null when no node is shown or it is of another type, which is why the callers test the result.
WaveToPoly* WaveToPolyControlPanel::wave() const {
  return dynamic_cast<WaveToPoly*>(shownNode.get());
}

void WaveToPolyControlPanel::showNode(Node* node) {
  auto* shown = dynamic_cast<WaveToPoly*>(node);
  // The old buttons go before the node is replaced, because they refer to it.
  fieldButtons.resize(0);
  shownNode = node;
  resize(kWidth, kHeight);
  if (shown) {
    struct Entry {
      Field& field;
      WaveButtonKind kind;
      char initial;
    } entries[] = {
        {shown->open, WaveButtonKind::push, 'O'},         {shown->viewFrom, WaveButtonKind::step, 'V'},
        {shown->zoom, WaveButtonKind::step, 'Z'},         {shown->convert, WaveButtonKind::push, 'C'},
        {shown->cMark, WaveButtonKind::currentMark, 'M'}, {shown->nextCycle, WaveButtonKind::nextCycle, 'N'},
        {shown->addMark, WaveButtonKind::push, 'A'},      {shown->deleteMark, WaveButtonKind::push, 'D'},
        {shown->sawTooth, WaveButtonKind::toggle, 'S'}};
    int x = kFirstButtonX;
    for (const Entry& e : entries) {
      fieldButtons.append(Ptr<FieldButton>(new WaveButton(*this, *shown, e.field, e.kind, e.initial, x)));
      // The buttons start at 200, 224, 248, 272 and 296, then at 364 after the mark's text box,
      // and end at 460, clear of the file title at 600.
      x += kButtonSize + (e.kind == WaveButtonKind::currentMark ? 44 : 0);
    }
    fileTitle = fileTitleOf(shown->file.value);
  }
  refreshSelectedVisualAid();
  paint();
}

void WaveToPolyControlPanel::paint() {
  ControlPanel::paint();
  const WaveToPoly* shown = wave();
  if (!shown) return;
  // The base painted and inverted its part; the waveform goes under the same inversion.
  const bool inverted = settingsNode && settingsNode->invertWindowColor.value;
  // Flipping the same bits twice restores them, so this takes the base's picture back to plain
  // colours before the waveform is added in plain colours too.
  if (inverted)
    for (int i = 0; i < pixels.count; ++i) pixels.data[i] ^= 0xFFFFFF;
  paintWaveArea(canvas(), *shown, fileTitle);
  finishPaint();
}

// Rounds to the nearest sample: with a zoom of 4 and the view at 100, x = 10 gives (10 + 2) / 4 =
// 3 and so sample 103.
int WaveToPolyControlPanel::sampleAt(int panelX) const {
  const WaveToPoly* shown = wave();
  const int zoom = shown ? std::max(shown->zoom.value, 1) : 1;
  return (panelX + zoom / 2) / zoom + (shown ? shown->viewFrom.value : 0);
}

// Clicks in the button row go to the base class; those below it edit marks. Subtracting the
// panel's x turns the click into the panel coordinate that sampleAt expects.
bool WaveToPolyControlPanel::leftDown(int clientX, int clientY) {
  if (!contains(clientX, clientY)) return false;
  WaveToPoly* shown = wave();
  if (!shown || clientY - y <= kTitleRow) return ControlPanel::leftDown(clientX, clientY);
  bringWindowToFront(this);
  const KeyStateTable& keys = heldKeys();
  clickMarksAt(*shown, sampleAt(clientX - x), keys.isDown(vkRightControl), keys.isDown(vkDelete));
  paint();
  return true;
}

// Each click moves the view to the next mark and stops at the last. A click inside the panel
// counts as handled even when no wave node is shown.
bool WaveToPolyControlPanel::rightDown(int clientX, int clientY) {
  if (!contains(clientX, clientY)) return false;
  WaveToPoly* shown = wave();
  if (!shown) return true;
  shown->viewFrom.set(nextMarkAfter(*shown, shown->viewFrom.value));
  paint();
  return true;
}

// The path must be set before update, which reads the file it names; painting last shows the new
// samples and the marks that are left.
void WaveToPolyControlPanel::setWaveFile(const String& path) {
  WaveToPoly* shown = wave();
  if (!shown) return;
  shown->file.set(path);
  fileTitle = fileTitleOf(path);
  shown->update();
  paint();
}

// The panel is created on first use and then kept. showNode runs only when the node differs, since
// it rebuilds all buttons; the final paint brings an unchanged node's picture up to date. A closed
// panel is placed before it joins the window stack.
void showWaveToPolyPanel(Node* node) {
  if (!dynamic_cast<WaveToPoly*>(node)) return;
  if (!waveToPolyControlPanel) waveToPolyControlPanel = new WaveToPolyControlPanel;
  if (waveToPolyControlPanel->shownNode.get() != node) waveToPolyControlPanel->showNode(node);
  if (!isWindowOpen(waveToPolyControlPanel.get())) {
    placePanelClearOfOthers(*waveToPolyControlPanel);
    insertWindowBelowTop(waveToPolyControlPanel.get());
  }
  waveToPolyControlPanel->paint();
}
