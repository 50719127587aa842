#pragma once

// The curve-IK commands of a part's menu in the animation panel: a NikInterpolator added to the
// selected part, shown in the node panel, and its selected pair's short point snapped to its long
// point. Each needs a selected part and a shown animation that stands still.

class Art;
class Node;

void addNiki();
void displayNikiPanel();
void snapNikiPoint();
// A part's nik button: with a shown animation standing still, the node panel closes, the part gets
// its curve-IK track when it has none, and the track shows in the node panel.
void pushPartNik(Art& part);
// The nik button's action (the optionNodeAction hook); false for the actions of other nodes.
bool runPartNikAction(Node* node, int action);
