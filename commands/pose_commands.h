#pragma once

// The pose commands of the animation panel's menu, the scene-tree menu and the keyboard: IK state
// recorded as keys of the animation the animation panel shows, position compensation, the IK
// fields cleared, the patches' rest points stored and a part's triangles shrunk to their centres.
// Each keys through g_poseKeying (anim/pose_keying.h) and sets the animation's evaluate-once flag
// afterwards. Without an animation shown these commands do nothing; a command that needs a part
// refuses another selection with msgPartMustBeSelected unless it says otherwise.

class Anim;

// "capture IK points": every part of the selected part's model under IK has its IK position (its
// NIK interpolator's pairs, when it owns one) keyed, and its ikRot when pinned; the pose is
// re-evaluated also when no part is selected.
void captureIkPoints();
// "snap IK point to joint": while the animation stands still, the selected part's IK position (or
// its NIK interpolator's point) moves onto its joint and is keyed.
void snapIkPointToJoint();
// Alt F: every tracked part of the selected part's model keys its NIK interpolator, its ikRot or its
// rotation, the last part first.
void snapIkChains();
// "untick ik fields": every part of the selected model through its fields' set operations: ik and
// pin off, ikPos at the origin, ikRot no turn, fka and fkb 0. Other selections: nothing.
void untickIkFields();
// "set compensation" and "remove compensation", while the animation stands still: the key of the
// part's position compensator at the current fraction (the compensator made and bound when the part
// has none) holds its ikPos over two steps, or is taken away.
void setCompensation();
void removeCompensation();
// "select all of timeline": the timeline selection becomes the whole animation.
void selectAllOfTimeline();
// Ctrl R: every patch of the selected part's model stores its points as its rest points, and the
// model's shared control points take them.
void storePatchPoints();
// Alt Y: the selected part's points, three at a time, become tiny equilateral triangles in the xz
// plane about their centres (circumradius 0.0008); a last incomplete group stays. Other selections:
// nothing.
void shrinkTrianglesToCentres();
