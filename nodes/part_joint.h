#pragma once

// PartJoint: the common base of the two kinds of node a skeleton is made of, the
// model's parts and the joints of a humanoid. It has no members.

class PartJoint {};
