#pragma once

// Bone lathes grown from a model's joints: thin NURBS lathes from each part's joint to each child
// joint (a leaf part's along its pivot point, as far as its vertices reach), so a skeleton made of
// pivot points alone (a motion-capture skeleton) gets a visible body.

class Quiltex;

// The model's build list becomes one GroupBuild of bone lathes; then every ImmediatePart of the model
// becomes a Part and the model is rebuilt. Bones shorter than 0.0001 are not made; a right-side part
// of a mirrored pair gets a mirrored profile. Answers the number of lathes made.
int createLathesFromPivotPoints(Quiltex& model);

// "create lathes from pivotPoints" on the selected model row: the scene is marked modified first.
// Nothing when the selected row is no model.
void createLathesFromPivotPointsCommand();
