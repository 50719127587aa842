#pragma once

// What a node-owned field runs after its value was set: the owner's update, and
// for a build node the refresh of the patches it generated.

class Node;

void updateNodeAfterFieldSet(Node* node);
