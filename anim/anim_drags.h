#pragma once

// The drag helpers of the animation controls, live in the user interface while
// the timeline slider, a lever or a highlight is dragged.

#include "ui/callback.h"

class AnimSliderFakeDrag : public CallBack {};
class DeferResetAnimLever : public CallBack {};
class AnimHighlightFakeDrag : public CallBack {};
