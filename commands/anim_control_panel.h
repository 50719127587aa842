#pragma once

// The animation panel: the window in which the user plays, scrubs, zooms and edits an Anim. It takes
// the mode tool bar's place along the bottom of the 3D view, 52 pixels high and as wide as the view.
// Its top row holds the tool row (made once at start-up, app/tool_bars.cpp), pause, loop, the
// slider's time, play-from, copy, paste, delete, zoom, the added second, the frame rate and the speed;
// under it the selection strip with the slider over it, and the timeline with its frame ticks, second
// labels, the sound and the key bars of the tracks bound to the node selected in the scene tree.
//
// The slider and the section follow the mouse every frame while they are dragged (their live
// callbacks), scrolling the timeline while the mouse stays past an end. A press on a key of the
// selected part's tracks drags the key; elsewhere on the timeline it moves the slider there.

#include "anim/anim_drags.h"
#include "anim/anim_timeline.h"
#include "core/ptr.h"
#include "ui/control_panel.h"
#include "ui/tool_bar.h"

class Anim;
class AnimControlPanel;

// The timeline strip: frame ticks, labels, sound and key bars; a press moves the slider or grabs a key.
class AnimTimeLine : public FieldButton, public Drag {
 public:
  explicit AnimTimeLine(AnimControlPanel& panel);
  String valueText() const override { return String(); }
  void draw() override;
  void act() override;
  void moveTo(int x, int y) override;
  void release(int x, int y) override;
  // The fraction under a main-window column.
  double fractionAt(int mouseX) const;

  AnimControlPanel& panel;
  int leftMargin = 12;
  int trackWidth = 0;
};

// The strip over the timeline on which a section is dragged out.
class AnimSelect : public FieldButton, public Drag {
 public:
  explicit AnimSelect(AnimControlPanel& panel);
  String valueText() const override { return String(); }
  void draw() override;
  void act() override;
  void moveTo(int, int) override;
  void release(int x, int y) override;

  AnimControlPanel& panel;
  int leftMargin = 12;
  int trackWidth = 0;
  bool movingEnd = true;
};

// The slider over the selection strip; its value box shows and takes the time as "hh:mm:ss".
class AnimSlider : public FieldButton, public Drag {
 public:
  explicit AnimSlider(AnimControlPanel& panel);
  String valueText() const override;
  bool parseText(const String& text, int, const Properties&) override;
  void draw() override;
  void act() override;
  void moveTo(int, int) override;
  void release(int x, int y) override;

  AnimControlPanel& panel;
};

// The callbacks of the slider and section drags, live while their drag lasts, and the lever reset
// queued after the slider moved (live until its first tick).
class PanelSliderDrag : public AnimSliderFakeDrag {
 public:
  void tick() override;
  AnimControlPanel* panel = nullptr;
  Anim* anim = nullptr;
  EdgeScroll scroll;
};
class PanelHighlightDrag : public AnimHighlightFakeDrag {
 public:
  void tick() override;
  AnimControlPanel* panel = nullptr;
  Anim* anim = nullptr;
  EdgeScroll scroll;
};
class PanelLeverReset : public DeferResetAnimLever {
 public:
  void tick() override;
};
// Editor state: the panel's drags.
struct AnimPanelDrags {
  PanelSliderDrag slider;
  PanelHighlightDrag highlight;
  PanelLeverReset leverReset;
};
extern AnimPanelDrags g_animPanelDrags;
// The members' design names.
inline auto& g_animSliderDrag = g_animPanelDrags.slider;
inline auto& g_animHighlightDrag = g_animPanelDrags.highlight;
inline auto& g_deferResetAnimLever = g_animPanelDrags.leverReset;
// Queues the lever reset for the next frame (once).
void queueAnimLeverReset();
// A clip that stopped at its end (the animStoppedAtEnd hook): when the animation lever records into
// it, the lever goes back to the selected part, is ready again and the node panel repaints.
void resetLeverOfStoppedAnim(Node* anim);

// What the panel reaches above its layer (the sound and video of its Anim, the timeline filter, the
// animation menu); the shell fills these.
struct AnimPanelHooks {
  // The samples (44100 a second) of the Composition; false when it has none.
  bool (*compositionSamples)(Node* composition, const float*& samples, long& count) = nullptr;
  // The Anim's Video shows the frame of the slider; the video panel repaints when it changed.
  void (*syncVideoFrame)(Anim& anim) = nullptr;
  // The timeline filter node.
  Node* (*timelineFilter)() = nullptr;
  // Opens the animation menu at the main-window point; true when it opened.
  bool (*openAnimationMenu)(int x, int y) = nullptr;
};
struct AnimPanelWiring;
extern AnimPanelWiring g_animPanel;

class AnimControlPanel : public ControlPanel {
 public:
  AnimControlPanel();
  ~AnimControlPanel() override;

  // Shows an Anim (none empties the panel) in the mode tool bar's place: the mode tool bar closes,
  // the skeleton-edit bit goes, the buttons are made anew.
  void showNode(Node* node) override;
  void resize(int newWidth, int newHeight) override;
  void paint() override;
  void mouseMoveLocal(int x, int y) override;
  // A right press inside opens the animation menu.
  bool rightDown(int x, int y) override;
  // The close box: the panel closes and home mode is set (a Build selected while the Anim stands
  // and Ctrl is up also puts the scene back in its rest pose).
  void closeFromBox() override;
  void onClose() override;

  // The tool row, made once by the shell; laid out from x 224 at y 1.
  ButtonList toolButtons;
  void layOutToolRow();

  AnimSelect* selectStrip = nullptr;
  AnimTimeLine* timeline = nullptr;
  AnimSlider* slider = nullptr;
  SingleButton* playButton = nullptr;
  FieldButton* pauseButton = nullptr;
  FieldButton* loopButton = nullptr;
  FieldButton* periodButton = nullptr;
  FieldButton* zoomButton = nullptr;
  FieldButton* playFromButton = nullptr;
  Anim* anim = nullptr;

 private:
  void makeButtons(Anim& shown);
};

// The program's one animation panel (made at start-up, released at exit) and the hooks the shell
// fills at start-up: program wiring, not reset.
struct AnimPanelWiring {
  Ptr<AnimControlPanel> panel;
  AnimPanelHooks hooks;
};
inline auto& g_animControlPanel = g_animPanel.panel;
inline auto& g_animPanelHooks = g_animPanel.hooks;
AnimControlPanel& animControlPanel();
void releaseAnimControlPanel();
// Shows the Anim in the animation panel, opening it just below the top window.
void showAnimInPanel(Anim* anim);
// The open animation panel's Anim, or none.
AnimControlPanel* findAnimControlPanel();

// The play/stop command of the tool row.
void playAnim();
