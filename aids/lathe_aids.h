#pragma once

// The bendy lathe's spine aid, which its showAid runs with the selected spine point (sel0) and the
// selected ring (sel2): the spine sampled through the NURBS kernel and its control polygon back to
// the first point, spine markers (or, with the ring control points shown, the ring's yellow centre
// and red corners), and the cage rows of the lathe's patch. A spine without points shows nothing; a
// ring outside the lathe's rings throws the ring list.

class BendyLathe;

void showSpineAid(BendyLathe& lathe, int sel0, int sel2);
