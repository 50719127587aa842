/*
 * Converts between slider fractions, seconds, time text and mouse columns, and moves the visible
 * window and the selection to match. The window spans zoom / period of the clip from
 * timelineStart. Dragging also reads the stored timelineScale, so updateTimelineScale has to run
 * after zoom or period changes and before followDraggedMouse.
 */
#include "anim/anim_timeline.h"

#include <algorithm>
#include <cmath>

#include "anim/anim.h"
#include "anim/track_bindings.h"

namespace {

void appendTwoDigits(String& out, long value) {
  if (value < 10) out.appendChar('0');
  out += String(std::to_string(value).c_str());
}

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

// Any other character ends the reading without an error: text without a leading digit gives 0, and
// "1:02:03" gives 3600 + 120 + 3 = 3723.
double parseTimeText(const String& text) {
  const char* p = text.text();
  while (isBlank(*p)) ++p;
  double parts[3] = {0, 0, 0};
  int count = 0;
  while (count < 3 && *p >= '0' && *p <= '9') {
    double value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) value = value * 10 + (*p - '0');
    parts[count++] = value;
    if (*p != ':') break;
    ++p;
  }
  return parts[2] + 60 * parts[1] + 3600 * parts[0];
}

String sliderTimeText(const Anim& anim) {
  const long seconds = long(double(anim.slider.value) * anim.period.value);
  String out;
  appendTwoDigits(out, seconds / 3600);
  out.appendChar(':');
  appendTwoDigits(out, seconds / 60 % 60);
  out.appendChar(':');
  appendTwoDigits(out, seconds % 60);
  return out;
}

bool setSliderFromTimeText(Anim& anim, const String& text) {
  const float seconds = float(parseTimeText(text));
  const double period = anim.period.value;
  if (double(anim.slider.value) * period == double(seconds)) return false;
  // With a period of 10, a typed 15 seconds is cut to 10 and the slider goes to 1.
  const double clamped = std::clamp(double(seconds), 0.0, period);
  anim.slider.set(period > 0 ? float(clamped / period) : 0.0f);
  keepSliderInWindow(anim);
  return true;
}

double zoomAfterStep(double zoom, int part) {
  // Widening goes 7, 8, 16 and narrowing 16, 8, 7, because 8 doubles upward but steps by 1
  // downward.
  if (part == 0) return zoom < 8 ? zoom + 1 : zoom * 2;
  return std::max(1.0, zoom <= 8 ? zoom - 1 : zoom * 0.5);
}

double timelineLabelStep(int stepsPerSecond) {
  switch (stepsPerSecond) {
    case 10:
      return 0.5;
    case 15:
      return 1.0 / 3;
    case 20:
    case 24:
      return 0.25;
    case 30:
    case 60:
      return 1.0 / 6;
    default:
      return 0.2;
  }
}

float frameGridStep(const Anim& anim) {
  return float(1.0 / (anim.stepsPerSecond.value * anim.period.value));
}

float snapToFrameGrid(const Anim& anim, double t) {
  const float g = frameGridStep(anim);
  return float(std::floor(t / g + 0.5) * g);
}

void updateTimelineScale(Anim& anim) {
  anim.timelineScale = anim.period.value / anim.zoom.value;
}

void keepSliderInWindow(Anim& anim) {
  const double slider = anim.slider.value;
  if (slider < anim.timelineStart)
    anim.timelineStart = slider;
  else if (anim.zoom.value / anim.period.value + anim.timelineStart < slider)
    anim.timelineStart = slider - anim.zoom.value / anim.period.value;
}

void scrollTimelineToFraction(Anim& anim) {
  const double slider = anim.slider.value;
  if (anim.zoom.value / anim.period.value + anim.timelineStart < slider)
    anim.timelineStart = slider - anim.zoom.value / anim.period.value;
  else if (anim.timelineStart > slider)
    anim.timelineStart = slider;
}

float followDraggedMouse(Anim& anim, int p, int trackWidth, double now, EdgeScroll& scroll) {
  const double zoom = anim.zoom.value, period = anim.period.value;
  // At 25 steps, zoom 4 and period 10 the scale is 2.5, so a second past the edge scrolls 0.04 /
  // 2.5 * 8 = 0.128. It is added to the stored startWindow, so the number of calls does not change
  // the speed.
  const double shift = 1.0 / anim.stepsPerSecond.value / anim.timelineScale * (now - scroll.pressTime) * 8;
  double t;
  if (p >= trackWidth && zoom < period) {
    anim.timelineStart = std::min(scroll.startWindow + shift, 1 - zoom / period);
    t = zoom / period + anim.timelineStart;
  } else if (p < 0) {
    anim.timelineStart = std::max(scroll.startWindow - shift, 0.0);
    t = anim.timelineStart;
  } else {
    // Restarting here makes a later scroll begin with no shift from the current window.
    scroll.pressTime = now;
    scroll.startWindow = anim.timelineStart;
    t = double(p) / trackWidth / anim.timelineScale + anim.timelineStart;
  }
  return float(std::clamp(t, 0.0, 1.0));
}

void extendSelection(Anim& anim, bool& movingEnd, double t) {
  // Keeps start at or before end: dragging the start of 0.2 to 0.5 up to 0.7 gives 0.5 to 0.7, now
  // moving the end.
  if (!movingEnd) {
    if (t <= anim.selectionEnd) {
      anim.selectionStart = t;
    } else {
      movingEnd = true;
      anim.selectionStart = anim.selectionEnd;
      anim.selectionEnd = t;
    }
    return;
  }
  if (t >= anim.selectionStart) {
    anim.selectionEnd = t;
  } else {
    movingEnd = false;
    anim.selectionEnd = anim.selectionStart;
    anim.selectionStart = t;
  }
}

void snapSelectionToFrames(Anim& anim) {
  // Counts whole frames, unlike frameGridStep: 2.05 seconds at 25 steps is 51.25, taken as 51.
  const float q = 1.0f / float(long(anim.stepsPerSecond.value * anim.period.value + 0.5));
  anim.selectionStart = q * std::floor(anim.selectionStart / q + 0.5);
  anim.selectionEnd = q * std::floor(anim.selectionEnd / q + 0.5);
}

void addSecondToAnim(Anim& anim) {
  // The old length is read before period changes: 0.5 of 4 seconds becomes 4 / 5 * 0.5 = 0.4 of 5,
  // still second 2. The snap comes last to use the new period.
  const float p = float(anim.period.value);
  rescaleAllTracks(anim, 1);
  anim.slider.set(p / (p + 1) * anim.slider.value);
  anim.period.set(p + 1);
  anim.snapFractionToStep();
}
