#pragma once

// The rules of an animation's timeline, apart from the panel that draws it: the time text of the
// slider, the zoom steps, the frame grid, the window of the timeline that follows the slider, the
// auto-scroll while the slider or a section is dragged past an end, the section's ends, and the
// second added to the clip. Fractions are of the Anim's period; the window's left edge is
// `timelineStart` and its scale `timelineScale` (period / zoom, so that zoom seconds fill the track).

#include "core/string.h"

class Anim;

// "h:m:s" to seconds: after blanks, up to three whole numbers, each optionally followed by ":", read
// as hours, minutes and seconds in this order; missing ones count 0 ("5" is five hours).
double parseTimeText(const String& text);
// The slider's whole seconds as "hh:mm:ss" (65 seconds read "00:01:05").
String sliderTimeText(const Anim& anim);
// A typed slider time: false, changing nothing, when it equals the slider's time; else the slider
// goes to the time (clamped to the clip) and the window follows it.
bool setSliderFromTimeText(Anim& anim, const String& text);

// The zoom arrows: part 0 widens (+1 below 8, else doubled), part 1 narrows (-1 up to 8, else
// halved, at least 1).
double zoomAfterStep(double zoom, int part);
// The seconds between the long ticks at the frame rate.
double timelineLabelStep(int stepsPerSecond);
// The frame grid in fractions, 1 / (steps x period) as a float, and a time snapped onto it.
float frameGridStep(const Anim& anim);
float snapToFrameGrid(const Anim& anim, double t);
// The window's scale, period / zoom.
void updateTimelineScale(Anim& anim);

// Moves the window so that the slider shows (the playing paint's rule, also for a typed time).
void keepSliderInWindow(Anim& anim);
// Moves the window right when the slider passed its right edge, left when it lies before its left.
void scrollTimelineToFraction(Anim& anim);

// Where a drag of the slider or a section stands: the fraction under the mouse. p is the mouse's
// column on the track (0 at its left margin); past the right end (while the clip is longer than the
// window) or before the left end, the window scrolls by 8 frames a second since the drag reached the
// edge (startWindow and pressTime keep where and when that was); inside, both follow the mouse.
// The answer is clamped to 0..1.
struct EdgeScroll {
  double pressTime = 0;
  double startWindow = 0;
};
float followDraggedMouse(Anim& anim, int p, int trackWidth, double now, EdgeScroll& scroll);

// A section dragged to t: the end being moved follows t; crossing the other end swaps the ends.
void extendSelection(Anim& anim, bool& movingEnd, double t);
// Both ends of the section onto the frame grid.
void snapSelectionToFrames(Anim& anim);

// One more second at the end of the clip: every track bound to a part keeps its keys' seconds, the
// slider keeps its second, and the slider snaps to the frames.
void addSecondToAnim(Anim& anim);
