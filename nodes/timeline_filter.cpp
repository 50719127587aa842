/*
 * Switches the track flags in groups, addressing them by their position in the field table that
 * the constructor lays out.
 */
#include "nodes/timeline_filter.h"

namespace {

constexpr int kPartFlagCount = 7;

}  // namespace

TimelineFilter::TimelineFilter() {
  // The fourteen flags must come first, seven part kinds before seven camera kinds, because flag()
  // and the group handlers rely on these positions.
  setFields(&morph, &rotation, &translation, &nik, &posCompensation, &fka, &fkb, &live, &zoom, &fieldOfView,
            &orientation, &lookAt, &up, &position, &tickMorphFieldOnly, &tickPartFieldsOnlyButton,
            &tickViewpointFieldsOnlyButton, &selectAllFields, &ok);
}

FD<bool, Single>& TimelineFilter::flag(int i) {
  // The cast is unchecked, so i must stay within 0 to 13; field 14 is already a push button.
  return *static_cast<FD<bool, Single>*>(field(i));
}

void TimelineFilter::untickAllFields(const bool&) {
  for (int i = 0; i < kFlagCount; ++i) flag(i).set(false);
}

void TimelineFilter::tickPartFieldsOnly(const bool&) {
  // Turns on 0 to 6, morph to fkb, and turns off 7 to 13, live to position.
  for (int i = 0; i < kFlagCount; ++i) flag(i).set(i < kPartFlagCount);
}

void TimelineFilter::tickViewpointFieldsOnly(const bool&) {
  for (int i = 0; i < kFlagCount; ++i) flag(i).set(i >= kPartFlagCount);
}

void TimelineFilter::tickAllFields(const bool&) {
  // The camera's orientation and position come after its lookAt and up.
  for (FD<bool, Single>* f : {&morph, &rotation, &translation, &nik, &posCompensation, &fka, &fkb, &live,
                              &zoom, &fieldOfView, &lookAt, &up, &orientation, &position})
    f->set(true);
}
