#pragma once

// The timeline filter: which kinds of tracks the timeline shows and the pose paste and delete touch,
// one flag per animatable field kind of a part or a camera. Its push fields set the flags in groups;
// ok goes back to where the filter was opened from (returnMode). The program keeps one, saved with
// its setup.

#include "core/field.h"
#include "core/on_set_field.h"
#include "nodes/node_class.h"
#include "nodes/option_tools.h"

class TimelineFilter
    : public NodeClass<TimelineFilter, Node, NodeTypeId::TimelineFilter, 19, refusesElementIndex> {
 public:
  static constexpr int kFlagCount = 14;
  // Where ok goes back to.
  enum ReturnMode { fromAnimationMenu = 0, fromPasteOptions = 1, fromDeleteOptions = 2 };

  TimelineFilter();

  // The push fields' handlers: each flag is set through its own set operation; the pushed value is
  // not kept.
  void untickAllFields(const bool&);
  void tickPartFieldsOnly(const bool&);
  void tickViewpointFieldsOnly(const bool&);
  void tickAllFields(const bool&);

  // The fourteen flags in declaration order: the part kinds first, then the camera kinds.
  FD<bool, Single>& flag(int i);

  FD<bool, Single> morph{true};
  FD<bool, Single> rotation{true};
  FD<bool, Single> translation{true};
  // Kept and grouped like the others; the IK tracks show whatever it says.
  FD<bool, Single> nik{true};
  FD<bool, Single> posCompensation{true};
  FD<bool, Single> fka{true};
  FD<bool, Single> fkb{true};
  FD<bool, Single> live{true};
  FD<bool, Single> zoom{true};
  FD<bool, Single> fieldOfView{true};
  FD<bool, Single> orientation{true};
  FD<bool, Single> lookAt{true};
  FD<bool, Single> up{true};
  FD<bool, Single> position{true};
  OnSet<TimelineFilter, bool, Single, &TimelineFilter::untickAllFields> tickMorphFieldOnly{this, false};
  OnSet<TimelineFilter, bool, Single, &TimelineFilter::tickPartFieldsOnly> tickPartFieldsOnlyButton{this,
                                                                                                    false};
  OnSet<TimelineFilter, bool, Single, &TimelineFilter::tickViewpointFieldsOnly> tickViewpointFieldsOnlyButton{
      this, false};
  OnSet<TimelineFilter, bool, Single, &TimelineFilter::tickAllFields> selectAllFields{this, false};
  ActionButton<OptionAction::timelineFilterOk> ok{this, "TimelineFilter ok", true};

  int returnMode = fromAnimationMenu;
};
