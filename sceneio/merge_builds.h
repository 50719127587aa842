#pragma once

// Merging the builds of an imported model into a model of the open scene: the file model's links
// and cage table follow the target's, the parts its builds act on get namesakes in the target, and
// the geometry of the file's parts joins the target's parts of the same name.

#include "core/array.h"
#include "core/ptr.h"

class Art;
class Node;
class Quiltex;

// Makes the model's build list one GroupBuild on its first part when the list holds a build that is
// no GroupBuild and the first part has a name, so the builds stay together where they are inserted.
void groupFileModelBuilds(Quiltex& file);

// The parts the builds act on, each once: the part of each shape build, lathe and Hair, the parts
// of GroupBuilds and their nested lists, and the parts of the Stems of a NurbsPatch.
void collectBuildParts(const M_<Ptr<Node>>& builds, M_<Art*>& parts);

// Moves the file's links (their cage groups counted after the target's) and its cage table to the
// target, and gives each part the file's builds act on a namesake among the target's top-level
// parts (a new empty Part when there is none), appended to added.
void mergeLinksAndParts(Quiltex& target, Quiltex& file, M_<Ptr<Node>>& added);

// Appends the coordinates, patch coordinates, colours or texture coordinates and triangles of each
// file part to the target part of the same name. A corner is renumbered past the target part's
// former vertices and effect entries; a triangle with a corner on a file part that has no namesake
// in the target is dropped with a log line.
void mergePartGeometry(Quiltex& target, Quiltex& file);

// The fix-up of the target once the file's builds are in its build list: the builds register with
// the target again, so the merged patches belong to it (not to the file's model, which is released
// with the file) and are numbered after its own.
void mergeModelFixup(Quiltex& target, Quiltex& file);
// The fix-up, then the target's part lists with the file parts' control-point ownership carried into
// their namesakes (groups matched by weight), vertex users, shared control points (gathered from
// every patch, the merged ones included), cage runs and links.
void finishMergedModel(Quiltex& target, Quiltex& file);
