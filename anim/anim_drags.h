#pragma once

// The drag helpers of the animation controls, live in the user interface while
// the timeline slider, a lever or a highlight is dragged.

#include "core/callback.h"

class AnimSliderFakeDrag : public CallBack {};
class DeferResetAnimLever : public CallBack {};
class AnimHighlightFakeDrag : public CallBack {};

// Remove the helpers of one kind from the live callbacks, keeping the order of
// the others.
void removeAnimSliderFakeDragsFromLiveCallBacks();
void removeDeferResetAnimLeversFromLiveCallBacks();
void removeAnimHighlightFakeDragsFromLiveCallBacks();
