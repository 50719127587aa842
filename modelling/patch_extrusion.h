#pragma once

// Ctrl E, Alt E (tool bar "extrude"): the picked control point of a patch becomes the root of a tube.
// The 3 x 3 block of points round it (the cap) is carved out of the patch, leaving a square hole
// whose rim the pieces round it share; a 9-column tube (the shaft) grows from the rim to the cap,
// lifted a little along the surface normal, and the Extrude node is shown so that its fields shape
// the tube (modelling/extrusion_geometry.h). A patch with a mirror twin is carved on both sides and
// gets a twin tube; on a self-mirrored patch the cap and its mirror image come out of one strip, and
// on its centre column the tube is made of two patches. A selected Lock row is extruded as a lock.
//
// Nothing happens unless exactly one control point is selected and the cap would be a full 3 x 3
// block (the point in neither the first nor the last column nor the last row, the patch at least
// 3 x 3, the caps of a self-mirrored patch apart); a refused pick leaves the model as it was and is
// logged.
void extrudePatch();
