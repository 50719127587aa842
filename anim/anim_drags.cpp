/*
 * Each function picks the helpers to remove by the type it gives the shared template
 * removeLiveCallBacksOf.
 */
#include "anim/anim_drags.h"

#include "core/global_lists.h"

void removeAnimSliderFakeDragsFromLiveCallBacks() {
  removeLiveCallBacksOf<AnimSliderFakeDrag>();
}

void removeDeferResetAnimLeversFromLiveCallBacks() {
  removeLiveCallBacksOf<DeferResetAnimLever>();
}

void removeAnimHighlightFakeDragsFromLiveCallBacks() {
  removeLiveCallBacksOf<AnimHighlightFakeDrag>();
}
