#pragma once

// The two tool bars over the 3D view: the main tool bar along the top edge (file, undo, windows, the
// nine edit modes, the view) and the mode tool bar along the bottom edge, which shows the button list
// of the current edit mode. The buttons are made once (buildToolBars, app/tool_bars.cpp); here are the
// bar window, its lists, their layout and painting, and the pictures of the toggle buttons.

#include "core/array.h"
#include "core/edit_mode.h"
#include "core/ptr.h"
#include "core/values.h"
#include "ui/button.h"
#include "ui/panel_state.h"
#include "ui/window.h"

using ButtonList = M_<Ptr<Button>>;

// A bar of buttons in one row; dragging its background moves it.
class ToolBarWin : public Window, public Drag {
 public:
  // 0 x 0 at (0, 670), not shown, with an empty list of its own.
  ToolBarWin();

  void onDeactivate() override;
  void paint() override;
  // The hover test of every button of the current list.
  void mouseMoveLocal(int localX, int localY) override;
  void moveTo(int mouseX, int mouseY) override;

  // The list shown: the bar's own or one of the mode lists below.
  ButtonList* buttons;
  ButtonList ownButtons;
};

// A tool-bar button. A button whose command is not part of this version logs that it was refused.
class ToolBarButton : public SingleButton {
 public:
  using SingleButton::SingleButton;
  // The current mode's button on the main tool bar shows no hover frame (spelled showsHoverFrame
  // where the bars are described).
  bool hoverAllowed() const override;
  void act() override;
};

struct ToolBars;
extern ToolBars g_toolBars;

// The buttons whose picture shows a state, remembered when the bars are built (null until then).
struct ToolBarToggles {
  // The main tool bar's edit-mode buttons, in the order of editModeBits.
  Button* modeButtons[9] = {};
  Button* backfaceSelect[2] = {};  // the modelling and the paint bar's
  Button* stitchPolyMode = nullptr;
  Button* boxPatchModellingMode = nullptr;
  Button* singleActiveMode = nullptr;
  Button* zBufferCageMode = nullptr;
  Button* createMirrorObjectMode[2] = {};  // the home and the skeleton bar's
  Button* dragWithDescendantsMode = nullptr;
  Button* perspective = nullptr;
};

// The tool bars, their button lists and toggles: made once by the shell at start-up, released at
// exit (program wiring, not reset).
struct ToolBars {
  Ptr<ToolBarWin> mainToolBar;
  // The mode tool bar (also spelled modeToolBar).
  Ptr<ToolBarWin> modeToolBar;
  // The mode tool bar's lists.
  ButtonList homeToolButtons;
  ButtonList skeletonToolButtons;
  ButtonList modellingToolButtons;
  ButtonList paintToolButtons;
  ButtonList polyEditToolButtons;
  ButtonList selectObjectToolButtons;
  ButtonList lockRegionToolButtons;
  ToolBarToggles toggles;
};

// The members' design names.
inline auto& mainToolBar = g_toolBars.mainToolBar;
inline auto& g_modeToolBar = g_toolBars.modeToolBar;
inline auto& homeToolButtons = g_toolBars.homeToolButtons;
inline auto& skeletonToolButtons = g_toolBars.skeletonToolButtons;
inline auto& modellingToolButtons = g_toolBars.modellingToolButtons;
inline auto& paintToolButtons = g_toolBars.paintToolButtons;
inline auto& polyEditToolButtons = g_toolBars.polyEditToolButtons;
inline auto& selectObjectToolButtons = g_toolBars.selectObjectToolButtons;
inline auto& lockRegionToolButtons = g_toolBars.lockRegionToolButtons;
inline auto& g_toolBarToggles = g_toolBars.toggles;

// The nine exclusive edit-mode bits in the order of the main tool bar's mode buttons.
inline constexpr int modeButtonBits[9] = {kHomeModeBit,
                                        kSelectObjectModeBit,
                                        kAnimationModeBit,
                                        kModellingModeBit,
                                        kPaintModeBit,
                                        kPolyEditModeBit,
                                        kPaintColorCodedVerticesModeBit,
                                        kPaintColorCodedControlPointsModeBit,
                                        kSkeletonEditModeBit};

// Set by the skeleton tool's toggle: parts dragged in the skeleton mode take their descendants along.
inline auto& g_dragWithDescendants = g_panelState.dragWithDescendants;

// Gives each button of the list its place: one row at y = 1 from x = 8; gaps[i] extra pixels before
// button i (the list's length of entries, missing ones 0).
void layOutButtonList(ButtonList& list, const int* gaps, int gapCount);
// The mode tool bar shows the list of the scene's edit mode (or keeps its list in the modes that have
// none) and both bars repaint.
void updateModeToolBar();
// Sets the pictures of the toggle buttons from the scene's mode bits, the drag-with-descendants flag
// and the perspective.
void updateToolBarToggleIcons();
// Sets the toggle pictures and repaints the main tool bar.
void paintToolBarToggles();
// Sizes each bar to hold the widest of the lists it shows, 25 pixels high.
void sizeToolBarsToButtons();
// The main tool bar at (0, 0), the mode tool bar at (0, viewHeight - 25).
void placeToolBars(int viewHeight);
// Drops both bars' buttons and lists (program exit, tests).
void releaseToolBars();

// The main tool bar's position on the main window; false while it has not been built.
bool mainToolBarPosition(Vec2<float>& position);
