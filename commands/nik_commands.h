#pragma once

// The curve-IK commands of a part's menu in the animation panel: a NikInterpolator added to the
// selected part, shown in the node panel, and its selected pair's short point snapped to its long
// point. Each needs a selected part and a shown animation that stands still.

void addNiki();
void displayNikiPanel();
void snapNikiPoint();
