#pragma once

// Copying a node by writing its scene text and reading it back: the copy owns every node, mesh and
// build list of its own (USEs inside the node stay shared within the copy), and its models are read
// as a file's are.

#include "core/ptr.h"

class Node;

// The node's copy: a Scene gives a Scene, any other node the first node its text reads back as
// (none when the text gives none). Faults of the text throw SceneLoadError.
Ptr<Node> copyThroughSceneText(Node& node);
