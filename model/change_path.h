#pragma once

// The change path. An edit marks what it changed (a model's build list or parts, a patch whose
// control points moved, a cage whose patches must be derived again); once per frame, before the
// frame is drawn, the update step rebuilds what is marked, in the build cycle's order, and the
// frame that follows shows it. No other code runs the build cycle or a patch rebuild: a caller that
// must read the rebuilt result within its own operation flushes its model's marks at once through
// flushModelChanges.

class Build;
class NurbsPatch;
class Quiltex;

// The whole build cycle of the model at the next update step.
void markModelChanged(Quiltex& model);
// Only this patch's control points moved; a patch without a model marks nothing.
void markPatchMoved(NurbsPatch& patch);
// A field of the build changed: the model of the patches it generates (a patch's own model) is
// marked; a build that generates no patch marks nothing.
void markBuildChanged(Build& build);
// The patches of the selected control points, and their mirror twins, moved.
void markSelectedPointsMoved();
// The model's patches are derived again from its cage (its shared points placed, its links applied)
// before the build cycle.
void markPatchesRederived(Quiltex& model);
// The model's cage changed: its patches are regenerated (the whole cage stitched again where the
// model stitches automatically) before the build cycle.
void markCageChanged(Quiltex& model);

// Whether any model waits for the update step.
bool updateStepHasWork();
// Rebuilds every marked model (a failing build is reported, and the others still run); the frame
// that follows draws them.
void runUpdateStep();
// Runs the marked work of this one model now and takes it off the list; nothing when it has none.
// Where only re-derived or regenerated patches are marked, those are derived now and the build
// cycle stays marked for the update step. What the build cycle throws reaches the caller.
void flushModelChanges(Quiltex& model);
// Takes a model that is being destroyed (one on the stack, or one deleted while marked) off the
// list, so no mark outlives it.
void forgetModelChanges(Quiltex& model);
