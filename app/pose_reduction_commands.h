#pragma once

// The captured-pose reduction's options: opened from the menus, carried out by their reduce button.

class Node;

// "reduce captured poses": the ReduceCapturedPoses options in the node control panel, in front.
// While that panel shows the animation, the options get a panel of their own, so that the
// animation stays shown for the reduction.
void openReduceCapturedPoses();

// The reduce button's action (the optionNodeAction hook): the animation shown in the animation
// panel thinned by the options' keepCaptureForEvery; false for the actions of other nodes.
bool runPoseReductionAction(Node* node, int action);
