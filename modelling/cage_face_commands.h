#pragma once

// The cage face commands of the modelling mode: the cage-point joins of Ctrl J (a face from the
// selected control points) and Alt J (the selected points into the selected face's slots), the
// face edits of the patch keys Ctrl M, 5, 6 and L, and the flattening of Alt P.

class Quiltex;

// Ctrl J with control points selected: a new face of them, which becomes the selected face.
void joinSelectedPointsIntoCageFace(Quiltex& model);
// Alt J with control points selected: each joins the nearest slot of the first selected face.
void attachSelectedPointsToCageFace(Quiltex& model);

// Ctrl M, Ctrl 5 and Ctrl 6 on a patch: the pair merge, the five-cornered face and the ring faces,
// each followed by the cage refresh (also when nothing was merged).
void mergeSelectedCageFacePair(Quiltex& model);
void mergeCageFaceWithNeighbours(Quiltex& model);
void closeCageFaceRings(Quiltex& model);
// Ctrl L on a patch with control points and a face selected: the first point tied to the face's
// nearest edge.
void linkSelectedPointToSelectedFace(Quiltex& model);

// Alt P: a selected patch's model has its many-cornered faces flattened and is built again; with a
// part selected, its model is flattened once per selected control point.
void keyCommandAltP();
