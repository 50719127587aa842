#pragma once

// PovRay: the mix-in of nodes that write themselves as a POV-Ray scene, as
// Wavefront OBJ and as JSON-like mesh arrays, in that order.
//
// Each writer appends to one growing text. world carries the transforms of the
// enclosing grouping nodes and normal only their rotations (row vectors,
// translation in the fourth row); the root gets identity for both.
//
// The POV-Ray writer's declared lists the surface effects already written as
// #declare in this output. The OBJ writer appends the meshes to obj and their
// materials to mtl; vertexBase and texCoordBase are the numbers of the next
// "v" and "vt" lines, advanced by every model written. The mesh-array writer
// numbers from 0 in the same way.

// The writers are Node's (writePovRay, writeObj, writeMeshArrays, doing nothing there); a node class
// that writes itself overrides them and takes PovRay among its bases, which marks it as one the side
// exports ask. The mark holds nothing, so it costs a node nothing.
class PovRay {};
