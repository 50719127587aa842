#pragma once

// Thinning captured poses, and moving a model's part placement between its parts' pivot points and
// their translations.

class Anim;
class Quiltex;

// Keeps every n-th captured pose of the animation. With a Video in its video field, the frames of
// the timeline's selected range are thinned in place instead (the frame list keeps its length).
// Otherwise, for n of at least 2, every orientation and position track among its children with at
// least two keys keeps key 0, the keys n, 2n, ... and a copy of its last key; other tracks stay.
void reduceCapturedPoses(Anim& anim, int keepEvery);

// The scene-tree menu's "convert pivot points to translations" and "convert translations to pivot
// points" on the selected model; other selections do nothing. The parts are walked depth-first with
// the offset accumulated from the top-level part down, the vertices moved against it, and the
// model's render mesh rebuilt.
void convertPivotPointsToTranslations();
void convertTranslationsToPivotPoints();
void convertPivotPointsToTranslations(Quiltex& model);
void convertTranslationsToPivotPoints(Quiltex& model);
