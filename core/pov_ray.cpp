#include "core/node.h"

// A node without geometry of its own contributes nothing.
void Node::writePovRay(String&, M_<Effect*>&, Matrix, Matrix) {}

void Node::writeObj(String&, String&, int&, int&, Matrix, Matrix) {}

void Node::writeMeshArrays(String&, int&, int&, Matrix, Matrix) {}
