#pragma once

// Anim: one animation of the scene, a clip of `period` seconds whose position is
// the fraction in `slider`. Its onFrame function binds the tracks to the fields
// they drive; the per-frame step calls it while the clip plays, and once more
// after the slider was moved.

#include "core/field.h"
#include "core/node.h"
#include "core/on_set_field.h"
#include "nodes/event_handler_field.h"
#include "nodes/node_class.h"

class Art;
class DeleteOptions;
class PasteOptions;
class TimelineFilter;

class Anim : public NodeClass<Anim, Node, NodeTypeId::Anim, 18> {
 public:
  Anim();
  // Leaves the list of the scene's animations, which the frame steps, so that no frame steps a
  // deleted animation when its scene went before the list was rebuilt.
  ~Anim() override;

  // Reads a "void onFrame(...) { ... }" handler in the node's body into onFrame; another name is
  // left unread (the position stays on it).
  void readMemberFunction(const String& text, int& pos, Node* context) override;

  // In an export's copy (anim/anim_export_conversion.cpp): with scriptAsRoutes the Anim gives its
  // place to a TimeSensor of its name, followed by its children except morphers, and its binding
  // lines become ROUTEs; otherwise it stays (written as a PAnim), its slider drives onFrame in the
  // export's Script, and its children are converted.
  void countNodes(M_<Ptr<Node>>& parentList, int& parentIndex, Node* context) override;

  // slider keeps the fraction within 0..1 (past the end a looping clip starts
  // again at 0, any other stays at 1) and asks for one evaluation.
  void setSlider(const float& fraction);
  // play: starting plays from playFrom (the timeline window follows it when the clip is longer than
  // the window) and starts the sound track; stopping snaps the slider to a whole step and silences
  // the sound track. pause is set to the opposite without its handler.
  void setPlay(const bool& on);
  // pause: pausing snaps the slider and silences the sound track; resuming plays on from the slider
  // and starts the sound track. play is set to the opposite without its handler.
  void setPause(const bool& on);
  // stepsPerSecond: at least 1; the slider snaps to the new steps.
  void setStepsPerSecond(const int& steps);

  // While the clip stands still, moves the slider to the nearest whole step of 1 / frames, frames
  // = period x stepsPerSecond rounded, at least 1. A clip without length puts the slider at 0.
  void snapFractionToStep();

  // The playing clip's fraction at the frame clock, or the fraction of its end.
  float fractionAtClock() const;

  // One step of the animation in the frame: while the clip plays, works out the fraction from the
  // frame clock (a clip that does not loop stops at its end) and stores it in the slider; then, as
  // after a slider move, runs onFrame with the slider (anim/anim_on_frame.cpp).
  void stepFrame();

  // The pose buttons. copy: the section's keys into the pose clipboard (the part selected in the
  // scene tree gives the reference pose); paste and remove: their options shown (the editor's
  // option actions), whose ok runs pastePose or deletePose. The pressed value is not kept.
  void pressCopy(const bool&);
  void pressPaste(const bool&);
  void pressRemove(const bool&);

  // Pose sections (anim/pose_copy.cpp, anim/pose_paste.cpp, anim/pose_delete.cpp). The section is
  // the timeline selection, or the instant under the slider when it is empty.
  // Empties the clipboard and copies into it the keys of the section of every bound track, with the
  // reference pose of the selected node when it is a part.
  void copyPose(Node* selected);
  // The part's pose at the fraction from its bound orientation and position tracks (ikRot and
  // ikPos while its ik is on) into the clipboard's reference; nothing unless both are bound.
  void captureReferencePose(Art& part, double fraction);
  // Writes the clipboard at the slider with the options; the tracks the filter leaves out keep their
  // keys at their seconds. The selected node is the part the transform and curve options follow.
  // Also spelt pasteCopiedKeys.
  void pastePose(PasteOptions& options, const TimelineFilter* filter, Node* selected);
  // Deletes the section's keys from the tracks the filter keeps, with its time when the options say
  // so, and the section's frames from the Anim's video.
  void deletePose(const DeleteOptions& options, const TimelineFilter* filter);

  // The sound track is the scene's wav file when its first node is a Composition.
  bool hasCompositionSoundTrack() const;
  // The video field holds a Video: play and pause tell the video's sound and panel.
  bool hasVideo() const;

  // Seconds of the frame clock from which the step measures elapsed time.
  double startTime = 0;
  // Set by the slider: the next step calls onFrame even while the clip stands still.
  unsigned char evaluateOnce = 0;
  // The fraction at the timeline's left edge, and the timeline's scale.
  double timelineStart = 0;
  double timelineScale = 1.0;
  // The time selection of the timeline, as fractions of the period; empty when both are equal.
  double selectionStart = 0;
  double selectionEnd = 0;
  // The slider when a copy or delete started.
  float poseTime = 0;

  OnSet<Anim, float, Single, &Anim::setSlider> slider{this};
  FD<int, Single> timeLine{0};
  FD<int, Single> select{0};
  OnSet<Anim, bool, Single, &Anim::setPlay> play{this, false};
  OnSet<Anim, bool, Single, &Anim::setPause> pause{this, true};
  FD<bool, Single> loop{false};
  FD<double, Single> zoom{4};
  FD<double, Single> period{1};
  OnSet<Anim, int, Single, &Anim::setStepsPerSecond> stepsPerSecond{this, 25};
  FD<float, Single> speed{1};
  FD<float, Single> playFrom{0};
  OnSet<Anim, bool, Single, &Anim::pressCopy> copy{this, false};
  OnSet<Anim, bool, Single, &Anim::pressPaste> paste{this, false};
  OnSet<Anim, bool, Single, &Anim::pressRemove> remove{this, false};
  FD<Ptr<Node>, Single> video;
  FD<Ptr<Node>, Multiple> soundTrack;
  FD<Ptr<Node>, Multiple> children;
  // The function the step calls with the fraction; a function set here becomes "void onFrame(float v)".
  EventHandlerField onFrame{this, "onFrame"};
};
