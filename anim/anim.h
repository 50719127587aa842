#pragma once

// Anim: one animation of the scene, a clip of `period` seconds whose position is
// the fraction in `slider`. Its onFrame function binds the tracks to the fields
// they drive; the per-frame step calls it while the clip plays, and once more
// after the slider was moved.

#include "core/field.h"
#include "core/node.h"
#include "core/on_set_field.h"
#include "nodes/node_class.h"

class Anim : public NodeClass<Anim, Node, NodeTypeId::Anim, 18> {
 public:
  Anim();

  // slider keeps the fraction within 0..1 (past the end a looping clip starts
  // again at 0, any other stays at 1) and asks for one evaluation.
  void setSlider(const float& fraction);

  // One step of the animation in the frame: works out the fraction from the frame clock and runs
  // onFrame with it.
  void stepFrame();

  // Seconds of the frame clock from which the step measures elapsed time.
  double startTime = 0;
  // Set by the slider: the next step calls onFrame even while the clip stands still.
  unsigned char evaluateOnce = 0;
  // The fraction at the timeline's left edge, and the timeline's scale.
  double timelineStart = 0;
  double timelineScale = 1.0;

  OnSet<Anim, float, Single, &Anim::setSlider> slider{this};
  FD<int, Single> timeLine{0};
  FD<int, Single> select{0};
  FD<bool, Single> play{false};
  FD<bool, Single> pause{true};
  FD<bool, Single> loop{false};
  FD<double, Single> zoom{4};
  FD<double, Single> period{1};
  FD<int, Single> stepsPerSecond{25};
  FD<float, Single> speed{1};
  FD<float, Single> playFrom{0};
  FD<bool, Single> copy{false};
  FD<bool, Single> paste{false};
  FD<bool, Single> remove{false};
  FD<Ptr<Node>, Single> video;
  FD<Ptr<Node>, Multiple> soundTrack;
  FD<Ptr<Node>, Multiple> children;
  FD<Ptr<Node>, Single> onFrame;
};
